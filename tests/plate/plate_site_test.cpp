// The site as people write it: angles in degrees, minutes and seconds with symbols, letters
// or spaces, and a warning when the longitude lies far from the legal meridian (most often
// a west longitude given without its sign).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plate_support.h"

using namespace plate;

namespace {

// London's site with one option's text in place of its own.
std::vector<option_text> london_with(const std::string& name, const std::string& text) {
  std::vector<option_text> texts = {{"latitude", "51.5"}, {"longitude", "-0.12"}, {"zone", "0"}};
  for (auto& [option, value] : texts)
    if (option == name) value = text;
  if (name == "meridian") texts.back() = {name, text};
  return texts;
}

double angle_read(const std::string& name, const plate_options& o) {
  return name == "latitude" ? o.latitude_deg : name == "longitude" ? o.longitude_deg
                                                                   : o.meridian_deg;
}

TEST(Site, AnglesAreReadAsAlmanacsAndDialMakersWriteThem) {
  struct {
    const char* option;
    const char* text;
    double degrees;
  } cases[] = {
      {"latitude", "51.5", 51.5},
      {"latitude", "-33.92", -33.92},
      {"latitude", "51.5N", 51.5},
      {"latitude", "33.92s", -33.92},
      {"latitude", "51\u00b030'N", 51.5},
      {"latitude", "51\u00b030'15\"N", 51 + 30 / 60.0 + 15 / 3600.0},
      {"latitude", "51 30 15 N", 51 + 30 / 60.0 + 15 / 3600.0},
      {"latitude", "51d30m15sN", 51 + 30 / 60.0 + 15 / 3600.0},
      {"latitude", "51d30m15s", 51 + 30 / 60.0 + 15 / 3600.0},  // s after minutes: seconds
      {"latitude", "51D 30M 15s S", -(51 + 30 / 60.0 + 15 / 3600.0)},
      {"latitude", "33\u00b052\u2032S", -(33 + 52 / 60.0)},  // the prime, as typeset
      {"latitude", "33\u00b052'10''S", -(33 + 52 / 60.0 + 10 / 3600.0)},
      {"latitude", "51\u00ba 30.5' N", 51 + 30.5 / 60.0},  // the ordinal sign for degrees
      {"latitude", "51\u00b030", 51.5},                    // the last mark left off
      {"latitude", "N 51 30", 51.5},
      {"latitude", "  51.5  ", 51.5},
      {"longitude", "0\u00b07'W", -7 / 60.0},
      {"longitude", "-0\u00b07'", -7 / 60.0},
      {"longitude", "0.12w", -0.12},
      {"longitude", "151\u00b012'E", 151.2},
      {"longitude", "151 12 36 E", 151.21},
      {"longitude", "W 0 7", -7 / 60.0},
      {"meridian", "75\u00b0W", -75},
  };
  for (const auto& c : cases) {
    options_result read = read_plate_options(london_with(c.option, c.text));
    ASSERT_EQ(read.error, "") << c.text;
    EXPECT_NEAR(angle_read(c.option, read.options), c.degrees, 1e-9) << c.option << " " << c.text;
  }
}

TEST(Site, MalformedAnglesAreRefusedNamingTheOption) {
  struct {
    const char* option;
    const char* text;
    const char* message;  // a part of it
  } cases[] = {
      {"latitude", "61\u00b075'N", "75 minutes"},
      {"latitude", "51\u00b060'", "60 minutes"},
      {"latitude", "51\u00b030'75\"", "75 seconds"},
      {"latitude", "91\u00b0N", "91 is beyond 90 degrees"},
      {"latitude", "89\u00b060'N", "60 minutes"},
      {"latitude", "90\u00b00'1\"S", "beyond 90 degrees"},
      {"longitude", "181\u00b0W", "181 is beyond 180 degrees"},
      {"latitude", "51\u00b030'E", "the letter is N or S, not E"},
      {"longitude", "0\u00b07'N", "the letter is E or W, not N"},
      {"latitude", "-51\u00b0N", "both a sign and a letter"},
      {"latitude", "51.5\u00b030'", "not an angle"},  // decimals before the minutes
      {"latitude", "51 30 15 10", "not an angle"},
      {"latitude", "51 30'", "not an angle"},  // a mark after a number without one
      {"latitude", "\u00b030'", "not an angle"},
      {"latitude", "N51S", "not an angle"},
      {"latitude", "51\u00b0\u00b0", "not an angle"},
      {"latitude", "N", "not an angle"},
      {"latitude", "", "not an angle"},
  };
  for (const auto& c : cases) {
    options_result read = read_plate_options(london_with(c.option, c.text));
    EXPECT_EQ(read.error.rfind(std::string("--") + c.option + ": ", 0), 0u)
        << c.text << ": " << read.error;
    EXPECT_NE(read.error.find(c.message), std::string::npos) << c.text << ": " << read.error;
  }
}

// A warning, and the plate still drawn, when the longitude lies more than 45 degrees from
// the legal meridian or on the other side of Greenwich from a meridian more than 30 degrees
// from it; none for a site far from its meridian on the meridian's side within 45.
TEST(Site, ALongitudeFarFromTheLegalMeridianIsWarnedOf) {
  struct {
    const char* what;
    std::vector<option_text> texts;
    const char* warning;  // a part of it, or nullptr for none
  } cases[] = {
      {"New York with the sign slipped",
       {{"latitude", "40.7"}, {"longitude", "74"}, {"tz", "America/New_York"}},
       "--longitude 74: 74\u00b0 E lies 149\u00b0 from the legal meridian 75\u00b0 W of "
       "America/New_York, so noon falls far from 12 on the dial; a site west of Greenwich is "
       "--longitude -74 (or 74\u00b0 W)"},
      {"New York", {{"latitude", "40.7"}, {"longitude", "-74"}, {"tz", "America/New_York"}},
       nullptr},
      {"Kashgar on Beijing's time, 44 degrees away",
       {{"latitude", "39.47"}, {"longitude", "75.99"}, {"tz", "Asia/Shanghai"}}, nullptr},
      {"60 degrees east of Greenwich's meridian",
       {{"latitude", "51.5"}, {"longitude", "60"}, {"zone", "0"}},
       "--longitude 60: 60\u00b0 E lies 60\u00b0 from the legal meridian 0\u00b0 E of --zone 0"},
      {"Sydney with the sign slipped",
       {{"latitude", "33.87S"}, {"longitude", "-151.21"}, {"zone", "+10"}}, "--longitude 151.21"},
      {"Sydney's meridian typed west",
       {{"latitude", "33.87S"}, {"longitude", "151.21E"}, {"meridian", "150W"}},
       "of --meridian"},
      {"a sign slip close to Greenwich: 20 degrees",
       {{"latitude", "40"}, {"longitude", "10"}, {"zone", "-1"}}, nullptr},
      // Across the date line the legal meridian lies beyond 180 degrees.
      {"Apia", {{"latitude", "13.83S"}, {"longitude", "171.76W"}, {"tz", "Pacific/Apia"}},
       nullptr},
      {"Kiritimati", {{"latitude", "1.87"}, {"longitude", "157.4W"}, {"zone", "+14"}}, nullptr},
      {"a place on another zone",
       {{"place", "Paris, France"}, {"zone", "-5"}},
       "--place 'Paris, France': its longitude 2.3488\u00b0 E lies 77\u00b0"},
  };
  for (const auto& c : cases) {
    options_result read = read_plate_options(c.texts);
    ASSERT_EQ(read.error, "") << c.what;
    std::string warnings;
    for (const std::string& w : read.options.warnings) warnings += w + "\n";
    if (c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.what << ":\n" << warnings;
    else
      EXPECT_EQ(warnings.find("legal meridian"), std::string::npos) << c.what << ":\n" << warnings;
  }
}

}  // namespace
