// Places by name: the cities of more than 15,000 people of GeoNames, as libgeonames ships
// them on the machine, with their coordinates, country and time zone, found by their names
// in any of the languages of the library's catalogs. Pure apart from reading the library's
// data, once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plate {

struct place {
  std::string name;          // in English, as GeoNames writes it: "Tromsø", "Munich"
  std::string matched_name;  // the other name the text matched ("München"), or ""
  std::string country;       // in English: "Norway"
  std::string country_code;  // ISO 3166 two letters: "NO"
  double latitude_deg;       // north positive
  double longitude_deg;      // east positive
  unsigned population;
  std::string time_zone;  // the IANA name: "Europe/Oslo"
  std::string id;         // GeoNames' number, which keys its names in the catalogs
};

struct place_matches {
  std::vector<place> places;  // the best first, at most the limit asked
  std::size_t count;          // how many matched in all
};

// find_places
//   Given:  text  a city's name or the start of it, optionally followed by a comma and a
//           country: its name (or the start of a word of it) or its two-letter code
//           ("Roma, Italy", "London, CA", "tromso"); limit  the most to return.
//   Returns the cities that match: those with a name that is the text's whole name first,
//   then those whose English name the text begins, then those with another name it
//   begins; each group the most populous first. None for an empty name.
//   Notes:  A city's names are its English one and its names in the libgeonames catalogs'
//           languages (München, Wien, Москва). Names are compared folded: case, accents
//           and punctuation aside ("Zurich" is "Zürich", "Tromso" "Tromsø", "saint etienne"
//           "Saint-Étienne"). A name begins with the text when every word of the text begins
//           a word of it ("Lond", "santiago comp"). The country is matched the same way
//           against the country's names; two letters are a country code, and "UK" is taken
//           for GB. The first call reads the catalogs; safe to call from several threads.
place_matches find_places(const std::string& text, std::size_t limit);

// place_in_language
//   Given:  p  a city found; language  a catalog's code ("de").
//   Returns p with its name and its country's in that language as the library's catalog
//           writes them (Munich, Germany in "de": München, Deutschland); each English where
//           the catalog lacks it, as all are for "en".
place place_in_language(const place& p, std::string_view language);

// fold_name
//   Given:  text  UTF-8.
//   Returns the text as names are compared: lower case, accents removed (ø, æ, ß, ł and
//   the like written as their letters: o, ae, ss, l), any run of spaces and punctuation
//   one space, none at either end. Letters of other scripts stay, in lower case.
std::string fold_name(std::string_view text);

}  // namespace plate
