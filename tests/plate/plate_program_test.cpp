// The real umbrastellacorn-plate: command-line problems, warnings, and the output file
// replaced whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "plate_support.h"

namespace {

// Lines on the error stream are expected to begin with this. The trailing space is part of it, so
// an option's name or "warning: " follows directly in the comparisons below.
const std::string prefix = "umbrastellacorn-plate: ";

// The first list is taken by value, so a shared base such as london stays as it was for the next
// case. The additions go at the end, which matters where the order of the options is part of the
// case.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A complete site with no output file: a case adds its own -o, and the bare list serves as the
// case where -o is missing. The zone is given so that no warning about the meridian appears; a
// case about --meridian's own range has to leave --zone out, as the two are refused together.
const std::vector<std::string> london = {"--latitude", "51.5",   "--longitude",
                                         "-0.12",      "--zone", "0"};

// Each bad command line: status 2, one line naming the option, and the folder as it was
// (an earlier dial.svg untouched).
TEST(Program, CommandLineProblemsNameTheOptionAndWriteNothing) {
  // A case is meant to be wrong in one way, with the rest of its line valid, so that the refusal
  // can only be about the option named. Where two options clash, as --tz does with the zone in
  // london, the table fixes which of them is blamed.
  struct {
    std::vector<std::string> args;
    // Looked for anywhere in the line, so a longer text such as "--mean-time: takes no value" pins
    // the wording as well. "-o" also matches a message that says "--output", since the long name
    // contains those two characters.
    const char* option;
  } cases[] = {
      {{"--latitude", "abc", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {{"--latitude", "95", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {{"--latitude", "-90.5", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {{"--latitude", "0.5N", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {{"--latitude", "51.5E", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {{"--latitude", "51.5", "--longitude", "200", "-o", "dial.svg"}, "--longitude"},
      {{"--latitude", "51.5", "--longitude", "-0.12W", "-o", "dial.svg"}, "--longitude"},
      {{"--latitude", "51.5", "--longitude", "0", "--zone", "+15", "-o", "dial.svg"}, "--zone"},
      {{"--latitude", "51.5", "--longitude", "0", "--zone=-13", "-o", "dial.svg"}, "--zone"},
      {{"--latitude", "51.5", "--longitude", "0", "--zone", "5:75", "-o", "dial.svg"}, "--zone"},
      {{"--latitude", "51.5", "--longitude", "0", "--zone", "one", "-o", "dial.svg"}, "--zone"},
      {with(london, {"--meridian", "15E", "-o", "dial.svg"}), "--meridian"},
      {{"--latitude", "51.5", "--longitude", "0", "--meridian", "181W", "-o", "dial.svg"},
       "--meridian"},
      {with(london, {"--dst", "yes", "-o", "dial.svg"}), "--dst"},
      {with(london, {"--lines", "weekly", "-o", "dial.svg"}), "--lines"},
      {with(london, {"--numerals", "greek", "-o", "dial.svg"}), "--numerals"},
      {with(london, {"--shape", "hexagon", "-o", "dial.svg"}), "--shape"},
      {with(london, {"--paper", "a5", "-o", "dial.svg"}), "--paper"},
      {with(london, {"--size", "0", "-o", "dial.svg"}), "--size"},
      {with(london, {"--size", "-5", "-o", "dial.svg"}), "--size"},
      {with(london, {"--size", "big", "-o", "dial.svg"}), "--size"},
      {with(london, {"--grid", "0", "-o", "dial.svg"}), "--grid"},
      {with(london, {"--gnomon-thickness", "-1", "-o", "dial.svg"}), "--gnomon-thickness"},
      {with(london, {"--dpi", "72.5", "-o", "dial.png"}), "--dpi"},
      {with(london, {"--dpi", "2400", "-o", "dial.png"}), "--dpi"},  // too many pixels
      {with(london, {"-o", "dial.txt"}), "-o"},
      {with(london, {"--at", "2026-02-30T10:00", "-o", "dial.svg"}), "--at"},
      {with(london, {"--at", "2026-06-21T25:00", "-o", "dial.svg"}), "--at"},
      {with(london, {"--at", "2101-01-01T00:00", "-o", "dial.svg"}), "--at"},
      {with(london, {"--at", "21 June 3 pm", "-o", "dial.svg"}), "--at"},
      {with(london, {"--at", "2026-06-21T15:00+15:00", "-o", "dial.svg"}), "--at"},
      {{"--place", "London", "--at", "2026-03-29T01:30", "-o", "dial.svg"}, "--at"},
      {with(london, {"-o", "dial"}), "-o"},
      {with(london, {"--colour", "red", "-o", "dial.svg"}), "--colour"},
      {{"--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {london, "-o"},
      {with(london, {"-o", "dial.svg", "--latitude"}), "--latitude"},
      {with(london, {"--size", "100", "--size", "0", "-o", "dial.svg"}),
       "--size"},  // the last one counts
      {with(london, {"--nodus-height", "0", "-o", "dial.svg"}), "--nodus-height"},
      {with(london, {"--nodus-height", "-20", "-o", "dial.svg"}), "--nodus-height"},
      {with(london, {"--nodus-height", "high", "-o", "dial.svg"}), "--nodus-height"},
      {with(london, {"--nodus-height", "500", "-o", "dial.svg"}), "--nodus-height"},
      // Beyond 66.56 degrees the winter-solstice sun does not rise at noon: no nodus height
      // can be chosen for date lines or figures of eight.
      {{"--latitude", "70.66N", "--longitude", "23.68E", "--mean-time", "-o", "dial.svg"},
       "--mean-time"},
      {{"--latitude", "78.2N", "--longitude", "15.6E", "--date-lines", "zodiac", "-o", "dial.svg"},
       "--date-lines"},
      {with(london, {"--date-lines", "weekly", "-o", "dial.svg"}), "--date-lines"},
      // Other hours and the sun's lines: a list of known systems each once, whole steps.
      {with(london, {"--hours", "roman", "-o", "dial.svg"}), "--hours"},
      {with(london, {"--hours", "italian,babylonian,italian", "-o", "dial.svg"}), "--hours"},
      {with(london, {"--hours", "", "-o", "dial.svg"}), "--hours"},
      {with(london, {"--hours", "Italian", "-o", "dial.svg"}), "--hours"},
      {with(london, {"--hours", "temporal,", "-o", "dial.svg"}), "--hours"},
      {with(london, {"--altitude-lines", "0", "-o", "dial.svg"}), "--altitude-lines"},
      {with(london, {"--altitude-lines", "46", "-o", "dial.svg"}), "--altitude-lines"},
      {with(london, {"--altitude-lines", "7.5", "-o", "dial.svg"}), "--altitude-lines"},
      {with(london, {"--azimuth-lines", "91", "-o", "dial.svg"}), "--azimuth-lines"},
      {with(london, {"--azimuth-lines", "east", "-o", "dial.svg"}), "--azimuth-lines"},
      {{"--latitude", "78.2N", "--longitude", "15.6E", "--hours", "italian", "-o", "dial.svg"},
       "--hours"},
      {{"--latitude", "78.2N", "--longitude", "15.6E", "--azimuth-lines", "10", "-o", "dial.svg"},
       "--azimuth-lines"},
      {with(london, {"--eot-table", "sideways", "-o", "dial.svg"}), "--eot-table"},
      {with(london, {"--year", "1899", "-o", "dial.svg"}), "--year"},
      {with(london, {"--year", "2101", "-o", "dial.svg"}), "--year"},
      {with(london, {"--year", "2026.5", "-o", "dial.svg"}), "--year"},
      {with(london, {"--mean-time=yes", "-o", "dial.svg"}), "--mean-time"},
      // A flag followed by a word: the flag is named, not only the word.
      {with(london, {"--mean-time", "yes", "-o", "dial.svg"}), "--mean-time: takes no value"},
      {with(london, {"--eot-graph", "no", "-o", "dial.svg"}), "--eot-graph: takes no value"},
      // The plane: a tilt from 0 to 90 with a facing, or a plane by name.
      {with(london, {"--tilt", "95", "--facing", "S", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--tilt", "-5", "--facing", "S", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--tilt", "steep", "--facing", "S", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--tilt", "30", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--facing", "S", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--tilt", "30", "--facing", "SSSW", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--tilt", "30", "--facing", "S-20W", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--tilt", "30", "--facing", "-20", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--tilt", "30", "--facing", "S100W", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--tilt", "30", "--facing", "400", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--plane", "vertical", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--plane", "polar", "--facing", "S", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--plane", "equatorial", "--tilt", "30", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--plane", "diagonal", "-o", "dial.svg"}), "--plane"},
      {with(london, {"--style-height", "20", "-o", "dial.svg"}), "--style-height"},
      {with(london, {"--plane", "polar", "--style-height", "0", "-o", "dial.svg"}),
       "--style-height"},
      {with(london, {"--plane", "equatorial", "--gnomon-thickness", "3", "-o", "dial.svg"}),
       "--gnomon-thickness"},
      // Places and zones by name; --list-places is a mode of its own.
      {{"--place", "Xyzzyville", "-o", "dial.svg"}, "--place"},
      {{"--place", "Paris, Xyzzy", "-o", "dial.svg"}, "--place"},
      {{"--place", "London", "--tz", "Mars/Olympus_Mons", "-o", "dial.svg"}, "--tz"},
      {with(london, {"--tz", "Europe/London", "-o", "dial.svg"}), "--tz"},
      {{"--latitude", "51.5", "--longitude", "0", "--tz", "Europe/London", "--meridian", "0",
        "-o", "dial.svg"},
       "--tz"},
      {{"--place", "Quito", "-o", "dial.svg"}, "--place"},  // on the equator
      {{"--list-places", "Xyzzyville"}, "--list-places"},
      {{"--list-places", "London", "--latitude", "5"}, "--latitude"},
      {{"--list-places", "London", "-o", "dial.svg"}, "--output"},
      {{"--list-places", "London", "--serve"}, "--serve"},
      {{"--list-places", "London", "--limit", "0"}, "--limit"},
      {{"--list-places", "London", "--limit", "many"}, "--limit"},
      {with(london, {"--limit", "5", "-o", "dial.svg"}), "--limit"},
      // The analemmatic dial lies on level ground; its size is its major axis in metres.
      {with(london, {"--dial", "sundial", "-o", "dial.svg"}), "--dial"},
      {with(london, {"--dial", "analemmatic", "--tilt", "10", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--dial", "analemmatic", "--facing", "S", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--dial", "analemmatic", "--plane", "vertical", "-o", "dial.svg"}), "--plane"},
      {with(london, {"--dial", "analemmatic", "--nodus-height", "20", "-o", "dial.svg"}),
       "--nodus-height"},
      {with(london, {"--dial", "analemmatic", "--size", "499", "-o", "dial.svg"}), "--size"},
      {with(london, {"--dial", "analemmatic", "--size", "50001", "-o", "dial.svg"}), "--size"},
      {with(london, {"--dial", "analemmatic", "--scale", "0", "-o", "dial.svg"}), "--scale"},
      {with(london, {"--dial", "analemmatic", "--scale", "2.5", "-o", "dial.svg"}), "--scale"},
      {with(london, {"--scale", "20", "-o", "dial.svg"}), "--scale"},
      {with(london, {"-o", "marks.csv"}), "-o"},
      {with(london, {"--size", "2500", "-o", "dial.svg"}), "--size"},
      // A cube: its own orientation, its faces its planes.
      {with(london, {"--roll", "45", "-o", "dial.svg"}), "--roll"},
      {with(london, {"--solid", "sphere", "-o", "dial.svg"}), "--solid"},
      {with(london, {"--solid", "cube", "--plane", "vertical", "-o", "dial.svg"}), "--plane"},
      {with(london, {"--solid", "cube", "--dial", "analemmatic", "-o", "dial.svg"}), "--dial"},
      {with(london, {"--solid", "cube", "--tilt", "181", "-o", "dial.svg"}), "--tilt"},
      {with(london, {"--solid", "cube", "--roll", "askew", "-o", "dial.svg"}), "--roll"},
      {with(london, {"--solid", "cube", "--facing", "up", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--solid", "cube", "--at", "2026-06-21 12:00", "-o", "dial.svg"}), "--at"},
      {with(london, {"--solid", "cube", "--size", "19", "-o", "dial.svg"}), "--size"},
      // A north wall: the winter-solstice sun never reaches it, so no nodus is chosen.
      {with(london, {"--plane", "vertical", "--facing", "N", "--date-lines", "solstices", "-o",
                     "dial.svg"}),
       "--date-lines"},
  };
  // One folder serves all the cases. A refused run must leave nothing behind, so the state set up
  // here holds for the next case without being rebuilt.
  std::string dir = plate_temp_dir();
  // Two kinds of stray output are caught with this one file: a run that writes dial.svg changes
  // its content, and a run that writes dial.png, dial.txt or marks.csv adds a name to the folder.
  plate_write_file(dir + "/dial.svg", "old");
  for (const auto& c : cases) {
    std::string shown;
    // The whole command line goes into the failure messages, because many cases share the same
    // option and the option alone would not tell which one failed.
    for (const std::string& a : c.args) shown += a + " ";
    // The program runs inside the folder, so the relative names after -o land there and not where
    // the tests were started.
    plate_run run = run_in(PLATE_PROGRAM, c.args, dir);
    // Status 2 is for a command line that is refused; a file that cannot be written gives 1, as
    // the tests of folders further down expect.
    EXPECT_EQ(run.status, 2) << shown;
    std::vector<std::string> lines = lines_of(run.err);
    // Fatal, unlike the checks around it: lines[0] is read next and does not exist if the program
    // printed nothing. Exactly one line also rules out a usage text after the message.
    ASSERT_EQ(lines.size(), 1u) << shown << "\n" << run.err;
    // rfind with position 0 can match only at the very start, so this asks whether the line begins
    // with the prefix without searching the rest of it.
    EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.option), std::string::npos) << shown << "\n" << lines[0];
    // A refusal belongs on the error stream alone; a script that reads standard output must not
    // take it for a result.
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(plate_dir_names(dir), std::vector<std::string>{"dial.svg"}) << shown;
    EXPECT_EQ(plate_read_file(dir + "/dial.svg"), "old") << shown;
  }
  std::system(("rm -rf " + dir).c_str());
}

// Warnings do not make a run fail: the status stays 0 and the file is written, while the error
// stream holds exactly the expected warnings and nothing else.
TEST(Program, WritesEachFormatWithItsWarnings) {
  struct {
    std::vector<std::string> args;
    const char* file;
    // The first bytes of the file, which show that the ending of its name chose the format. In
    // "\x89PNG" the hex escape ends before the P, as P is no hex digit, so the string is one byte
    // and three letters.
    std::string magic;
    // Matched by position, one entry for one line. At latitude 5 with no zone, low.json must give
    // three lines holding "crowd", "no room" and "meridian" in that order; an empty list means the
    // error stream must be empty.
    std::vector<std::string> warnings;  // a word of each warning line, in order
  } cases[] = {
      {with(london, {"-o", "london.svg"}), "london.svg", "<?xml", {}},
      {with(london, {"-o", "london.pdf"}), "london.pdf", "%PDF-", {}},
      {with(london, {"-o", "london.png", "--dpi", "40"}), "london.png", "\x89PNG", {}},
      {with(london, {"-o", "london.json"}), "london.json", "{", {}},
      {with(london, {"-o", "london.dxf"}), "london.dxf", "  0\nSECTION\n  2\nHEADER\n", {}},
      {{"--latitude", "40.7N", "--longitude", "74W", "--zone", "-5", "-o", "new-york.svg"},
       "new-york.svg",
       "<?xml",
       {}},
      {{"--latitude", "51.5", "--longitude", "-0.12", "-o", "auto.svg"},
       "auto.svg",
       "<?xml",
       {"meridian"}},
      {{"--latitude", "5", "--longitude", "0", "-o", "low.json"},
       "low.json",
       "{",
       {"crowd", "no room", "meridian"}},
      // A plate larger than the paper goes across pages: nothing to warn of.
      {with(london, {"--size", "400", "-o", "big.pdf"}), "big.pdf", "%PDF-", {}},
      // The other places a name matches, before the plate's own warnings.
      {{"--place", "London", "--size", "400", "-o", "london-place.pdf"},
       "london-place.pdf",
       "%PDF-",
       {"London (Canada)"}},
      // A whole name is not warned of the names that merely begin so; a start is.
      {{"--place", "London, GB", "-o", "london-gb.svg"}, "london-gb.svg", "<?xml", {}},
      {{"--place", "Lond, GB", "-o", "lond-gb.svg"}, "lond-gb.svg", "<?xml", {"Londonderry"}},
      {{"--place", "Tromso", "-o", "tromso.svg"}, "tromso.svg", "<?xml", {}},
      {{"--place", "Toulouse, France", "--dial", "analemmatic", "--size", "6000", "--plane", "horizontal",
        "-o", "yard.csv"},
       "yard.csv",
       "mark,east_mm,north_mm\n",
       {}},
      {with(london, {"--dial", "analemmatic", "--tilt", "0", "-o", "yard.pdf"}),
       "yard.pdf",
       "%PDF-",
       {}},
  };
  // The cases share this folder but no two write the same name, so a file left by one case cannot
  // satisfy the check of another.
  std::string dir = plate_temp_dir();
  for (const auto& c : cases) {
    plate_run run = run_in(PLATE_PROGRAM, c.args, dir);
    EXPECT_EQ(run.status, 0) << c.file << "\n" << run.err;
    EXPECT_EQ(plate_read_file(dir + "/" + c.file).rfind(c.magic, 0), 0u) << c.file;
    std::vector<std::string> lines = lines_of(run.err);
    // The counts must agree before the loop, which uses one index for both lists. A surplus
    // warning fails here too, with the full error text shown.
    ASSERT_EQ(lines.size(), c.warnings.size()) << c.file << "\n" << run.err;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind(prefix + "warning: ", 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find(c.warnings[i]), std::string::npos) << lines[i];
    }
  }
  std::system(("rm -rf " + dir).c_str());
}

// What the "Done when" of places asks: a town's name alone gives a mean-time dial with
// both rings and the year's changeover dates in its notes.
TEST(Program, APlaceAloneGivesTheSiteTheZoneAndItsSummerTime) {
  std::string dir = plate_temp_dir();
  // No --zone, --tz or --dst is given, so the zone and the summer time in the output can only come
  // from the place. The year is fixed because the changeover dates move: in 2026 the last Sundays
  // of March and October are the 29th and the 25th.
  plate_run run = run_in(PLATE_PROGRAM,
                         {"--place", "Paris, France", "--mean-time", "--year", "2026", "-o",
                          "paris.json"},
                         dir);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string json = plate_read_file(dir + "/paris.json");
  // The parts are looked for one by one, so the order of the keys may change without breaking the
  // test. The single space after a key's colon may not.
  for (const char* part :
       {"\"name\": \"Paris\"", "\"tz\": \"Europe/Paris\"", "\"dst\": \"both\"",
        "\"from\": \"2026-03-29\"", "\"to\": \"2026-10-25\"", "\"summer_label\": \"14\"",
        "\"text\": \"summer time 29 Mar to 25 Oct (+1 h)\"", "\"text\": \"Paris, France\""})
    EXPECT_NE(json.find(part), std::string::npos) << part;
  std::system(("rm -rf " + dir).c_str());
}

// --list-places: the matches, the best first, in the options' own forms; a city found by
// another name shows it beside its English one; past the limit, a line says how many more.
TEST(Program, ListPlacesPrintsTheMatchesUpToTheLimit) {
  std::string dir = plate_temp_dir();
  // Asked for in small letters and answered with "London", so the search does not depend on
  // capitals.
  plate_run run = run_in(PLATE_PROGRAM, {"--list-places", "london"}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "London\tUnited Kingdom\t51.50853N\t0.12574W\tEurope/London");
  // The newline in front ties the match to the start of a line, and to one after the first, so the
  // Canadian London is listed below the British one.
  EXPECT_NE(run.out.find("\nLondon\tCanada\t"), std::string::npos) << run.out;
  // With fewer matches than the limit there must be no closing line that counts the rest.
  EXPECT_EQ(run.out.find("more"), std::string::npos) << run.out;

  plate_run roma = run_in(PLATE_PROGRAM, {"--list-places", "Roma", "--limit", "2"}, dir);
  EXPECT_EQ(roma.status, 0) << roma.err;
  lines = lines_of(roma.out);
  // Two places and the line that counts the rest: the closing line comes on top of the limit and
  // does not use up one of its places.
  ASSERT_EQ(lines.size(), 3u) << roma.out;
  // "Rome (Roma)" is 11 characters long, so its tab is at index 11. Searching from 12 skips that
  // one and finds the tab after the country, at 17, which leaves the name and the country without
  // the coordinates.
  EXPECT_EQ(lines[0].substr(0, lines[0].find('\t', 12)), "Rome (Roma)\tItaly");
  // A limit far above the number of matches gives the full list, from which the total is counted.
  // The expected text then follows the data of the places instead of a number fixed here.
  plate_run all = run_in(PLATE_PROGRAM, {"--list-places", "Roma", "--limit", "1000"}, dir);
  // This is the total only while the matches stay within 1000, as a closing line would be counted
  // as well. With 7 matches, the run limited to 2 must end in "... and 5 more (--limit 7 lists
  // them all)".
  std::size_t count = lines_of(all.out).size();
  EXPECT_EQ(lines[2], "... and " + std::to_string(count - 2) + " more (--limit " +
                          std::to_string(count) + " lists them all)");

  // Fifty by default.
  plate_run many = run_in(PLATE_PROGRAM, {"--list-places", "San"}, dir);
  EXPECT_EQ(many.status, 0) << many.err;
  lines = lines_of(many.out);
  // The 50 places of the default limit and the closing line, which is therefore lines[50].
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[50].rfind("... and ", 0), 0u) << lines[50];
  EXPECT_EQ(plate_dir_names(dir), std::vector<std::string>{});
  std::system(("rm -rf " + dir).c_str());
}

TEST(Program, VersionAndHelp) {
  std::string dir = plate_temp_dir();
  plate_run version = run_in(PLATE_PROGRAM, {"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "umbrastellacorn-plate 1.1.0\n");
  plate_run help = run_in(PLATE_PROGRAM, {"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--latitude", "--zone", "--meridian", "--dst", "--gnomon-thickness", "--dpi", "--place",
        "--tz", "--list-places", "--limit"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // A flag is shown without a value to give.
  for (const char* flag : {"--mean-time", "--eot-graph", "--serve"}) {
    // The newline and two spaces find the flag where its own entry begins, not where another
    // option's help mentions it. The space after it keeps a longer name with the same beginning
    // from matching.
    std::size_t at = help.out.find(std::string("\n  ") + flag + " ");
    ASSERT_NE(at, std::string::npos) << flag;
    // at is the index of the newline before the entry, so the text starts at at + 1 and its length
    // is the distance to the next newline. On the last line find gives npos; the length is then
    // huge and substr stops at the end of the text.
    std::string line = help.out.substr(at + 1, help.out.find('\n', at + 1) - at - 1);
    // CLI11 writes a value's placeholder in capitals (TEXT, INT) after the name.
    std::size_t help_at = line.find_first_not_of(' ', 2 + std::strlen(flag));
    // help_at is the first character after the indent, the name and the padding. For --serve the
    // search starts at 2 + 7 = 9, just past the name. Nothing found there would mean an entry
    // without help on its line, and line[help_at] below would be out of range.
    ASSERT_NE(help_at, std::string::npos) << line;
    // A help text has to begin with a small letter for this check to tell it from a placeholder.
    // The cast is needed because isupper is undefined for a negative char.
    EXPECT_FALSE(std::isupper(static_cast<unsigned char>(line[help_at]))) << line;
  }
  EXPECT_EQ(plate_dir_names(dir), std::vector<std::string>{});
  std::system(("rm -rf " + dir).c_str());
}

// The words of an English line that another language has its own for: not an option's
// name, a number, a quoted value, a word in capitals (SSW, TEXT) or one given on the
// command line.
std::vector<std::string> english_words(const std::string& line, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  // Everything up to the first ": " is dropped, which in a message is the program's own prefix.
  // The line must contain that pair; a caller whose line has none puts one in front.
  std::istringstream tokens(line.substr(line.find(": ") + 2));
  for (std::string token; tokens >> token;) {
    // An opening bracket or double quote would hide what the token is: "(--limit" has to become
    // "--limit" to be known as an option. A token made of nothing else is erased whole, since
    // find_first_not_of then gives npos, hence the test for empty below.
    token.erase(0, token.find_first_not_of("(\""));
    // True if at least one character of the token is of the given kind, not if all are: one digit
    // is enough to make it a number, one small letter enough to keep it from being all capitals.
    auto is = [&](int (*kind)(int)) {
      return std::any_of(token.begin(), token.end(), [&](char c) { return kind(static_cast<unsigned char>(c)); });
    };
    // This has to come before the punctuation is removed, because the leading dash or quote is
    // what marks the token. Afterwards "--limit" would be "limit" and pass for an ordinary word.
    if (token.empty() || token[0] == '-' || token[0] == '\'' || is(isdigit) || !is(islower)) continue;
    // What is left is letters only, so "all)" is compared as "all".
    std::erase_if(token, [](char c) { return !std::isalpha(static_cast<unsigned char>(c)); });
    // Words of one or two letters are left out because languages share them by chance, as "a" is a
    // word in both English and French. A word the user typed may rightly turn up in any language's
    // message.
    if (token.size() >= 3 && std::find(args.begin(), args.end(), token) == args.end())
      words.push_back(token);
  }
  return words;
}

// Finds the word only where no letter touches it on either side, so "sun" is not found in
// "sundial". Capitals count: "All" is not "all".
bool has_word(const std::string& line, const std::string& word) {
  // A hit inside a longer word does not end the search. It goes on one character further, so in
  // "sundial, sun" the second "sun" is still found.
  for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    // The test for 0 comes first so that line[at - 1] is never read before the start of the line;
    // the test for the end below guards line[end] in the same way.
    bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(line[at - 1]));
    std::size_t end = at + word.size();
    if (starts && (end == line.size() || !std::isalpha(static_cast<unsigned char>(line[end]))))
      return true;
  }
  return false;
}

// A refusal in French (--lang) begins with the option's name as it is given and keeps the
// values given; none of the English line's other words is left. From options.cpp and
// option_texts.cpp, main.cpp's own, and CLI11's.
TEST(Program, RefusalsInFrenchNameTheOptionInItsOwnForm) {
  // Each command line is run twice, in English and in French, and the two refusals are compared.
  // The table takes in refusals by the plate itself and by the CLI11 parser, which have to come
  // out in the same form.
  struct {
    std::vector<std::string> args;
    // Must follow the prefix at once, which is stricter than the search anywhere in the first
    // test. A missing -o is therefore written as "--output" here.
    const char* start;
  } cases[] = {
      {{"--latitude", "95", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {with(london, {"--tilt", "30", "--facing", "SSSW", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--plane", "vertical", "-o", "dial.svg"}), "--facing"},
      {with(london, {"--dial", "analemmatic", "--size", "499", "-o", "dial.svg"}), "--size"},
      {with(london, {"--limit", "5", "-o", "dial.svg"}), "--limit"},
      {with(london, {"--mean-time", "yes", "-o", "dial.svg"}), "--mean-time"},
      {{"--list-places", "Xyzzyville"}, "--list-places"},
      {london, "--output"},                                // CLI11: a required option
      {with(london, {"-o", "dial.svg", "--latitude"}), "--latitude"},  // CLI11: no value
      {{"--serve", "--port", "70000"}, "--port"},          // CLI11: a range
      {{"--latitude", "95.5", "--longitude", "0", "-o", "dial.svg"}, "--latitude"},
      {with(london, {"--size", "2000.5", "-o", "dial.svg"}), "--size"},
  };
  std::string dir = plate_temp_dir();
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    plate_run english = run_in(PLATE_PROGRAM, c.args, dir);
    // --lang goes in front of the other arguments. At the end it would follow the --latitude that
    // has no value in one of the cases, which would then no longer be the last thing on the line.
    plate_run french = run_in(PLATE_PROGRAM, with({"--lang", "fr"}, c.args), dir);
    EXPECT_EQ(french.status, 2) << shown;
    std::vector<std::string> lines = lines_of(french.err);
    ASSERT_EQ(lines.size(), 1u) << shown << "\n" << french.err;
    EXPECT_EQ(lines[0].rfind(prefix + c.start, 0), 0u) << lines[0];
    // Needed beside the check of the words: a message with no words left after the filtering would
    // pass that loop even if it were not translated at all.
    EXPECT_NE(french.err, english.err) << shown;
    // at(0) throws if the English run printed nothing, so the test fails there instead of reading
    // past the end of the vector.
    for (const std::string& word : english_words(lines_of(english.err).at(0), c.args))
      EXPECT_FALSE(has_word(lines[0], word)) << word << " in " << lines[0];
    // What was typed is quoted as typed, not with the language's decimal comma.
    for (const std::string& a : c.args) {
      // Only arguments with a point that the English line quotes are of interest. For latitude
      // 95.5 the French line must say 95.5 and not 95,5, while an argument the English line does
      // not mention is passed over.
      if (english.err.find(a) == std::string::npos || a.find('.') == std::string::npos) continue;
      EXPECT_NE(lines[0].find(a), std::string::npos) << a << " in " << lines[0];
    }
  }
  std::system(("rm -rf " + dir).c_str());
}

// Without --lang the environment's language, as gettext reads it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG); --lang before it. An unknown --lang is refused in the environment's
// language, naming the languages there are.
TEST(Program, LanguageOfTheEnvironmentUnlessLangSaysOtherwise) {
  std::string dir = plate_temp_dir();
  // A single refusal serves as the sample of each language; what it says matters less than which
  // language it is in.
  std::vector<std::string> beyond = {"--latitude", "95", "--longitude", "0", "-o", "dial.svg"};
  std::string english = run_in(PLATE_PROGRAM, beyond, dir).err;
  std::string german = run_in(PLATE_PROGRAM, with(beyond, {"--lang", "de"}), dir).err;
  // If the two texts were the same, the comparisons below would hold whichever language the
  // program chose.
  EXPECT_NE(german, english);
  // LANGUAGE may hold a list in order of preference, and the first entry must win. In LC_ALL, the
  // next case, the country and the character set are dropped, so de_AT.UTF-8 gives the same text
  // as de.
  EXPECT_EQ(run_in_language(PLATE_PROGRAM, beyond, dir, {"LANGUAGE=de:fr"}).err, german);
  EXPECT_EQ(run_in_language(PLATE_PROGRAM, beyond, dir, {"LC_ALL=de_AT.UTF-8"}).err, german);
  EXPECT_EQ(run_in_language(PLATE_PROGRAM, with(beyond, {"--lang=en"}), dir, {"LANG=de_DE.UTF-8"}).err,
            english);
  // The latitude is still 95 here, yet only --lang may be reported. The language has to be settled
  // before the other options are judged, since their messages are written in it.
  std::vector<std::string> unknown = with(beyond, {"--lang", "xx"});
  EXPECT_EQ(run_in(PLATE_PROGRAM, unknown, dir).err,
            prefix + "--lang: 'xx' is not one of the plate's languages: en, fr, de, it, es\n");
  plate_run refused = run_in_language(PLATE_PROGRAM, unknown, dir, {"LANG=fr_FR.UTF-8"});
  EXPECT_EQ(refused.status, 2);
  ASSERT_EQ(lines_of(refused.err).size(), 1u) << refused.err;
  EXPECT_EQ(refused.err.rfind(prefix + "--lang", 0), 0u) << refused.err;
  // The French environment must show in the message itself, so it may not equal the English text
  // compared above.
  EXPECT_NE(refused.err, run_in(PLATE_PROGRAM, unknown, dir).err);
  // The names of the languages must survive translation. The space in front keeps a match from
  // starting in the middle of a word.
  for (const char* code : {" en", " fr", " de", " it", " es"})
    EXPECT_NE(refused.err.find(code), std::string::npos) << code << " in " << refused.err;
  std::system(("rm -rf " + dir).c_str());
}

// --help in French lists every option by its name and none of the English helps; the
// program's other lines (--list-places's count of the rest) are in French too.
TEST(Program, HelpAndListsInFrench) {
  std::string dir = plate_temp_dir();
  plate_run english = run_in(PLATE_PROGRAM, {"--help"}, dir);
  // --lang comes after --help on purpose: asking for help must not end the reading of the line
  // before the language is known.
  plate_run french = run_in(PLATE_PROGRAM, {"--help", "--lang", "fr"}, dir);
  EXPECT_EQ(french.status, 0);
  EXPECT_NE(french.out.find("127.0.0.1"), std::string::npos) << "the address by default";
  // The options are taken from the plate's own table, so a row added there is checked here without
  // a change to the test.
  for (const plate::option_row& row : plate::option_table()) {
    EXPECT_NE(french.out.find(std::string("--") + row.name + " "), std::string::npos) << row.name;
    // This gives the next check its meaning. If the English help no longer held the text word for
    // word, for instance because it was wrapped, its absence from the French help would prove
    // nothing.
    EXPECT_NE(english.out.find(row.help), std::string::npos) << row.help;
    EXPECT_EQ(french.out.find(row.help), std::string::npos) << row.help;
  }
  std::vector<std::string> roma = {"--list-places", "Roma", "--limit", "2"};
  // With a limit of 2 the lines at 0 and 1 are places and the one at 2 counts the rest. Only that
  // line is compared, as names of places are not words to translate.
  std::string more = lines_of(run_in(PLATE_PROGRAM, roma, dir).out).at(2);
  std::string plus = lines_of(run_in(PLATE_PROGRAM, with(roma, {"--lang", "fr"}), dir).out).at(2);
  EXPECT_NE(plus, more);
  EXPECT_NE(plus.find("--limit "), std::string::npos) << plus;
  // The line has no program prefix, so ": " is put in front for english_words to cut off. From
  // "... and 5 more (--limit 7 lists them all)" it takes and, more, lists, them and all, and none
  // of these may be left in the French line.
  for (const std::string& word : english_words(": " + more, roma))
    EXPECT_FALSE(has_word(plus, word)) << word << " in " << plus;
  std::system(("rm -rf " + dir).c_str());
}

// The same options give the same bytes on every run (no dates, no addresses).
TEST(Program, SameOptionsGiveTheSameBytes) {
  std::string dir = plate_temp_dir();
  const char* files[] = {"dial.svg", "dial.pdf", "dial.png", "dial.json", "dial.dxf"};
  // Filled in the order of files, so first[i] belongs to files[i] in the second round.
  std::vector<std::string> first;
  for (const char* file : files) {
    ASSERT_EQ(run_in(PLATE_PROGRAM, with(london, {"-o", file, "--dpi", "30"}), dir).status, 0);
    first.push_back(plate_read_file(dir + "/" + file));
  }
  // One pause after all the first runs is enough for the whole set. A full second is needed
  // because dates in files are commonly kept to the second, and a faster second run could carry
  // the same one.
  sleep(1);  // a creation date would now differ
  for (std::size_t i = 0; i < std::size(files); ++i) {
    // The same name is used again, so the two command lines are identical and a file that held its
    // own name would not differ for that reason. The second run also has to replace a file that is
    // already there.
    ASSERT_EQ(run_in(PLATE_PROGRAM, with(london, {"-o", files[i], "--dpi", "30"}), dir).status, 0);
    EXPECT_EQ(plate_read_file(dir + "/" + files[i]), first[i]) << files[i];
  }
  std::system(("rm -rf " + dir).c_str());
}

// With the sun's options too, and the year given: the same bytes on every run. Without
// --year the year is this year's.
TEST(Program, SunPlateGivesTheSameBytesAndDefaultsToThisYear) {
  std::string dir = plate_temp_dir();
  // The year is fixed at 2030, so the expected "year" below does not depend on when the test runs
  // and cannot be confused with the default.
  std::vector<std::string> sun = with(london, {"--nodus-height", "30", "--date-lines", "zodiac",
                                               "--mean-time", "--eot-graph", "--year", "2030"});
  for (const char* file : {"sun.svg", "sun.pdf", "sun.png", "sun.json", "sun.dxf"}) {
    ASSERT_EQ(run_in(PLATE_PROGRAM, with(sun, {"-o", file, "--dpi", "30"}), dir).status, 0);
    std::string first = plate_read_file(dir + "/" + file);
    ASSERT_EQ(run_in(PLATE_PROGRAM, with(sun, {"-o", file, "--dpi", "30"}), dir).status, 0);
    EXPECT_EQ(plate_read_file(dir + "/" + file), first) << file;
  }
  EXPECT_NE(plate_read_file(dir + "/sun.json").find("\"year\": 2030"), std::string::npos);
  // Run without --year, so the year in the file has to come from the clock.
  ASSERT_EQ(run_in(PLATE_PROGRAM, with(london, {"-o", "now.json"}), dir).status, 0);
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The expected year is the one in UTC, whatever the local time zone of the machine.
  gmtime_r(&now, &utc);
  // tm_year counts from 1900, so 126 stands for 2026.
  std::string year = "\"year\": " + std::to_string(utc.tm_year + 1900);
  EXPECT_NE(plate_read_file(dir + "/now.json").find(year), std::string::npos) << year;
  std::system(("rm -rf " + dir).c_str());
}

// The mask keeps the permission bits and drops the type of the file: a regular file's 0100640
// becomes 0640. The structure starts zeroed, so a path that stat cannot read gives 0 and fails the
// comparison with an expected mode.
mode_t mode_of(const std::string& path) {
  struct stat s {};
  stat(path.c_str(), &s);
  return s.st_mode & 07777;
}

TEST(Program, ReplacesTheFileWholeKeepingItsMode) {
  std::string dir = plate_temp_dir();
  plate_write_file(dir + "/kept.json", "old");
  // 0640 differs from the 0644 a new file gets, so a replacement that merely took the default mode
  // would be noticed.
  chmod((dir + "/kept.json").c_str(), 0640);
  ASSERT_EQ(run_in(PLATE_PROGRAM, with(london, {"-o", "kept.json"}), dir).status, 0);
  ASSERT_EQ(run_in(PLATE_PROGRAM, with(london, {"-o", "new.json"}), dir).status, 0);
  EXPECT_EQ(plate_read_file(dir + "/kept.json").rfind("{", 0), 0u);
  EXPECT_EQ(mode_of(dir + "/kept.json"), 0640u);
  // This holds while the program runs under a umask of 022; another umask would give another mode.
  EXPECT_EQ(mode_of(dir + "/new.json"), 0644u);  // 0666 less the umask 022
  EXPECT_EQ(plate_dir_names(dir),
            (std::vector<std::string>{"kept.json", "new.json"}));  // no temporary left
  std::system(("rm -rf " + dir).c_str());
}

TEST(Program, MissingFolderIsReportedWithTheSystemsReason) {
  std::string dir = plate_temp_dir();
  // Two of the formats are tried, and both must end in the same message and status.
  for (const char* file : {"missing/dial.svg", "missing/dial.dxf"}) {
    plate_run run = run_in(PLATE_PROGRAM, with(london, {"-o", file}), dir);
    EXPECT_EQ(run.status, 1) << file;
    // The path is shown as it was typed, not made absolute, and the reason is the system's text
    // for ENOENT.
    EXPECT_EQ(run.err, prefix + "cannot write " + file + ": No such file or directory\n");
  }
  // The missing folder must not be created on the way.
  EXPECT_EQ(plate_dir_names(dir), std::vector<std::string>{});
  std::system(("rm -rf " + dir).c_str());
}

// A folder the user may not write: the earlier file stays as it was, no temporary is left.
TEST(Program, UnwritableFolderLeavesTheOldFileUntouched) {
  // Only root can start a program as another user, and root itself would not be stopped by the
  // folder's permissions. For an ordinary user the test is skipped, not failed.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as uid 65534";
  std::string dir = plate_temp_dir();
  // Others may enter the folder and read it, but only its owner may create or rename files in it.
  // The run must get as far as that refusal, not fail on reaching the folder.
  chmod(dir.c_str(), 0755);
  plate_write_file(dir + "/dial.png", "old");
  // Writing straight into the file would therefore succeed and destroy the old picture. Only a
  // program that prepares the new file beside it and then renames it is stopped by the folder.
  chmod((dir + "/dial.png").c_str(), 0666);  // the file itself is writable; its folder is not
  plate_run run =
      run_in(PLATE_PROGRAM, with(london, {"-o", "dial.png", "--dpi", "30"}), dir, "", true);
  // The options are in order here, so this is the status for a failed write, 1, not the 2 of a
  // refused command line.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, prefix + "cannot write dial.png: Permission denied\n");
  EXPECT_EQ(plate_read_file(dir + "/dial.png"), "old");
  EXPECT_EQ(plate_dir_names(dir), std::vector<std::string>{"dial.png"});
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
