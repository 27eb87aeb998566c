// umbrastellacorn-plate: reads the command line, writes the plate's file, reports; or,
// with --serve, serves the dial designer page until stopped; or, with --list-places,
// prints the cities that match a name.
// Exit status: 0 done, 1 the file could not be written (or the server could not listen),
// 2 a problem with the command line (or no city matches).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plate/program/options.h"
#include "plate/program/output.h"
#include "plate/program/plate_output.h"
#include "plate/program/serve.h"
#include "plate/sky/places.h"

namespace {

const char* const program = "umbrastellacorn-plate";
constexpr std::size_t places_listed_by_default = 50;

struct option_slot {
  const char* name;  // long name without dashes
  std::string text;
  CLI::Option* option;
};

void report(const char* kind, const std::string& message) {
  std::fprintf(stderr, "%s: %s%s\n", program, kind, message.c_str());
}

// --serve takes the plate's options from the page and --list-places draws no plate, so
// neither needs the plate's required options.
bool asks_for_own_mode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--serve") == 0 || std::strncmp(argv[i], "--list-places", 13) == 0)
      return true;
  return false;
}

struct server_slots {
  bool serving = false;
  std::string place_text, limit_text;
  CLI::Option* list_places;
  CLI::Option* limit;
  CLI::Option* serve;
  CLI::Option* port;
  CLI::Option* host;
  plate::serve_options options;
};

void add_server_options(CLI::App& app, server_slots& server) {
  server.serve = app.add_flag("--serve", server.serving,
                              "serve the dial designer page instead of writing a file");
  server.port = app.add_option("--port", server.options.port,
                               "with --serve: the port (default 8080; 0 takes a free one)")
                    ->check(CLI::Range(0, 65535));
  server.host = app.add_option("--host", server.options.host,
                               "with --serve: the address to listen on (default 127.0.0.1)");
  server.list_places =
      app.add_option("--list-places", server.place_text,
                     "print the cities that match a name, one a line: name, country, "
                     "latitude, longitude, time zone (instead of writing a file)");
  server.limit = app.add_option("--limit", server.limit_text,
                                "with --list-places: the most cities to print (default " +
                                    std::to_string(places_listed_by_default) + ")")
                     ->type_name("N");
}

