#include "plate/sky/places.h"

#include <geonames.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace plate {

namespace {

// A query reads through all 24,000 cities (some 150 ms); the designer asks the same text
// again at every redraw, so the first few matches of the last texts are kept.
constexpr std::size_t remembered_queries = 16, remembered_matches = 16;

std::mutex library_guard;  // the library's data is loaded on first use
std::deque<std::pair<std::string, std::vector<place>>> remembered;

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

place place_of(GeonamesCity* city) {
  return {geonames_city_get_name(city),
          geonames_city_get_country(city),
          geonames_city_get_country_code(city),
          geonames_city_get_latitude(city),
          geonames_city_get_longitude(city),
          geonames_city_get_population(city),
          geonames_city_get_timezone(city)};
}

bool country_matches(const std::string& wanted, const place& p) {
  if (wanted.empty()) return true;
  if (wanted.size() == 2) {
    const char* code = g_ascii_strcasecmp(wanted.c_str(), "UK") == 0 ? "GB" : wanted.c_str();
    return g_ascii_strcasecmp(code, p.country_code.c_str()) == 0;
  }
  return g_str_match_string(wanted.c_str(), p.country.c_str(), TRUE);
}

// Every city matching the text, the most populous first; with library_guard held.
std::vector<place> query(const std::string& text) {
  std::size_t comma = text.rfind(',');
  std::string name = trimmed(text.substr(0, comma));
  std::string country = comma == std::string::npos ? "" : trimmed(text.substr(comma + 1));
  std::vector<place> found;
  if (name.empty()) return found;
  guint count = 0;
  GError* error = nullptr;
  gint* indices = geonames_query_cities_sync(name.c_str(), GEONAMES_QUERY_DEFAULT, &count,
                                             nullptr, &error);
  g_clear_error(&error);
  for (guint i = 0; indices && i < count; ++i) {
    GeonamesCity* city = geonames_get_city(indices[i]);
    if (!city) continue;
    place p = place_of(city);
    geonames_city_free(city);
    if (country_matches(country, p)) found.push_back(std::move(p));
  }
  g_free(indices);
  std::stable_sort(found.begin(), found.end(),
                   [](const place& a, const place& b) { return a.population > b.population; });
  return found;
}

}  // namespace

std::vector<place> find_places(const std::string& text, std::size_t limit) {
  std::lock_guard<std::mutex> lock(library_guard);
  if (limit > remembered_matches) {
    std::vector<place> all = query(text);
    if (all.size() > limit) all.resize(limit);
    return all;
  }
  auto known = std::find_if(remembered.begin(), remembered.end(),
                            [&](const auto& entry) { return entry.first == text; });
  if (known == remembered.end()) {
    if (remembered.size() == remembered_queries) remembered.pop_back();
    std::vector<place> first = query(text);
    if (first.size() > remembered_matches) first.resize(remembered_matches);
    remembered.emplace_front(text, std::move(first));
    known = remembered.begin();
  }
  const std::vector<place>& all = known->second;
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size()))};
}

}  // namespace plate
