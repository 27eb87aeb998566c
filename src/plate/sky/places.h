// Places by name: the cities of more than 15,000 people of GeoNames, as libgeonames ships
// them on the machine, with their coordinates, country and time zone. Pure apart from
// reading the library's data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plate {

struct place {
  std::string name;          // as GeoNames writes it: "Tromsø"
  std::string country;       // "Norway"
  std::string country_code;  // ISO 3166 two letters: "NO"
  double latitude_deg;       // north positive
  double longitude_deg;      // east positive
  unsigned population;
  std::string time_zone;  // the IANA name: "Europe/Oslo"
};

// find_places
//   Given:  text  a city's name or the start of it, optionally followed by a comma and a
//           country: its name (or the start of a word of it) or its two-letter code
//           ("Paris, France", "London, CA", "tromso"); limit  the most to return.
//   Returns the cities that match, the most populous first, at most limit of them; none
//   for an empty name.
//   Notes:  The name is matched by libgeonames: every word of it must begin a word of
//           the city's name, case and accents aside (it folds the city's accents, so
//           "Tromso" finds Tromsø; an accent typed must be in the name). The country is
//           matched the same way against the country's English name; two letters are a
//           country code, and "UK" is taken for GB. Safe to call from several threads.
std::vector<place> find_places(const std::string& text, std::size_t limit);

}  // namespace plate
