#include "plate/sky/places.h"

#include <geonames.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

#ifndef PLATE_GEONAMES_LOCALE_DIR
#define PLATE_GEONAMES_LOCALE_DIR "/usr/share/locale"
#endif

namespace plate {

namespace {

// ---- names folded for comparison -----------------------------------------------------

// Lower-case letters that Unicode does not decompose into a base letter and an accent.
struct plain_spelling {
  gunichar letter;
  const char* spelled;
};
constexpr plain_spelling plain_spellings[] = {
    {0x00F8, "o"}, {0x00E6, "ae"}, {0x0153, "oe"}, {0x00DF, "ss"}, {0x0111, "d"},
    {0x00F0, "d"}, {0x0142, "l"},  {0x0140, "l"},  {0x0131, "i"},  {0x00FE, "th"},
    {0x0127, "h"}, {0x0167, "t"}};

struct folding {
  std::string out;
  bool gap = false;  // a space is owed before the next letter
};

void put_letters(folding& f, std::string_view letters) {
  if (f.gap && !f.out.empty()) f.out += ' ';
  f.gap = false;
  f.out += letters;
}

void put_ascii(folding& f, char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) {
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    put_letters(f, std::string_view(&lower, 1));
  } else {
    f.gap = true;
  }
}

void put_letter(folding& f, gunichar c) {
  if (g_unichar_type(c) == G_UNICODE_NON_SPACING_MARK) return;  // an accent typed apart
  // Letters with accents are Latin, Greek and Cyrillic, all below U+2000.
  gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH] = {c};
  if (c < 0x2000) g_unichar_fully_decompose(c, FALSE, parts, G_UNICHAR_MAX_DECOMPOSITION_LENGTH);
  gunichar lower = g_unichar_tolower(parts[0]);
  for (const plain_spelling& p : plain_spellings)
    if (lower == p.letter) return put_letters(f, p.spelled);
  if (lower < 0x80) return put_ascii(f, static_cast<char>(lower));
  if (!g_unichar_isalnum(lower) && !g_unichar_ismark(lower)) {
    f.gap = true;
    return;
  }
  char bytes[6];
  auto size = static_cast<std::size_t>(g_unichar_to_utf8(lower, bytes));
  put_letters(f, std::string_view(bytes, size));
}

}  // namespace

std::string fold_name(std::string_view text) {
  folding f;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      put_ascii(f, text[i++]);
      continue;
    }
    gunichar c = g_utf8_get_char_validated(text.data() + i, static_cast<gssize>(text.size() - i));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      f.gap = true;  // not UTF-8: a byte that separates
      ++i;
      continue;
    }
    put_letter(f, c);
    i += static_cast<std::size_t>(g_utf8_skip[lead]);
  }
  return f.out;
}

namespace {

// ---- the library's catalogs ----------------------------------------------------------

struct catalog_entry {
  std::string_view key, text;
};

std::uint32_t word_at(std::string_view bytes, std::size_t at, bool swapped) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i)
    word = word << 8 | static_cast<unsigned char>(bytes[at + (swapped ? i : 3 - i)]);
  return word;
}

