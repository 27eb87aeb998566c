// The designer's query read into the options' texts, as the server reads every request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plate/program/options.h"

namespace {

// One row of the table: texts is the whole expected result, so a missing, extra or reordered pair
// fails the comparison.
struct query_case {
  const char* name;
  std::string query;
  std::vector<plate::option_text> texts;
};

TEST(Query, PairsAreSplitAndDecodedInOrder) {
  // "%2B" must come out as '+' while a bare '+' becomes a space, so a decoded plus may not be
  // turned into a space afterwards. The "%00" row gives the length 3 because a plain literal would
  // end at the zero byte, leaving "x".
  const query_case cases[] = {
      {"empty", "", {}},
      {"two pairs", "latitude=51.5&longitude=0.12W",
       {{"latitude", "51.5"}, {"longitude", "0.12W"}}},
      {"a flag with and without '='", "dst&mean-time=", {{"dst", ""}, {"mean-time", ""}}},
      {"a name twice stays twice, in order", "zone=1&zone=2", {{"zone", "1"}, {"zone", "2"}}},
      {"%XX of either case, in names too", "zone=%2B5%3a30&lat%69tude=1",
       {{"zone", "+5:30"}, {"latitude", "1"}}},
      {"'+' is a space", "latitude=+51.5", {{"latitude", " 51.5"}}},
      {"a '%' without two hex digits stays", "a=%zz%4&b=%", {{"a", "%zz%4"}, {"b", "%"}}},
      {"empty pairs are skipped", "&&size=100&", {{"size", "100"}}},
      {"the text runs to the pair's end", "output=a=b.svg", {{"output", "a=b.svg"}}},
      {"an empty name", "=5", {{"", "5"}}},
      {"%00 is a byte like any other", "a=x%00y", {{"a", std::string("x\0y", 3)}}},
  };
  // EXPECT lets the later rows run after a mismatch.
  for (const query_case& c : cases)
    EXPECT_EQ(plate::read_query_texts(c.query), c.texts) << c.name;
}

}  // namespace
