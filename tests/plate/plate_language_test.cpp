// The plate in French, German, Italian and Spanish: plates with every kind of text, read
// against the catalogs themselves (the build's template of the marked texts and each
// language's po/LANG.po). No English text is left where the catalog translates it, the
// months are the language's, numbers carry its decimal separator, and the drawing is the
// English plate's: only the words differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plate/face/plate.h"
#include "plate/render/render.h"
#include "plate_support.h"

using namespace plate;

namespace {

// ---- a catalog read from its .po (or .pot) file -----------------------------------------

std::string unquoted(const std::string& line) {
  std::size_t first = line.find('"'), last = line.rfind('"');
  std::string out;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (line[i] != '\\' || i + 1 == last) {
      out += line[i];
      continue;
    }
    char c = line[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// Each message's text and its translation ("" for a template's), the header left out.
std::map<std::string, std::string> catalog_of(const std::string& path) {
  std::map<std::string, std::string> messages;
  std::string id, str, *field = nullptr;
  auto flush = [&] {
    if (!id.empty()) messages[id] = str;
    id.clear(), str.clear(), field = nullptr;
  };
  for (const std::string& line : lines_of(plate_read_file(path))) {
    if (line.rfind("msgid ", 0) == 0) {
      flush();
      id = unquoted(line), field = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      str = unquoted(line), field = &str;
    } else if (line.rfind("\"", 0) == 0 && field) {
      *field += unquoted(line);
    } else if (line.rfind("#~", 0) == 0 || line.rfind("msgctxt", 0) == 0 || line.rfind("msgid_plural", 0) == 0) {
      field = nullptr;
    }
  }
  flush();
  return messages;
}

// A line of a message as a pattern for a whole text: its values (%s, %2$s) any text.
std::regex whole_text_of(const std::string& message_line) {
  static const std::regex value(R"(%([0-9]+\$)?s)");
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern;
  std::sregex_token_iterator piece(message_line.begin(), message_line.end(), value, -1), end;
  for (bool first = true; piece != end; ++piece, first = false)
    pattern += (first ? "" : ".+") + std::regex_replace(piece->str(), special, "\\$&");
  // A message that ends with a value.
  if (std::regex_search(message_line, std::regex(R"(%([0-9]+\$)?s$)"))) pattern += ".+";
  return std::regex(pattern);
}

// Whether a line of a message says something of its own: a word, and with values in it,
// more than a joint between them ("%1$s and %2$s"), which a translated text may hold by
// chance.
bool has_words(const std::string& message_line) {
  std::string own = std::regex_replace(message_line, std::regex(R"(%([0-9]+\$)?s)"), "");
  std::ptrdiff_t letters = std::count_if(own.begin(), own.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  return letters > 0 && (own == message_line || letters >= 6);
}

// ---- the plates --------------------------------------------------------------------------

struct plate_case {
  const char* name;
  std::vector<option_text> texts;
};

// Between them every text the plate writes: date lines, the table and the graph of the
// equation of time, the notes, the template, a zone's summer time on both rings, a shadow;
// a wall with the other hours and the sun's lines; an analemmatic plan; a cube's net; a
// wall printed across pages.
const std::vector<plate_case>& plate_cases() {
  static const std::vector<plate_case> cases = {
      {"horizontal",
       {{"latitude", "45.76"}, {"longitude", "4.84"}, {"tz", "Europe/Paris"}, {"date-lines", "zodiac"},
        {"mean-time", ""}, {"eot-table", "clock"}, {"eot-graph", ""}, {"dst", "both"},
        {"at", "2026-06-21T15:00"}, {"gnomon-thickness", "3"}, {"year", "2026"}}},
      {"wall",
       {{"latitude", "52.52"}, {"longitude", "13.40"}, {"tz", "Europe/Berlin"}, {"plane", "vertical"},
        {"facing", "S30W"}, {"nodus-height", "40"}, {"date-lines", "zodiac"}, {"dst", "both"},
        {"hours", "italian,babylonian"}, {"altitude-lines", "10"}, {"year", "2026"}}},
      {"equatorial",
       {{"latitude", "41.9"}, {"longitude", "12.5"}, {"zone", "+1"}, {"plane", "equatorial"},
        {"nodus-height", "30"}, {"date-lines", "solstices"}, {"eot-table", "apparent"}, {"year", "2026"}}},
      {"analemmatic",
       {{"dial", "analemmatic"}, {"size", "6000"}, {"latitude", "43.6"}, {"longitude", "1.44"},
        {"tz", "Europe/Paris"}, {"dst", "both"}, {"year", "2026"}}},
      {"cube",
       {{"solid", "cube"}, {"latitude", "40.4"}, {"longitude", "-3.7"}, {"tz", "Europe/Madrid"},
        {"facing", "S20W"}, {"nodus-height", "20"}, {"date-lines", "solstices"}, {"year", "2026"}}},
      {"pages",
       {{"latitude", "45.76"}, {"longitude", "4.84"}, {"zone", "+1"}, {"plane", "vertical"},
        {"facing", "S"}, {"size", "1000"}, {"paper", "a4"}, {"year", "2026"}}},
  };
  return cases;
}

plate_scene scene_in(const plate_case& c, const char* language, plate_options* options = nullptr) {
  std::vector<option_text> texts = c.texts;
  texts.push_back({"lang", language});
  plate_options o = options_of(texts);
  if (options) *options = o;
  return make_plate(o);
}

struct text_on_plate {
  std::string text, layer;
};

// Every text of the sheet, of the PDF's pages and of the warnings.
std::vector<text_on_plate> texts_of(const plate_scene& scene) {
  std::vector<text_on_plate> out;
  for (const layer& l : scene.layers)
    for (const shape& s : l.shapes)
      if (s.kind == SHAPE_TEXT) out.push_back({s.text, l.name});
  for (const pdf_page& page : scene.pdf.pages)
    for (const shape& s : page.marks)
      if (s.kind == SHAPE_TEXT) out.push_back({s.text, "pdf-page"});
  for (const std::string& w : scene.warnings) out.push_back({w, "warning"});
  return out;
}

const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

class PlateLanguage : public testing::TestWithParam<const char*> {
 protected:
  std::map<std::string, std::string> english = catalog_of(PLATE_POT);
  std::map<std::string, std::string> catalog = catalog_of(std::string(PLATE_PO_DIR) + "/" + GetParam() + ".po");

  std::string translation(const std::string& id) {
    auto found = catalog.find(id);
    return found == catalog.end() || found->second.empty() ? id : found->second;
  }
};

// No line of a message that the language translates stands on the plate as it is in
// English: not as a whole text, nor with its values filled in.
TEST_P(PlateLanguage, NoEnglishMessageIsLeft) {
  std::vector<std::pair<std::string, std::regex>> english_lines;
  for (const auto& [id, unused] : english) {
    if (translation(id) == id) continue;  // the same in this language ("A4", "mm")
    for (const std::string& line : lines_of(id + "\n"))
      if (has_words(line)) english_lines.push_back({line, whole_text_of(line)});
  }
  ASSERT_GT(english_lines.size(), 100u) << "the catalog translates few of the template's messages";
  for (const plate_case& c : plate_cases()) {
    std::vector<text_on_plate> texts = texts_of(scene_in(c, GetParam()));
    ASSERT_GT(texts.size(), 10u) << c.name;
    for (const text_on_plate& t : texts)
      for (const auto& [line, pattern] : english_lines)
        EXPECT_FALSE(std::regex_match(t.text, pattern))
            << c.name << ", " << t.layer << ": '" << t.text << "' is the English '" << line << "'";
  }
}

// The equation-of-time table and the date lines name the months as the language
// abbreviates them, never in English.
TEST_P(PlateLanguage, MonthsAreTheLanguages) {
  std::vector<text_on_plate> texts = texts_of(scene_in(plate_cases()[0], GetParam()));
  std::string all;
  for (const text_on_plate& t : texts) all += t.text + "\n";
  for (const char* month : months) {
    std::string own = translation(month);
    EXPECT_NE(own, month) << "no translation of " << month;
    EXPECT_NE(all.find(own), std::string::npos) << own << " is not on the plate";
    // An English abbreviation within the language's own ("Jan" in "Jan.") proves nothing.
    bool within = false;
    for (const char* other : months) within = within || translation(other).find(month) != std::string::npos;
    if (!within) {
      EXPECT_FALSE(std::regex_search(all, std::regex(std::string("\\b") + month + "\\b")))
          << "the English " << month << " is on the plate";
    }
  }
}

// The notes, tables and templates write decimals with the language's comma.
TEST_P(PlateLanguage, DecimalsUseTheLanguagesSeparator) {
  const std::regex point(R"([0-9]\.[0-9])"), comma(R"([0-9],[0-9])");
  for (const plate_case& c : plate_cases()) {
    bool commas = false;
    for (const text_on_plate& t : texts_of(scene_in(c, GetParam()))) {
      if (t.layer != "notes" && t.layer != "equation-of-time" && t.layer != "marks" &&
          t.layer != "gnomon-template")
        continue;
      EXPECT_FALSE(std::regex_search(t.text, point)) << c.name << ", " << t.layer << ": '" << t.text << "'";
      commas = commas || std::regex_search(t.text, comma);
    }
    EXPECT_TRUE(commas) << c.name << ": no decimal comma in the notes";
  }
}

// The JSON's drawing is the English plate's: the plate, its lines, date lines, figures of
// eight, the plan's marks and the cube's faces; only the texts differ, and the sheet,
// which grows to hold longer words.
TEST_P(PlateLanguage, JsonIsTheEnglishOnesButItsTexts) {
  for (const plate_case& c : plate_cases()) {
    plate_options english_options, options;
    plate_scene english_scene = scene_in(c, "en", &english_options);
    plate_scene scene = scene_in(c, GetParam(), &options);
    nlohmann::json english_json = nlohmann::json::parse(render_json(english_scene, english_options));
    nlohmann::json json = nlohmann::json::parse(render_json(scene, options));
    EXPECT_NE(json["texts"], english_json["texts"]) << c.name;
    for (nlohmann::json* j : {&english_json, &json}) j->erase("texts"), j->erase("sheet");
    EXPECT_EQ(json, english_json) << c.name << ": " << nlohmann::json::diff(english_json, json).dump().substr(0, 600);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PlateLanguage, testing::Values("fr", "de", "it", "es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
