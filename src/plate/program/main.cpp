// umbrastellacorn-plate: reads the command line, writes the plate's file, reports; or,
// with --serve, serves the dial designer page until stopped; or, with --list-places,
// prints the cities that match a name. Its lines are in the language of --lang, else of
// the environment.
// Exit status: 0 done, 1 the file could not be written (or the server could not listen),
// 2 a problem with the command line (or no city matches).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <string>
#include <vector>

#include "plate/program/option_texts.h"
#include "plate/program/options.h"
#include "plate/program/output.h"
#include "plate/program/plate_output.h"
#include "plate/program/serve.h"
#include "plate/sky/places.h"

namespace {

const char* const program = "umbrastellacorn-plate";

// An option of the table as the command line holds it.
struct option_slot {
  const plate::option_row* row;
  std::string text;
  CLI::Option* option;
};

void report(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// --serve takes the plate's options from the page and --list-places draws no plate, so
// neither needs the plate's required options.
bool asks_for_own_mode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--serve") == 0 || std::strncmp(argv[i], "--list-places", 13) == 0)
      return true;
  return false;
}

// A whole number from 0 to most, as CLI11's range checks it, refused in the language.
CLI::Validator whole_number_check(int most, plate::plate_language language) {
  CLI::Range range(0, most);
  return CLI::Validator(
      [range, most, language](std::string& text) {
        std::string checked = text;
        if (range(checked).empty()) return std::string();
        // TRANSLATORS: %1$s is the text given for --port, %2$s the most it may be.
        return plate::say_as_given(language, "Value %1$s not in range 0 to %2$s", {text, std::to_string(most)});
      },
      range.get_description());
}

// The command line's options, one for each of the table's, in its order. --help and
// --version are CLI11's own, given the table's words.
std::vector<option_slot> add_options(CLI::App& app, bool own_mode, plate::plate_language language) {
  std::vector<option_slot> slots;
  std::span<const plate::option_row> table = plate::option_table(language);
  slots.reserve(table.size());  // each option keeps its text's address
  for (const plate::option_row& row : table) {
    std::string names = std::string(*row.short_name ? "-" : "") + row.short_name +
                        (*row.short_name ? "," : "") + "--" + row.name;
    option_slot& slot = slots.emplace_back(option_slot{&row, "", nullptr});
    if (names == "-h,--help") {
      slot.option = app.set_help_flag(names, row.help);
      continue;
    }
    if (names == "--version") {
      slot.option = app.set_version_flag(names, std::string(program) + " " + PLATE_VERSION, row.help);
      continue;
    }
    slot.option = app.add_option(names, slot.text, row.help)->type_name(row.value_name);
    if (row.kind == plate::OPTION_FLAG) slot.option->expected(0);
    if (row.kind == plate::OPTION_OPTIONAL_VALUE) slot.option->expected(0, 1);
    if (row.whole_max > 0) slot.option->check(whole_number_check(row.whole_max, language));
    // As with most programs, an option given twice takes its last value.
    if (row.scope != plate::SCOPE_PROGRAM)
      slot.option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    if (row.scope == plate::SCOPE_FILE && !own_mode) slot.option->required();
  }
  return slots;
}

const option_slot& slot_of(const std::vector<option_slot>& slots, std::string_view name) {
  for (const option_slot& slot : slots)
    if (name == slot.row->name) return slot;
  std::abort();  // every name asked for here is the table's
}

bool given(const std::vector<option_slot>& slots, std::string_view name) {
  return slot_of(slots, name).option->count() > 0;
}

// The line naming what does not go with how the program was asked to run, or "". --lang
// goes with every way: it is the language of the program's own lines too.
std::string mode_mismatch(const std::vector<option_slot>& slots, plate::plate_language l) {
  bool listing = given(slots, "list-places");
  if (listing && given(slots, "serve")) return plate::tr(l, "--serve: not with --list-places");
  if (!listing && given(slots, "limit")) return plate::tr(l, "--limit: only with --list-places");
  if (!given(slots, "serve")) {
    if (given(slots, "port")) return plate::tr(l, "--port: only with --serve");
    if (given(slots, "host")) return plate::tr(l, "--host: only with --serve");
    if (!listing) return "";
  }
  for (const option_slot& slot : slots) {
    if (slot.row->scope == plate::SCOPE_PROGRAM || slot.option->count() == 0 ||
        std::string_view(slot.row->name) == "lang")
      continue;
    std::string name = std::string("--") + slot.row->name;
    // TRANSLATORS: %s is an option of the plate (--latitude).
    if (listing) return plate::say_as_given(l, "%s: not with --list-places", {name});
    return plate::say_as_given(l, "%s: not with --serve (the page sets the plate)", {name});
  }
  return "";
}

// --limit N: a whole number from 1; 0 when the text is not one.
std::size_t read_limit(const std::string& text) {
  std::size_t limit = 0;
  auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), limit);
  return status == std::errc() && stop == text.data() + text.size() ? limit : 0;
}

