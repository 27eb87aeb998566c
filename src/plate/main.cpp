// umbrastellacorn-plate: reads the command line, writes the plate's file, reports.
// Exit status: 0 done, 1 the file could not be written, 2 a problem with the command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "plate/options.h"
#include "plate/output.h"
#include "plate/render.h"

namespace {

// Turns arguments into a written plate in one pass through main: CLI11 fills a table of slots, the
// options that were given become name and text pairs, read_plate_options turns these into options,
// render_plate makes the bytes and replace_file stores them. CLI11 checks only which options are
// present and how many values they take; what the values mean is left to read_plate_options. A
// failed stage ends the run, so nothing is written after a refused option or a rendering error.
const char* const program = "umbrastellacorn-plate";

// CLI11 writes the parsed value into text through a reference, so a slot must stay at its address
// from add_option until parsing ends.
struct option_slot {
  const char* name;  // long name without dashes
  std::string text;
  CLI::Option* option;
};

// kind goes between the program's name and the message: "warning: " for a warning, "" for an
// error.
void report(const char* kind, const std::string& message) {
  std::fprintf(stderr, "%s: %s%s\n", program, kind, message.c_str());
}

// The year is taken in UTC, so near New Year it can differ from the local one. tm_year counts from
// 1900: 125 gives 2025.
int current_year() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return utc.tm_year + 1900;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lays out a horizontal sundial to print, cut and build: SVG, PDF, PNG or JSON.",
               program};
  app.set_version_flag("--version", std::string(program) + " " + PLATE_VERSION);
  // The order matters: help is matched by index, and the number lists after the loop pick out
  // slots by position. An option inserted in the middle shifts them all.
  std::vector<option_slot> slots = {
      {"latitude", "", nullptr}, {"longitude", "", nullptr}, {"zone", "", nullptr},
      {"meridian", "", nullptr}, {"dst", "", nullptr},       {"lines", "", nullptr},
      {"numerals", "", nullptr}, {"shape", "", nullptr},     {"size", "", nullptr},
      {"paper", "", nullptr},    {"grid", "", nullptr},      {"gnomon-thickness", "", nullptr},
      {"output", "", nullptr},   {"dpi", "", nullptr},       {"year", "", nullptr},
      {"eot-table", "", nullptr}, {"eot-graph", "", nullptr}, {"nodus-height", "", nullptr},
      {"date-lines", "", nullptr}, {"mean-time", "", nullptr}};
  const char* help[] = {"degrees, north positive, or with N/S: 51.5, 33.92S",
                        "degrees, east positive, or with E/W: -0.12, 0.12W, 151.2E",
                        "legal time as hours from UTC: +1, -5, +5:30, +5.75",
                        "legal meridian in degrees, east positive or with E/W (instead of --zone)",
                        "numbers in summer time (clock one hour ahead); 'both' for two rings",
                        "hours, half or quarter (default half)",
                        "arabic or roman (default arabic)",
                        "square or circle (default square)",
                        "side or diameter of the plate in mm (default 180)",
                        "a4, letter or a3, for the PDF (default a4)",
                        "a square grid of this pitch in mm over the plate",
                        "thickness of the gnomon in mm (default 0)",
                        "the file to write: .svg, .pdf, .png or .json",
                        "resolution of a PNG in dots per inch (default 150)",
                        "year of the equation of time and the dates, 1900..2100 "
                        "(default: this year)",
                        "the table: apparent (sundial fast/slow) or clock (default: what to add)",
                        "a graph of the equation of time over the year, below the template",
                        "height of the nodus above the plate in mm (default: the largest that "
                        "keeps the winter solstice on the plate, with date lines or --mean-time)",
                        "none, solstices or zodiac (default solstices with a nodus)",
                        "clock-time lines as the nodus's figures of eight (legal time directly)"};
  // No slot may be added once this loop has begun, since a reallocation would leave CLI11 with
  // references to moved texts.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::string name =
        slots[i].name == std::string("output") ? "-o,--output" : std::string("--") + slots[i].name;
    // As with most programs, an option given twice takes its last value.
    slots[i].option = app.add_option(name, slots[i].text, help[i])
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  slots[4].option->expected(0, 1);  // a bare --dst
  // 16 is eot-graph and 19 is mean-time, which take no value.
  for (int flag : {16, 19}) slots[flag].option->expected(0);
  // Latitude, longitude and output.
  for (int required : {0, 1, 12}) slots[required].option->required();
  try {
    // Success, thrown for --help and --version, derives from ParseError, so it has to be caught
    // first or both would end with status 2.
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    report("", e.what());
    return 2;
  }
  // The year is this year unless given: put first, a --year given later wins.
  std::vector<plate::option_text> texts = {{"year", std::to_string(current_year())}};
  // Options that were not given are left out, so read_plate_options can tell an absent option from
  // an empty text.
  for (const option_slot& slot : slots)
    if (slot.option->count() > 0) {
      // CLI11 gives a bare flag the text "true" and keeps a value given with '=', which
      // read_plate_options refuses.
      bool bare_flag = slot.option->get_expected_max() == 0 && slot.text == "true";
      texts.push_back({slot.name, bare_flag ? "" : slot.text});
    }
  plate::options_result read = plate::read_plate_options(texts);
  if (!read.error.empty()) {
    report("", read.error);
    return 2;
  }
  plate::plate_output out = plate::render_plate(read.options);
  for (const std::string& warning : out.warnings) report("warning: ", warning);
  // replace_file runs only if rendering gave no error; either way an empty reason means the file
  // was written.
  std::string reason =
      out.error.empty() ? plate::replace_file(read.options.output_path, out.bytes) : out.error;
  if (!reason.empty()) {
    report("", "cannot write " + read.options.output_path + ": " + reason);
    return 1;
  }
  return 0;
}
