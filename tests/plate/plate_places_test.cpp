// Places by name from libgeonames and legal time by zone name from the machine's zone
// files: the cities' coordinates against published ones, and each zone's year against the
// dates its law sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plate/sky/places.h"
#include "plate/sky/zones.h"

using namespace plate;

namespace {

// The order find_places promises: the cities with a name that is the whole of the text's
// name first, then those whose English name it begins, then those with another name it
// begins; each group the most populous first.
void expect_whole_names_first(const std::string& text, const std::vector<place>& found) {
  std::string wanted = fold_name(text.substr(0, text.find(',')));
  auto group = [&](const place& p) {
    if (fold_name(p.name) == wanted || fold_name(p.matched_name) == wanted) return 0;
    return p.matched_name.empty() ? 1 : 2;
  };
  for (std::size_t i = 1; i < found.size(); ++i) {
    const place &before = found[i - 1], &p = found[i];
    EXPECT_LE(group(before), group(p)) << text << ": " << p.name << " at " << i;
    if (group(p) == group(before)) {
      EXPECT_LE(p.population, before.population) << text << ": " << p.name << " at " << i;
    }
  }
}

// Coordinates as the cities' articles in Wikipedia give them (London's Charing Cross,
// Sydney's GPO, Tromsø's centre, Paris's Notre-Dame); NAN where only the name and country
// are the point.
TEST(Places, FindTheMostPopulousCityOfTheName) {
  struct {
    const char* text;
    const char* name;
    const char* country;
    double latitude_deg, longitude_deg;
    const char* zone;
  } cases[] = {
      {"London", "London", "United Kingdom", 51.5072, -0.1275, "Europe/London"},
      {"sydney", "Sydney", "Australia", -33.8688, 151.2093, "Australia/Sydney"},
      {"Tromso", "Troms\u00f8", "Norway", 69.6492, 18.9553, "Europe/Oslo"},
      {"Paris, France", "Paris", "France", 48.8566, 2.3522, "Europe/Paris"},
      {"London, CA", "London", "Canada", NAN, NAN, "America/Toronto"},
      {"london ,  canada", "London", "Canada", NAN, NAN, "America/Toronto"},
      {"London, UK", "London", "United Kingdom", NAN, NAN, "Europe/London"},
      {"Santiago, Spain", "Santiago de Compostela", "Spain", NAN, NAN, "Europe/Madrid"},
      {"Lond", "London", "United Kingdom", 51.5072, -0.1275, "Europe/London"},
  };
  for (const auto& c : cases) {
    std::vector<place> found = find_places(c.text, 3).places;
    ASSERT_FALSE(found.empty()) << c.text;
    const place& p = found.front();
    EXPECT_EQ(p.name, c.name) << c.text;
    EXPECT_EQ(p.country, c.country) << c.text;
    if (!std::isnan(c.latitude_deg)) {
      EXPECT_NEAR(p.latitude_deg, c.latitude_deg, 0.01) << c.text;
      EXPECT_NEAR(p.longitude_deg, c.longitude_deg, 0.01) << c.text;
    }
    EXPECT_EQ(p.time_zone, c.zone) << c.text;
    expect_whole_names_first(c.text, found);
  }
}

// A city as people write it at home: its name in its own language or another, with or
// without its accents; the whole name before names that begin with it (Roma is Rome, not
// La Romana; Wien Vienna, not Wiener Neustadt).
TEST(Places, FindACityByItsWholeNameInAnyLanguageFirst) {
  struct {
    const char* text;
    const char* name;
    const char* country_code;
    const char* matched_name;  // shown beside the English name
  } cases[] = {
      {"Roma", "Rome", "IT", "Roma"},
      {"Roma, Italy", "Rome", "IT", "Roma"},
      {"Rome", "Rome", "IT", ""},
      {"Wien", "Vienna", "AT", "Wien"},
      {"Vienna", "Vienna", "AT", ""},
      {"M\u00fcnchen", "Munich", "DE", "M\u00fcnchen"},
      {"Munich", "Munich", "DE", ""},
      {"Z\u00fcrich", "Zurich", "CH", ""},
      {"Zurich", "Zurich", "CH", ""},
      {"K\u00f6ln", "Cologne", "DE", "K\u00f6ln"},
      {"Koln", "Cologne", "DE", "K\u00f6ln"},
      {"Praha", "Prague", "CZ", "Praha"},
      {"Lisboa", "Lisbon", "PT", "Lisboa"},
      {"Warszawa", "Warsaw", "PL", "Warszawa"},
      {"Gen\u00e8ve", "Geneva", "CH", "Gen\u00e8ve"},
      {"Bruxelles", "Brussels", "BE", "Bruxelles"},
      {"Moskva", "Moscow", "RU", "Moskva"},
      {"\u041c\u043e\u0441\u043a\u0432\u0430", "Moscow", "RU",
       "\u041c\u043e\u0441\u043a\u0432\u0430"},
      {"Paris", "Paris", "FR", ""},
      {"Sydney", "Sydney", "AU", ""},
      {"London", "London", "GB", ""},
      {"York", "York", "GB", ""},  // not New York, which is larger
      {"Wien, \u00d6sterreich", "Vienna", "AT", "Wien"},
      {"M\u00fcnch", "Munich", "DE", "M\u00fcnchen"},
      {"San", "San", "ML", ""},  // before Shanghai, which is \u015eanxay in Azerbaijani
      {"Sant", "Santiago", "CL", ""},
  };
  for (const auto& c : cases) {
    place_matches found = find_places(c.text, 1);
    ASSERT_EQ(found.places.size(), 1u) << c.text;
    const place& p = found.places.front();
    EXPECT_EQ(p.name, c.name) << c.text;
    EXPECT_EQ(p.country_code, c.country_code) << c.text;
    EXPECT_EQ(p.matched_name, c.matched_name) << c.text;
  }
}

TEST(Places, OthersOfTheNameComeAfterAndTheLimitHolds) {
  place_matches london = find_places("London", 50);
  ASSERT_GE(london.places.size(), 3u);
  EXPECT_EQ(london.count, london.places.size());
  bool canada = false;
  for (const place& p : london.places)
    canada = canada || (p.name == "London" && p.country_code == "CA");
  EXPECT_TRUE(canada);
  place_matches two = find_places("London", 2);
  EXPECT_EQ(two.places.size(), 2u);
  EXPECT_EQ(two.count, london.count);
  EXPECT_EQ(find_places("S", 10).places.size(), 10u);
  EXPECT_GT(find_places("S", 10).count, 1000u);
  for (const char* text : {"Roma", "Wien", "London", "Frankfurt", "San", "Mosk", "K\u00f6l"})
    expect_whole_names_first(text, find_places(text, 50).places);
}

// The notes name the city in the plate's language as the library's catalogs write it.
TEST(Places, NamedInALanguageByTheCatalogs) {
  struct {
    const char* text;
    const char* language;
    const char* name;
    const char* country;
  } cases[] = {
      {"Munich", "de", "M\u00fcnchen", "Deutschland"},
      {"Lyon, France", "it", "Lione", "Francia"},
      {"Geneva", "fr", "Gen\u00e8ve", "Suisse"},
      {"London, GB", "es", "Londres", "Reino Unido"},
      {"Munich", "en", "Munich", "Germany"},
      {"Munich", "../de", "Munich", "Germany"},  // not a language: as found
  };
  for (const auto& c : cases) {
    std::vector<place> found = find_places(c.text, 1).places;
    ASSERT_EQ(found.size(), 1u) << c.text;
    place named = place_in_language(found[0], c.language);
    EXPECT_EQ(named.name, c.name) << c.text << " in " << c.language;
    EXPECT_EQ(named.country, c.country) << c.text << " in " << c.language;
    EXPECT_EQ(named.latitude_deg, found[0].latitude_deg);
  }
}

TEST(Places, NothingMatchesAnUnknownNameOrCountry) {
  for (const char* text : {"Xyzzyville", "", " , France", "Paris, Xyzzy", "Paris, ZZ", "-"}) {
    place_matches found = find_places(text, 5);
    EXPECT_TRUE(found.places.empty()) << "'" << text << "'";
    EXPECT_EQ(found.count, 0u) << "'" << text << "'";
  }
}

TEST(Places, NamesFoldCaseAccentsAndPunctuation) {
  struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Z\u00fcrich", "zurich"},
      {"Zu\u0308rich", "zurich"},  // the accent typed as a combining mark
      {"TROMS\u00d8", "tromso"},
      {"Saint-\u00c9tienne", "saint etienne"},
      {"  S\u00e3o   Paulo ", "sao paulo"},
      {"Stra\u00dfe", "strasse"},
      {"\u0141\u00f3d\u017a", "lodz"},
      {"\u00c6r\u00f8sk\u00f8bing", "aeroskobing"},
      {"St. John's", "st john s"},
      {"\u041c\u041e\u0421\u041a\u0412\u0410", "\u043c\u043e\u0441\u043a\u0432\u0430"},
      {"\u6771\u4eac", "\u6771\u4eac"},
      {"", ""},
      {" - ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_name(c.text), c.folded) << c.text;
}

calendar_date day(int year, int month, int d) { return {year, month, d}; }

std::string text_of(calendar_date d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// The dates the zones' laws set: in Europe the last Sundays of March and October (EU
// directive 2000/84/EC); New South Wales the first Sundays of April and October; Chile the
// first Sundays of April and September; Lord Howe Island half an hour.
TEST(Zones, GiveTheYearsStandardOffsetAndSummerTime) {
  struct expected_period {
    calendar_date from, to;
    double offset_hours;
  };
  struct {
    const char* zone;
    int year;
    double standard_hours;
    std::vector<expected_period> summer;
  } cases[] = {
      {"Europe/London", 2026, 0, {{day(2026, 3, 29), day(2026, 10, 25), 1}}},
      {"Australia/Sydney",
       2026,
       10,
       {{day(2026, 1, 1), day(2026, 4, 5), 1}, {day(2026, 10, 4), day(2026, 12, 31), 1}}},
      {"America/Phoenix", 2026, -7, {}},
      {"Asia/Kathmandu", 2026, 5.75, {}},
      {"Australia/Lord_Howe",
       2026,
       10.5,
       {{day(2026, 1, 1), day(2026, 4, 5), 0.5}, {day(2026, 10, 4), day(2026, 12, 31), 0.5}}},
      {"America/Santiago",
       2026,
       -4,
       {{day(2026, 1, 1), day(2026, 4, 5), 1}, {day(2026, 9, 6), day(2026, 12, 31), 1}}},
      // Ireland's law makes the summer's time standard; it reads as London's does.
      {"Europe/Dublin", 2026, 0, {{day(2026, 3, 29), day(2026, 10, 25), 1}}},
      {"Europe/London", 1950, 0, {{day(1950, 4, 16), day(1950, 10, 22), 1}}},
      // After 2037 the zone file's closing rule: the last Sundays of 2060.
      {"Europe/London", 2060, 0, {{day(2060, 3, 28), day(2060, 10, 31), 1}}},
      {"Australia/Sydney",
       2100,
       10,
       {{day(2100, 1, 1), day(2100, 4, 4), 1}, {day(2100, 10, 3), day(2100, 12, 31), 1}}},
  };
  for (const auto& c : cases) {
    std::string where = std::string(c.zone) + " " + std::to_string(c.year);
    zone_year z = zone_year_of(c.zone, c.year);
    ASSERT_TRUE(z.exists) << where;
    EXPECT_EQ(z.standard_offset_hours, c.standard_hours) << where;
    ASSERT_EQ(z.summer.size(), c.summer.size()) << where;
    for (std::size_t i = 0; i < z.summer.size(); ++i) {
      const summer_period& p = z.summer[i];
      EXPECT_EQ(text_of(p.from), text_of(c.summer[i].from)) << where;
      EXPECT_EQ(text_of(p.to), text_of(c.summer[i].to)) << where;
      EXPECT_EQ(p.offset_hours, c.summer[i].offset_hours) << where;
      EXPECT_EQ(p.begins_before_year, p.from.month == 1 && p.from.day == 1) << where;
      EXPECT_EQ(p.ends_after_year, p.to.month == 12 && p.to.day == 31) << where;
    }
  }
  EXPECT_FALSE(zone_year_of("Mars/Olympus_Mons", 2026).exists);
  EXPECT_FALSE(zone_year_of("", 2026).exists);
}

// The clocks change in the small hours: the day of the change forward is summer time, the
// day of the change back standard time; a year that ends in summer time ends with it.
TEST(Zones, SummerHoursByDayFollowTheChanges) {
  struct {
    const char* zone;
    calendar_date date;
    double hours;
  } cases[] = {
      {"Europe/London", day(2026, 3, 28), 0},     {"Europe/London", day(2026, 3, 29), 1},
      {"Europe/London", day(2026, 10, 24), 1},    {"Europe/London", day(2026, 10, 25), 0},
      {"Australia/Sydney", day(2026, 1, 1), 1},   {"Australia/Sydney", day(2026, 4, 4), 1},
      {"Australia/Sydney", day(2026, 4, 5), 0},   {"Australia/Sydney", day(2026, 10, 3), 0},
      {"Australia/Sydney", day(2026, 10, 4), 1},  {"Australia/Sydney", day(2026, 12, 31), 1},
      {"Australia/Lord_Howe", day(2026, 7, 1), 0}, {"Australia/Lord_Howe", day(2026, 12, 1), 0.5},
  };
  for (const auto& c : cases) {
    zone_year z = zone_year_of(c.zone, 2026);
    std::vector<double> hours = summer_hours_by_day(z.summer, 2026);
    ASSERT_EQ(hours.size(), 365u);
    int index = static_cast<int>(modified_julian_date(c.date) - modified_julian_date(day(2026, 1, 1)));
    EXPECT_EQ(hours[static_cast<std::size_t>(index)], c.hours) << c.zone << " " << text_of(c.date);
  }
  EXPECT_EQ(summer_hours_by_day({}, 2028).size(), 366u);
}

}  // namespace