// The cities that match, the best first, one a line: name (and the other name it was
// matched by), country, latitude, longitude and zone, separated by tabs, in the forms
// the options take; then how many more matched.
int list_places(const std::vector<option_slot>& slots, plate::plate_language l) {
  const std::string& text = slot_of(slots, "list-places").text;
  const std::string& limit_text = slot_of(slots, "limit").text;
  std::size_t limit = given(slots, "limit") ? read_limit(limit_text) : plate::places_listed_by_default;
  if (limit == 0) {
    report(plate::say_as_given(l, "--limit: %s is not a whole number from 1", {plate::quoted(limit_text)}));
    return 2;
  }
  plate::place_matches found = plate::find_places(text, limit);
  if (found.places.empty()) {
    report(plate::say_as_given(l, "--list-places: no city of more than 15,000 people matches %s",
                      {plate::quoted(text)}));
    return 2;
  }
  for (const plate::place& p : found.places) {
    std::string name = p.matched_name.empty() ? p.name : p.name + " (" + p.matched_name + ")";
    std::printf("%s\t%s\t%.5f%c\t%.5f%c\t%s\n", name.c_str(), p.country.c_str(),
                std::fabs(p.latitude_deg), p.latitude_deg < 0 ? 'S' : 'N',
                std::fabs(p.longitude_deg), p.longitude_deg < 0 ? 'W' : 'E', p.time_zone.c_str());
  }
  if (found.count > found.places.size())
    // TRANSLATORS: %1$s is how many more cities match than were printed, %2$s how many match.
    std::printf("%s\n", plate::say_as_given(l, "... and %1$s more (--limit %2$s lists them all)",
                                   {std::to_string(found.count - found.places.size()),
                                    std::to_string(found.count)})
                            .c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A flag followed by a word that is not an option: CLI11 would refuse the word without
// naming the flag.
std::string flag_given_a_value(const CLI::App& app, int argc, char** argv,
                               plate::plate_language language) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string word = argv[i];
    if (word == "--") break;
    const CLI::Option* option =
        word.starts_with("--") ? app.get_option_no_throw(word) : nullptr;
    if (option && option->get_expected_max() == 0 && argv[i + 1][0] != '-')
      return plate::takes_no_value(language, word, argv[i + 1]);
  }
  return "";
}

// The language of the person's environment, in the order gettext reads it: LANGUAGE (a
// list), LC_ALL, LC_MESSAGES, LANG; English when none names one of the plate's.
plate::plate_language environment_language() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return plate::preferred_language(value);
  }
  return plate::LANGUAGE_EN;
}

// --lang's language when it names one of the plate's (it is read before the rest, so that
// every line about the rest is in it), else the environment's.
plate::plate_language command_line_language(int argc, char** argv) {
  std::vector<plate::option_text> given;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--") break;
    if (word.starts_with("--lang=")) given.push_back({"lang", std::string(word.substr(7))});
    if (word == "--lang" && i + 1 < argc) given.push_back({"lang", argv[++i]});
  }
  return plate::language_given(given, environment_language());
}

