// GET /places?q=TEXT: the cities that match, for the designer page's place box; and
// GET /options.json: the plate's options as the page may send them, from the one table.
#include <nlohmann/json.hpp>

#include "plate/program/serve.h"
#include "plate/sky/places.h"

namespace plate {

http_answer answer_places(const std::vector<option_text>& query) {
  std::string text;
  bool asked = false;
  for (const auto& [name, value] : query) {
    if (name != "q")
      return {400, "text/plain; charset=utf-8", "", name + ": not a parameter of /places\n", {}};
    text = value, asked = true;  // the last one counts, as on the command line
  }
  if (!asked || text.find_first_not_of(" \t,") == std::string::npos)
    return {400, "text/plain; charset=utf-8", "", "q: give a city's name, or its start\n", {}};
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const place& p : find_places(text, places_answered_max).places)
    out.push_back({{"name", p.name},
                   {"matched", p.matched_name.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(p.matched_name)},
                   {"country", p.country},
                   {"latitude", p.latitude_deg},
                   {"longitude", p.longitude_deg},
                   {"tz", p.time_zone}});
  return {200, "application/json", "", out.dump() + "\n", {}};
}

http_answer answer_options(const std::vector<option_text>& query) {
  if (!query.empty())
    return {400, "text/plain; charset=utf-8", "",
            query.front().first + ": not a parameter of /options.json\n", {}};
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const option_spec& spec : option_table())
    if (spec.scope == SCOPE_PLATE)
      out.push_back({{"name", spec.name},
                     {"value", spec.kind == OPTION_FLAG ? "" : spec.value_name},
                     {"flag", spec.kind == OPTION_FLAG},
                     {"help", spec.help}});
  return {200, "application/json", "", out.dump() + "\n", {}};
}

}  // namespace plate