// The line naming what does not go with how the program was asked to run, or "".
std::string mode_mismatch(const server_slots& server, const std::vector<option_slot>& slots) {
  bool listing = server.list_places->count() > 0;
  if (listing && server.serve->count() > 0) return "--serve: not with --list-places";
  if (!listing && server.limit->count() > 0) return "--limit: only with --list-places";
  if (server.serve->count() == 0) {
    for (const CLI::Option* option : {server.port, server.host})
      if (option->count() > 0) return option->get_name() + ": only with --serve";
    if (!listing) return "";
  }
  for (const option_slot& slot : slots)
    if (slot.option->count() > 0)
      return std::string("--") + slot.name +
             (listing ? ": not with --list-places" : ": not with --serve (the page sets the plate)");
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
int list_places(const server_slots& server) {
  const std::string& text = server.place_text;
  std::size_t limit =
      server.limit->count() > 0 ? read_limit(server.limit_text) : places_listed_by_default;
  if (limit == 0) {
    report("", "--limit: '" + server.limit_text + "' is not a whole number from 1");
    return 2;
  }
  plate::place_matches found = plate::find_places(text, limit);
  if (found.places.empty()) {
    report("", "--list-places: no city of more than 15,000 people matches '" + text + "'");
    return 2;
  }
  for (const plate::place& p : found.places) {
    std::string name = p.matched_name.empty() ? p.name : p.name + " (" + p.matched_name + ")";
    std::printf("%s\t%s\t%.5f%c\t%.5f%c\t%s\n", name.c_str(), p.country.c_str(),
                std::fabs(p.latitude_deg), p.latitude_deg < 0 ? 'S' : 'N',
                std::fabs(p.longitude_deg), p.longitude_deg < 0 ? 'W' : 'E', p.time_zone.c_str());
  }
  if (found.count > found.places.size())
    std::printf("... and %zu more (--limit %zu lists them all)\n",
                found.count - found.places.size(), found.count);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A flag followed by a word that is not an option: CLI11 would refuse the word without
// naming the flag.
std::string flag_given_a_value(const CLI::App& app, int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string word = argv[i];
    if (word == "--") break;
    const CLI::Option* option =
        word.starts_with("--") ? app.get_option_no_throw(word) : nullptr;
    if (option && option->get_expected_max() == 0 && argv[i + 1][0] != '-')
      return word + ": takes no value, not '" + argv[i + 1] + "'";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lays out a sundial on any plane to print, cut and build: SVG, PDF, PNG or JSON.",
               program};
  app.set_version_flag("--version", std::string(program) + " " + PLATE_VERSION);
  std::vector<option_slot> slots = {
      {"latitude", "", nullptr}, {"longitude", "", nullptr}, {"zone", "", nullptr},
      {"meridian", "", nullptr}, {"dst", "", nullptr},       {"lines", "", nullptr},
      {"numerals", "", nullptr}, {"shape", "", nullptr},     {"size", "", nullptr},
      {"paper", "", nullptr},    {"grid", "", nullptr},      {"gnomon-thickness", "", nullptr},
      {"output", "", nullptr},   {"dpi", "", nullptr},       {"year", "", nullptr},
      {"eot-table", "", nullptr}, {"eot-graph", "", nullptr}, {"nodus-height", "", nullptr},
      {"date-lines", "", nullptr}, {"mean-time", "", nullptr}, {"tilt", "", nullptr},
      {"facing", "", nullptr},    {"plane", "", nullptr},     {"style-height", "", nullptr},
      {"place", "", nullptr},     {"tz", "", nullptr}};
  const char* help[] = {"degrees, north positive, or with N/S: 51.5, 33.92S, 51\u00b030'15\"N, "
                        "51 30 15 N",
                        "degrees, east positive, or with E/W: -0.12, 0.12W, 151.2E, 0\u00b07'W",
                        "legal time as hours from UTC: +1, -5, +5:30, +5.75",
                        "legal meridian in degrees, east positive or with E/W (instead of --zone)",
                        "numbers in summer time (clock one hour ahead); 'both' for two rings, "
                        "'none' for none (default: both when --tz keeps summer time)",
                        "hours, half or quarter (default half)",
                        "arabic or roman (default arabic)",
                        "square or circle (default square)",
                        "side or diameter of the plate in mm (default 180)",
                        "a4, letter or a3, for the PDF (default a4)",
                        "a square grid of this pitch in mm over the plate",
                        "thickness of the gnomon in mm (default 0)",
                        "the file to write: .svg, .pdf, .png, .json or .dxf",
                        "resolution of a PNG in dots per inch (default 150)",
                        "year of the equation of time and the dates, 1900..2100 "
                        "(default: this year)",
                        "the table: apparent (sundial fast/slow), clock (what to add) or none "
                        "(default: clock; none with --mean-time)",
                        "a graph of the equation of time over the year, below the template",
                        "height of the nodus above the plate in mm (default: the largest that "
                        "keeps the winter solstice on the plate, with date lines or --mean-time)",
                        "none, solstices or zodiac (default solstices with a nodus)",
                        "clock-time lines as the nodus's figures of eight (legal time directly)",
                        "the face's angle from the horizontal, 0 (default) to 90 (vertical)",
                        "which way the face looks: bearing 0..360, a point of the compass (N NNE "
                        "NE ... NNW), or S20W",
                        "horizontal, vertical (with --facing), polar or equatorial",
                        "height of a style that runs along the face (polar, east or west walls)",
                        "the site by a city's name in any language, a country may follow after a "
                        "comma: 'Roma, Italy', 'London, CA' (brings its time zone)",
                        "legal time by a time zone's name: Europe/London (its meridian and that "
                        "year's summer time)"};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::string name =
        slots[i].name == std::string("output") ? "-o,--output" : std::string("--") + slots[i].name;
    // As with most programs, an option given twice takes its last value.
    slots[i].option = app.add_option(name, slots[i].text, help[i])
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  slots[4].option->expected(0, 1)->type_name("[both|none]");  // a bare --dst
  for (int flag : {16, 19}) slots[flag].option->expected(0)->type_name("");
  server_slots server;
  add_server_options(app, server);
  if (!asks_for_own_mode(argc, argv)) slots[12].option->required();
  if (std::string refused = flag_given_a_value(app, argc, argv); !refused.empty()) {
    report("", refused);
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    report("", e.what());
    return 2;
  }
  if (std::string mismatch = mode_mismatch(server, slots); !mismatch.empty()) {
    report("", mismatch);
    return 2;
  }
  if (server.serve->count() > 0) return plate::serve_designer(server.options);
  if (server.list_places->count() > 0) return list_places(server);
  // The year is this year unless given: put first, a --year given later wins.
  std::vector<plate::option_text> texts = {{"year", std::to_string(plate::current_year())}};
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
  std::string reason =
      out.error.empty() ? plate::replace_file(read.options.output_path, out.bytes) : out.error;
  if (!reason.empty()) {
    report("", "cannot write " + read.options.output_path + ": " + reason);
    return 1;
  }
  return 0;
}
