// The plate's words: which language a person's environment or browser asks for, values
// put into a translated pattern (in the translation's own order), and numbers with the
// language's decimal separator.
#include <gtest/gtest.h>

#include "plate/face/words.h"
#include "plate/sky/sun.h"

using namespace plate;

namespace {

TEST(Words, LanguageOfTheEnvironmentOrTheBrowser) {
  struct {
    const char* preferences;
    plate_language language;
  } cases[] = {
      {"fr_FR.UTF-8", LANGUAGE_FR},
      {"de_CH.utf8@euro", LANGUAGE_DE},
      {"pt:es:fr", LANGUAGE_ES},  // LANGUAGE's list: the first the plate has
      {"C.UTF-8", LANGUAGE_EN},
      {"", LANGUAGE_EN},
      {"fr-CH, fr;q=0.9, en;q=0.8, de;q=0.7, *;q=0.5", LANGUAGE_FR},
      {"en-GB;q=0.8,en;q=0.7,it;q=0.95", LANGUAGE_IT},  // Accept-Language: the highest q
      {"pt-BR, es;q=0.4, de;q=0.6", LANGUAGE_DE},
      {"frisian, french", LANGUAGE_EN},  // not codes
  };
  for (const auto& c : cases)
    EXPECT_EQ(preferred_language(c.preferences), c.language) << c.preferences;
}

TEST(Words, ValuesGoIntoThePatternInItsOwnOrder) {
  EXPECT_EQ(say(LANGUAGE_EN, "%s is beyond %s degrees", {"95", "90"}), "95 is beyond 90 degrees");
  EXPECT_EQ(say(LANGUAGE_EN, "%2$s before %1$s, 100%%", {"one", "two"}), "two before one, 100%");
  EXPECT_EQ(say(LANGUAGE_EN, "a lone %s and %s", {"value"}), "a lone value and %s");
  EXPECT_EQ(decimal(LANGUAGE_EN, "51.50"), "51.50");
  for (plate_language l : {LANGUAGE_FR, LANGUAGE_DE, LANGUAGE_IT, LANGUAGE_ES})
    EXPECT_EQ(decimal(l, "-0.12"), "-0,12") << language_code(l);
}

// A value's decimal point, wherever it stands between digits, is the language's; a point
// in a name stays.
TEST(Words, NumbersAmongTheValuesTakeTheLanguagesSeparator) {
  struct {
    plate_language language;
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {LANGUAGE_EN, "%s mm", {"35.5"}, "35.5 mm"},
      {LANGUAGE_FR, "%s mm", {"35.5"}, "35,5 mm"},
      {LANGUAGE_DE, "%1$s at %2$s", {"St. Gallen", "47.42\u00b0 N"}, "St. Gallen at 47,42\u00b0 N"},
      {LANGUAGE_IT, "%s.", {"-0.5"}, "-0,5."},  // the pattern's own point stays
      {LANGUAGE_ES, "%s", {"2026-06-21 15:00"}, "2026-06-21 15:00"},
  };
  for (const auto& c : cases) {
    std::string text = c.values.size() == 1 ? say(c.language, c.pattern, {c.values[0]})
                                            : say(c.language, c.pattern, {c.values[0], c.values[1]});
    EXPECT_EQ(text, c.expected) << language_code(c.language) << " " << c.pattern;
  }
}

// Texts as typed, addresses and paths go in as they are, in every language.
TEST(Words, ValuesAsGivenKeepTheirPoints) {
  for (plate_language l : {LANGUAGE_EN, LANGUAGE_FR, LANGUAGE_DE, LANGUAGE_IT, LANGUAGE_ES})
    EXPECT_EQ(say_as_given(l, "%1$s / %2$s", {"127.0.0.1", "plate-1.5.svg"}),
              "127.0.0.1 / plate-1.5.svg")
        << language_code(l);
}

TEST(Words, DatesAndParagraphsInEnglish) {
  EXPECT_EQ(day_month_words(LANGUAGE_EN, {2026, 6, 21}), "21 Jun");
  EXPECT_EQ(day_month_words(LANGUAGE_EN, {2026, 12, 1}), "1 Dec");
  std::string initials;
  for (int month = 1; month <= 12; ++month) initials += month_initial(LANGUAGE_EN, month);
  EXPECT_EQ(initials, "JFMAMJJASOND");
  EXPECT_EQ(text_lines("one\ntwo"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(text_lines("alone"), (std::vector<std::string>{"alone"}));
}

}  // namespace