// CLI11's refusal in the language. In English its own words, as they always were; a
// value out of range is refused in the language already (whole_number_check).
std::string parse_error_text(const CLI::ParseError& e, const std::vector<option_slot>& slots,
                             plate::plate_language l) {
  std::string what = e.what();
  std::size_t colon = what.find(": ");
  if (l == plate::LANGUAGE_EN || dynamic_cast<const CLI::ValidationError*>(&e)) return what;
  if (dynamic_cast<const CLI::RequiredError*>(&e))
    for (const option_slot& slot : slots)
      if (slot.option->get_required() && slot.option->count() == 0)
        return plate::say_as_given(l, "%s is required", {std::string("--") + slot.row->name});
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && what.starts_with("-") &&
      colon != std::string::npos)
    // TRANSLATORS: %s is an option given last, or before another, without its value.
    return plate::say_as_given(l, "%s: its value is missing", {what.substr(0, colon)});
  if (dynamic_cast<const CLI::ExtrasError*>(&e) && colon != std::string::npos) {
    std::string words = what.substr(colon + 2);
    if (words.find(' ') == std::string::npos)
      // TRANSLATORS: %s is what the command line holds beyond the options it knows.
      return plate::say_as_given(l, "The following argument was not expected: %s", {words});
    return plate::say_as_given(l, "The following arguments were not expected: %s", {words});
  }
  return what;
}

// --help's headings in the language.
void name_help_parts(CLI::App& app, const std::vector<option_slot>& slots, plate::plate_language l) {
  if (l == plate::LANGUAGE_EN) return;
  // TRANSLATORS: before the command's form in --help, "Usage: umbrastellacorn-plate [OPTIONS]".
  app.get_formatter()->label("Usage", plate::tr(l, "Usage"));
  // TRANSLATORS: after an option in --help that must be given.
  app.get_formatter()->label("REQUIRED", plate::tr(l, "REQUIRED"));
  // TRANSLATORS: the heading of the options in --help.
  for (const option_slot& slot : slots) slot.option->group(plate::tr(l, "Options"));
}

// The designer's address from --host and --port (a whole number, as CLI11 has checked).
plate::serve_options serve_options_of(const std::vector<option_slot>& slots,
                                      plate::plate_language language) {
  plate::serve_options options;
  options.language = language;
  if (given(slots, "host")) options.host = slot_of(slots, "host").text;
  if (given(slots, "port")) options.port = std::stoi(slot_of(slots, "port").text);
  return options;
}

// The plate's texts as given. CLI11 gives a bare flag the text "true" and keeps a value
// given with '=', which read_plate_options refuses.
std::vector<plate::option_text> plate_texts(const std::vector<option_slot>& slots) {
  std::vector<plate::option_text> texts;
  for (const option_slot& slot : slots)
    if (slot.row->scope != plate::SCOPE_PROGRAM && slot.option->count() > 0) {
      bool bare_flag = slot.option->get_expected_max() == 0 && slot.text == "true";
      texts.push_back({slot.row->name, bare_flag ? "" : slot.text});
    }
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  plate::plate_language language = command_line_language(argc, argv);
  CLI::App app{plate::tr(language, "Lays out a sundial on any plane to print, cut and build: SVG, "
                                   "PDF, PNG or JSON."),
               program};
  std::vector<option_slot> slots = add_options(app, asks_for_own_mode(argc, argv), language);
  name_help_parts(app, slots, language);
  if (std::string refused = flag_given_a_value(app, argc, argv, language); !refused.empty()) {
    report(refused);
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    report(parse_error_text(e, slots, language));
    return 2;
  }
  if (std::string mismatch = mode_mismatch(slots, language); !mismatch.empty()) {
    report(mismatch);
    return 2;
  }
  if (given(slots, "serve")) return plate::serve_designer(serve_options_of(slots, language));
  if (given(slots, "list-places")) return list_places(slots, language);
  plate::options_result read =
      plate::read_plate_options(plate_texts(slots), std::time(nullptr), environment_language());
  if (!read.error.empty()) {
    report(read.error);
    return 2;
  }
  plate::plate_output out = plate::render_plate(read.options, read.output);
  // TRANSLATORS: %s is a warning about the plate, written after the program's name.
  for (const std::string& warning : out.warnings) report(plate::say_as_given(language, "warning: %s", {warning}));
  std::string reason =
      out.error.empty() ? plate::replace_file(read.output.path, out.bytes) : out.error;
  if (!reason.empty()) {
    // TRANSLATORS: %1$s is the file, %2$s the system's reason (No such file or directory).
    report(plate::say_as_given(language, "cannot write %1$s: %2$s", {read.output.path, reason}));
    return 1;
  }
  return 0;
}
