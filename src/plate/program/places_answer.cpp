// GET /places?q=TEXT: the cities that match, for the designer page's place box; and
// GET /options.json: the plate's options as the page may send them, from the one table.
#include <nlohmann/json.hpp>

#include "plate/program/serve.h"
#include "plate/sky/places.h"

namespace plate {

namespace {

http_answer refused(const std::string& message) {
  return {400, "text/plain; charset=utf-8", "", message + "\n", {}, "", ""};
}

// A parameter that the route does not take (it takes lang, and its own), or a language
// that the plate has not.
std::string parameter_refused(const option_text& given, plate_language language,
                              const char* route, const char* own = "") {
  plate_language named{};
  if (given.first == own) return "";
  if (given.first == "lang" && language_asked({given}, named)) return "";
  if (given.first == "lang") return unknown_language(language, "lang", given.second);
  // TRANSLATORS: %1$s is a parameter of an address (latitude), %2$s the route (/places).
  return say_as_given(language, "%1$s: not a parameter of %2$s", {given.first, route});
}

}  // namespace

http_answer answer_places(const std::vector<option_text>& query) {
  plate_language language = language_given(query, LANGUAGE_EN);
  std::string text;
  bool asked = false;
  for (const option_text& given : query) {
    if (std::string refusal = parameter_refused(given, language, "/places", "q"); !refusal.empty())
      return refused(refusal);
    if (given.first == "q") text = given.second, asked = true;  // the last one counts
  }
  if (!asked || text.find_first_not_of(" \t,") == std::string::npos)
    return refused(tr(language, "q: give a city's name, or its start"));
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const place& p : find_places(text, places_answered_max).places)
    out.push_back({{"name", p.name},
                   {"matched", p.matched_name.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(p.matched_name)},
                   {"country", p.country},
                   {"latitude", p.latitude_deg},
                   {"longitude", p.longitude_deg},
                   {"tz", p.time_zone}});
  return {200, "application/json", "", out.dump() + "\n", {}, "", ""};
}

http_answer answer_options(const std::vector<option_text>& query) {
  plate_language language = language_given(query, LANGUAGE_EN);
  for (const option_text& given : query)
    if (std::string refusal = parameter_refused(given, language, "/options.json"); !refusal.empty())
      return refused(refusal);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const option_row& row : option_table(language))
    if (row.scope == SCOPE_PLATE)
      out.push_back({{"name", row.name},
                     {"value", row.kind == OPTION_FLAG ? "" : row.value_name},
                     {"flag", row.kind == OPTION_FLAG},
                     {"help", row.help}});
  return {200, "application/json", "", out.dump() + "\n", {}, "", ""};
}

}  // namespace plate
