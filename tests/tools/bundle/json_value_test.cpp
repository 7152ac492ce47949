/*
 * Checks ParseJson at two edges, the spelling of numbers and the depth of nesting, by whether it
 * yields a value.
 */
#include "tools/bundle/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace droplet {
namespace {

TEST(JsonValueTest, NumbersAsTheGrammarHasThem) {
  for (const char* number : {"0", "-0", "7", "-12", "3.25", "1e5", "1E+5", "2.5e-3", "-0.0E0"}) {
    const auto value = ParseJson(number);
    ASSERT_TRUE(value) << number;
    EXPECT_EQ(value->type, JsonValue::Type::Number) << number;
    // The value keeps the number's spelling: "1E+5" is not rewritten as 100000.
    EXPECT_EQ(value->text, number);
  }
  // A valid start is not enough: "1.2.3" begins with 1.2, yet the rest makes the whole text fail.
  for (const char* bad : {"e", "-", "+1", "01", "1.", ".5", "1e", "1e+", "1.2.3", "--1", "1-2", "0x10", "[1e]"}) {
    EXPECT_FALSE(ParseJson(bad)) << bad;
  }
}

TEST(JsonValueTest, NestingUpToTheBound) {
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  EXPECT_TRUE(ParseJson(nested(kJsonMaxDepth + 1)));  // the document itself is at depth 0
  EXPECT_FALSE(ParseJson(nested(kJsonMaxDepth + 2)));
  const auto objects = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"a\":";
    return text + "1" + std::string(levels, '}');
  };
  // One level fewer than for the arrays, because the innermost 1 is a value too: inside n objects
  // it sits at depth n, where the empty array of n + 1 brackets sits.
  EXPECT_TRUE(ParseJson(objects(kJsonMaxDepth)));
  EXPECT_FALSE(ParseJson(objects(kJsonMaxDepth + 1)));
}

}  // namespace
}  // namespace droplet