// The entries of a GNU message catalog (.mo): a magic number, the count of entries, and
// the offsets of two tables of (length, offset) pairs, the keys' and their texts'. None
// when the bytes are not such a catalog or point outside themselves.
std::vector<catalog_entry> catalog_entries(std::string_view bytes) {
  constexpr std::uint32_t magic = 0x950412de;
  if (bytes.size() < 20) return {};
  bool swapped = word_at(bytes, 0, false) != magic;
  if (swapped && word_at(bytes, 0, true) != magic) return {};
  std::uint64_t count = word_at(bytes, 8, swapped), keys = word_at(bytes, 12, swapped),
                texts = word_at(bytes, 16, swapped);
  if (keys + count * 8 > bytes.size() || texts + count * 8 > bytes.size()) return {};
  auto string_at = [&](std::uint64_t table, std::uint64_t i, std::string_view& out) {
    std::uint64_t size = word_at(bytes, table + i * 8, swapped),
                  at = word_at(bytes, table + i * 8 + 4, swapped);
    if (at + size > bytes.size()) return false;
    out = bytes.substr(at, size);
    return true;
  };
  std::vector<catalog_entry> entries(count);
  for (std::uint64_t i = 0; i < count; ++i)
    if (!string_at(keys, i, entries[i].key) || !string_at(texts, i, entries[i].text)) return {};
  return entries;
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The library's catalogs, one per language, in a fixed order.
std::vector<std::filesystem::path> catalog_paths() {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& language :
       std::filesystem::directory_iterator(PLATE_GEONAMES_LOCALE_DIR, error)) {
    std::filesystem::path path = language.path() / "LC_MESSAGES" / "geonames.mo";
    if (std::filesystem::is_regular_file(path, error)) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// ---- the index of names --------------------------------------------------------------

// One distinct folded name of a city: its folded and written forms in the index's pool
// (written as the first catalog to give it writes it), and how many catalogs give it.
struct name_entry {
  std::uint32_t city;
  std::uint32_t folded_at, folded_size;
  std::uint32_t written_at, written_size;
  std::uint32_t catalogs;
  bool english;
};

struct place_index {
  std::vector<place> cities;  // in libgeonames's order, named in English
  std::string pool;
  std::vector<name_entry> names;
  std::map<std::string, std::vector<std::string>> country_names;  // by code, folded
};

std::string_view folded_of(const place_index& index, const name_entry& n) {
  return std::string_view(index.pool).substr(n.folded_at, n.folded_size);
}

std::string_view written_of(const place_index& index, const name_entry& n) {
  return std::string_view(index.pool).substr(n.written_at, n.written_size);
}

// A city, and the GeoNames id that keys its names in the catalogs: read from the library's
// record in one go (its getters read it a field at a time, which costs more than all the
// rest of the index); through the getters, without the id, should the record take
// another form.
place place_of(GeonamesCity* city, std::string& id) {
  const char *geonames_id, *name, *admin_code, *state, *code, *country, *zone;
  guint32 population = 0;
  double latitude = 0, longitude = 0;
  if (g_variant_is_of_type(city, G_VARIANT_TYPE("(sssssssudd)"))) {
    g_variant_get(city, "(&s&s&s&s&s&s&sudd)", &geonames_id, &name, &admin_code, &state, &code,
                  &country, &zone, &population, &latitude, &longitude);
    id = geonames_id;
    return {name, "", country, code, latitude, longitude, population, zone, id};
  }
  id.clear();
  return {geonames_city_get_name(city),
          "",
          geonames_city_get_country(city),
          geonames_city_get_country_code(city),
          geonames_city_get_latitude(city),
          geonames_city_get_longitude(city),
          geonames_city_get_population(city),
          geonames_city_get_timezone(city),
          ""};
}

// Adds a name to a city unless the city has one that folds the same.
void add_name(place_index& index, std::vector<std::vector<std::uint32_t>>& names_of_city,
              std::uint32_t city, std::string_view written, bool english) {
  // Most catalogs write a name as another has: no need to fold it again.
  for (std::uint32_t known : names_of_city[city])
    if (written_of(index, index.names[known]) == written) {
      ++index.names[known].catalogs;
      return;
    }
  std::string folded = fold_name(written);
  if (folded.empty()) return;
  for (std::uint32_t known : names_of_city[city])
    if (folded_of(index, index.names[known]) == folded) {
      ++index.names[known].catalogs;
      return;
    }
  auto at = static_cast<std::uint32_t>(index.pool.size());
  index.pool.append(folded).append(written);
  names_of_city[city].push_back(static_cast<std::uint32_t>(index.names.size()));
  index.names.push_back({city, at, static_cast<std::uint32_t>(folded.size()),
                         at + static_cast<std::uint32_t>(folded.size()),
                         static_cast<std::uint32_t>(written.size()), 1, english});
}

void add_country_name(place_index& index, const std::string& code, std::string_view written) {
  std::vector<std::string>& names = index.country_names[code];
  std::string folded = fold_name(written);
  if (!folded.empty() && std::find(names.begin(), names.end(), folded) == names.end())
    names.push_back(std::move(folded));
}

bool is_country_code(std::string_view key) {
  return key.size() == 2 && std::isupper(static_cast<unsigned char>(key[0])) &&
         std::isupper(static_cast<unsigned char>(key[1]));
}

// Every catalog's names of the cities and countries, after their English ones.
void add_catalog_names(place_index& index, std::vector<std::vector<std::uint32_t>>& names_of_city,
                       const std::unordered_map<std::string, std::uint32_t>& city_of_id) {
  for (const std::filesystem::path& path : catalog_paths()) {
    std::string bytes = file_bytes(path);
    for (const catalog_entry& e : catalog_entries(bytes)) {
      if (is_country_code(e.key)) {
        add_country_name(index, std::string(e.key), e.text);
        continue;
      }
      auto city = city_of_id.find(std::string(e.key));
      if (city != city_of_id.end()) add_name(index, names_of_city, city->second, e.text, false);
    }
  }
}

place_index build_index() {
  place_index index;
  std::vector<std::vector<std::uint32_t>> names_of_city;
  std::unordered_map<std::string, std::uint32_t> city_of_id;
  int count = geonames_get_n_cities();
  for (int i = 0; i < count; ++i) {
    GeonamesCity* city = geonames_get_city(i);
    if (!city) continue;
    auto number = static_cast<std::uint32_t>(index.cities.size());
    std::string id;
    index.cities.push_back(place_of(city, id));
    names_of_city.emplace_back();
    if (!id.empty()) city_of_id.emplace(id, number);
    geonames_city_free(city);
    const place& p = index.cities.back();
    add_name(index, names_of_city, number, p.name, true);
    if (!index.country_names.count(p.country_code))
      add_country_name(index, p.country_code, p.country);
  }
  add_catalog_names(index, names_of_city, city_of_id);
  return index;
}

// Built by the first call, the others waiting for it; read-only after, and kept to the
// end of the program rather than taken apart at exit.
const place_index& the_index() {
  static const place_index* index = new place_index(build_index());
  return *index;
}

// ---- matching ------------------------------------------------------------------------

std::vector<std::string_view> words_of(std::string_view folded) {
  std::vector<std::string_view> words;
  while (!folded.empty()) {
    std::size_t space = std::min(folded.find(' '), folded.size());
    words.push_back(folded.substr(0, space));
    folded.remove_prefix(std::min(space + 1, folded.size()));
  }
  return words;
}

// Whether every word begins a word of the folded name.
bool words_begin_words(std::string_view name, const std::vector<std::string_view>& words) {
  for (std::string_view word : words) {
    bool found = false;
    for (std::size_t at = name.find(word); at != std::string_view::npos && !found;
         at = name.find(word, at + 1))
      found = at == 0 || name[at - 1] == ' ';
    if (!found) return false;
  }
  return true;
}

bool country_matches(const place_index& index, const std::string& wanted, const place& p) {
  if (wanted.empty()) return true;
  if (wanted.size() == 2) {
    std::string code;
    for (char c : wanted) code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (code == "UK" ? "GB" : code) == p.country_code;
  }
  std::string folded = fold_name(wanted);
  std::vector<std::string_view> words = words_of(folded);
  auto names = index.country_names.find(p.country_code);
  if (words.empty() || names == index.country_names.end()) return false;
  return std::any_of(names->second.begin(), names->second.end(),
                     [&](const std::string& name) { return words_begin_words(name, words); });
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// How well a city's best name matched: lower is better.
enum match_rank : std::uint8_t {
  MATCH_EXACT_ENGLISH,
  MATCH_EXACT_OTHER,
  MATCH_START_ENGLISH,
  MATCH_START_OTHER,
  MATCH_NONE
};

struct city_match {
  match_rank rank;
  std::uint32_t name;
};

// The best name of each city that the folded text matches; of names that match alike, the
// one the most catalogs give (Moskva rather than Moskou).
std::vector<city_match> best_names(const place_index& index, const std::string& folded) {
  std::vector<city_match> best(index.cities.size(), {MATCH_NONE, 0});
  std::vector<std::string_view> words = words_of(folded);
  for (std::uint32_t i = 0; i < index.names.size(); ++i) {
    const name_entry& n = index.names[i];
    std::string_view name = folded_of(index, n);
    match_rank rank = name == folded ? MATCH_EXACT_ENGLISH
                      : words_begin_words(name, words) ? MATCH_START_ENGLISH
                                                       : MATCH_NONE;
    if (rank == MATCH_NONE) continue;
    if (!n.english) rank = static_cast<match_rank>(rank + 1);
    city_match& known = best[n.city];
    if (rank < known.rank ||
        (rank == known.rank && n.catalogs > index.names[known.name].catalogs))
      known = {rank, i};
  }
  return best;
}

// The start of a name in one language or another is shared by many large cities ("San"
// begins Shanghai in Azerbaijani): the English names that the text begins come first.
int group_of(match_rank rank) {
  if (rank <= MATCH_EXACT_OTHER) return 0;
  return rank == MATCH_START_ENGLISH ? 1 : 2;
}

}  // namespace

place_matches find_places(const std::string& text, std::size_t limit) {
  std::size_t comma = text.rfind(',');
  std::string folded = fold_name(text.substr(0, comma));
  std::string country = comma == std::string::npos ? "" : trimmed(text.substr(comma + 1));
  if (folded.empty()) return {{}, 0};
  const place_index& index = the_index();
  std::vector<city_match> best = best_names(index, folded);
  std::vector<std::uint32_t> found;
  for (std::uint32_t city = 0; city < best.size(); ++city)
    if (best[city].rank != MATCH_NONE && country_matches(index, country, index.cities[city]))
      found.push_back(city);
  // The whole name in any language, then the start of the English name, then the start
  // of another; in each the most populous first, then libgeonames's order.
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    int group_a = group_of(best[a].rank), group_b = group_of(best[b].rank);
    if (group_a != group_b) return group_a < group_b;
    unsigned pa = index.cities[a].population, pb = index.cities[b].population;
    return pa != pb ? pa > pb : a < b;
  };
  std::size_t shown = std::min(limit, found.size());
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(shown),
                    found.end(), before);
  place_matches matches{{}, found.size()};
  for (std::size_t i = 0; i < shown; ++i) {
    const city_match& m = best[found[i]];
    matches.places.push_back(index.cities[found[i]]);
    if (!index.names[m.name].english)
      matches.places.back().matched_name = written_of(index, index.names[m.name]);
  }
  return matches;
}

place place_in_language(const place& p, std::string_view language) {
  place named = p;
  bool code = !language.empty() && language.size() <= 3 &&
              std::all_of(language.begin(), language.end(),
                          [](char c) { return c >= 'a' && c <= 'z'; });
  if (!code || language == "en") return named;
  std::filesystem::path path = std::filesystem::path(PLATE_GEONAMES_LOCALE_DIR) /
                               std::string(language) / "LC_MESSAGES" / "geonames.mo";
  std::string bytes = file_bytes(path);
  for (const catalog_entry& e : catalog_entries(bytes)) {
    if (e.text.empty()) continue;
    if (!p.id.empty() && e.key == p.id) named.name = e.text;
    if (e.key == p.country_code) named.country = e.text;
  }
  return named;
}

}  // namespace plate
