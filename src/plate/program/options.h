// The plate's options, read from their texts as typed. Pure: the command line and the
// web form both hand their texts to read_plate_options, so their messages agree.
//
// Every option is declared once, in option_table(): its name, whether it takes a value,
// its help, where it is taken and the step that reads it. The command line, its --help,
// the server's parameters and the designer's list of options are all made from it.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plate/face/plate_options.h"

namespace plate {

// One option as typed: its long name without dashes and its text ("" for a bare flag).
using option_text = std::pair<std::string, std::string>;

// The defaults of the program's own options, which its help prints.
inline constexpr int designer_port_default = 8080;
inline constexpr const char* designer_host_default = "127.0.0.1";
inline constexpr std::size_t places_listed_by_default = 50;

// FORMAT_CSV: an analemmatic dial's table of marks.
enum plate_format { FORMAT_SVG, FORMAT_PDF, FORMAT_PNG, FORMAT_JSON, FORMAT_DXF, FORMAT_CSV };

// Where the plate goes: the file, its format and a PNG's resolution. The face never sees it.
struct output_options {
  std::string path;  // empty when not given (the web form has none)
  plate_format format = FORMAT_SVG;
  int dpi = 150;
};

struct options_result {
  plate_options options;
  output_options output;
  std::string error;  // one line naming the option; empty when the options are good
  // The option that error names when it only says that this face has no use for its value
  // (a style's height where the style rises from a root on the plate), else "": the
  // designer then draws the plate without it.
  std::string unused_option;
};

// The texts given, by name, as the steps that read them see them, and the instant of
// reading (seconds since 1970 UTC; 0 when the caller gives none: the year then 2026, and
// --at now refused), which gives this year and --at now.
struct reading {
  std::map<std::string, std::string> texts;
  std::int64_t now_unix_s = 0;
  // --lang's when it names one of the plate's, else the caller's (the environment's, or a
  // browser's): every refusal is written in it.
  plate_language language = LANGUAGE_EN;
  std::string unused_option;  // set by the step that refuses a value of no use on this face
};

// A step of the reading: reads its options into the plate's or the output's, and returns
// the one line of its first refusal, or "".
using option_reader = std::string (*)(reading& r, plate_options& o, output_options& out);

enum option_kind {
  OPTION_VALUE,           // --size 180
  OPTION_FLAG,            // --mean-time, no value
  OPTION_OPTIONAL_VALUE,  // --dst, or --dst both
};

// Where an option is taken.
enum option_scope {
  SCOPE_PLATE,    // on the command line and as a parameter of the plate's routes
  SCOPE_FILE,     // on the command line alone: the file to write (the route names the format)
  SCOPE_PROGRAM,  // on the command line alone: how the program runs (--serve, --list-places)
};

struct option_row {
  const char* name;        // the long name without dashes
  const char* short_name;  // a one-letter name ("o"), or ""
  option_kind kind;
  const char* value_name;  // in the help: "TEXT", "[both|none]", "N"; "" for a flag
  std::string help;
  option_scope scope;
  option_reader reader;  // the step that reads it; none for SCOPE_PROGRAM
  int whole_max = 0;     // a whole number from 0 to this, checked as it is parsed; 0: not so
};

// Every option, in the order --help lists them, its help in that language.
std::span<const option_row> option_table(plate_language language = LANGUAGE_EN);

// The option of that long name, or none.
const option_row* find_option(std::string_view name);

// Reads the options. latitude and longitude are required; output (the -o file) is not,
// but when given its extension sets the format. Later texts of the same name win.
// now_unix_s: the instant of reading, for the year (this year unless --year or --at says
// otherwise) and --at now; 0: none (the year 2026).
// default_language: the plate's words without --lang (the environment's, or a browser's).
options_result read_plate_options(const std::vector<option_text>& texts,
                                  std::int64_t now_unix_s = 0,
                                  plate_language default_language = LANGUAGE_EN);

// The texts of a URL's query ("latitude=51.5&longitude=0.12W&dst="), in order: pairs
// separated by '&', the name up to the first '=', each %XX-decoded with '+' as a space (as
// forms encode them). A name without '=' has the text ""; empty pairs are skipped.
std::vector<option_text> read_query_texts(std::string_view query);

// The language that the last lang among the texts names; false (and language untouched)
// when there is none, or it names none of the plate's.
bool language_asked(const std::vector<option_text>& texts, plate_language& language);

// The language of the last lang among the texts when it names one of the plate's, else
// otherwise.
plate_language language_given(const std::vector<option_text>& texts, plate_language otherwise);

// The refusal of a language the plate has not, naming the one who asked (--lang, or a
// route's lang) and the languages there are.
std::string unknown_language(plate_language language, const std::string& name,
                             const std::string& text);

}  // namespace plate
