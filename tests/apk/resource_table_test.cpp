/*
 * Checks table parsing, the choice between configurations and the following of references against
 * tables built in memory. Each test fills a TableBuilder, parses its bytes, and resolves an id
 * through a chooser, or looks up the id's entries directly. Where variants compete, each one's
 * string spells out its own configuration, so the resolved text tells which was chosen.
 */
#include "apk/resource_table.h"

#include <gtest/gtest.h>

#include "apk/resource_choice.h"
#include "tests/apk/res_builder.h"

namespace droplet {
namespace {

using test::Int;
using test::Ref;
using test::ResId;
using test::Str;
using test::TableBuilder;

// Turns every outcome into text that a test can compare: "(none)" for no value or one that is not
// a string, "(bad)" for an index the pool cannot supply. An error fails the test but does not stop
// it.
std::string ResolvedString(const ResourceTable& table, ResValue value, const EntryChooser& choose) {
  const Resolved resolved = Resolve(table, value, choose, 32);
  EXPECT_EQ(resolved.error, ApkError::None);
  if (!resolved.value || resolved.value->type != ResValue::String) return "(none)";
  return table.strings.Get(resolved.value->data).value_or("(bad)");
}

TEST(ResourceTableTest, LabelPrefersZhCnThenZhThenTheDefault) {
  struct Case {
    const char* label;
    std::vector<test::TableConfig> configs;
    const char* expected;
  };
  // The order varies on purpose: in the second case zh-TW stands before zh, so taking the first
  // Chinese variant would fail. A night-mode zh-CN loses to plain zh, yet a night-mode default is
  // still used when it is the only one.
  const std::vector<Case> cases = {
      {"all three", {{}, {"zh"}, {"zh", "CN"}, {"zh", "TW"}}, "zh-CN"},
      {"no zh-CN", {{}, {"zh", "TW"}, {"zh"}}, "zh"},
      {"only other locales", {{"fr"}, {}, {"zh", "TW"}}, "default"},
      {"zh-CN in night mode only, beside plain zh", {{"zh"}, {"zh", "CN", 0, 0, true}}, "zh"},
      {"only a night-mode default", {{"", "", 0, 0, true}}, "default"},
      {"neither zh nor a default", {{"fr"}}, "(none)"},
  };
  for (const Case& c : cases) {
    TableBuilder builder;
    for (const test::TableConfig& config : c.configs) {
      const std::string name = config.language.empty() ? "default" : config.language + (config.country.empty() ? "" : "-" + config.country);
      // Each configuration becomes its own type chunk with a single entry 0, so all of them
      // compete for the same id, 0x7f030000.
      builder.Type({test::kStringType, config, {Str(builder.String(name))}});
    }
    const std::string bytes = builder.Bytes();
    const ResourceTableResult parsed = ParseResourceTable(bytes);
    ASSERT_EQ(parsed.error, ApkError::None) << c.label;
    EXPECT_EQ(ResolvedString(parsed.table, Ref(ResId(test::kStringType, 0)), ChineseLocaleChooser()), c.expected)
        << c.label;
  }
}

TEST(ResourceTableTest, DensityChoiceFollowsAndroidsRule) {
  struct Case {
    std::uint16_t screen;
    std::vector<std::uint16_t> densities;
    std::uint16_t expected;
  };
  // An exact match wins. Without one, 480 takes 640 over 160, and 160 takes 240 over 640, the
  // nearer of two larger ones; when all are smaller, the largest is taken. Density 0 beats 240 on
  // a 120 screen, and 0xFFFE beats 240 on 320.
  const std::vector<Case> cases = {
      {480, {160, 240, 320, 480, 640}, 480}, {480, {160, 640}, 640}, {480, {160, 320}, 320},
      {120, {0, 240}, 0},                    {320, {240, 0xFFFE}, 0xFFFE}, {640, {240, 160}, 240},
      {160, {640, 240}, 240},
  };
  for (const Case& c : cases) {
    TableBuilder builder;
    for (std::uint16_t density : c.densities) {
      builder.Type({test::kDrawableType, {"", "", density}, {Str(builder.String(std::to_string(density)))}});
    }
    const std::string bytes = builder.Bytes();
    const ResourceTableResult parsed = ParseResourceTable(bytes);
    ASSERT_EQ(parsed.error, ApkError::None);
    EXPECT_EQ(ResolvedString(parsed.table, Ref(ResId(test::kDrawableType, 0)), DensityChooser(c.screen)),
              std::to_string(c.expected))
        << "screen " << c.screen;
  }
}

TEST(ResourceTableTest, ReferencesAreFollowedToTheirEndAndALoopIsAnError) {
  TableBuilder builder;
  // 0 → 1 → 2 → "end"; 3 → 4 → 3; 5 → a missing entry
  builder.Type({test::kStringType, {}, {Ref(ResId(3, 1)), Ref(ResId(3, 2)), Str(builder.String("end")),
                                        Ref(ResId(3, 4)), Ref(ResId(3, 3)), Ref(ResId(3, 40))}});
  // Integer entry 1 refers to entry 0, so resolving it must end at 7 and not at a reference.
  builder.Type({test::kIntegerType, {}, {Int(7), Ref(ResId(test::kIntegerType, 0))}});
  const std::string bytes = builder.Bytes();
  const ResourceTableResult parsed = ParseResourceTable(bytes);
  ASSERT_EQ(parsed.error, ApkError::None);
  const ResourceTable& table = parsed.table;
  EXPECT_EQ(ResolvedString(table, Ref(ResId(3, 0)), DefaultChooser()), "end");

  const Resolved loop = Resolve(table, Ref(ResId(3, 3)), DefaultChooser(), 32);
  EXPECT_EQ(loop.error, ApkError::BadResources);
  // Entry 5 points at entry 40, which the table does not have. Unlike a loop, this is no error,
  // only an absent value.
  const Resolved missing = Resolve(table, Ref(ResId(3, 5)), DefaultChooser(), 32);
  EXPECT_EQ(missing.error, ApkError::None);
  EXPECT_FALSE(missing.value);
  const Resolved number = Resolve(table, Ref(ResId(test::kIntegerType, 1)), DefaultChooser(), 32);
  ASSERT_TRUE(number.value);
  EXPECT_EQ(number.value->data, 7u);
  // A chain one hop longer than allowed is refused like a loop.
  EXPECT_EQ(Resolve(table, Ref(ResId(3, 0)), DefaultChooser(), 2).error, ApkError::BadResources);
  // Three references are followed, to entries 0, 1 and 2, before the string is reached, so 3 is
  // the smallest limit that succeeds.
  EXPECT_EQ(Resolve(table, Ref(ResId(3, 0)), DefaultChooser(), 3).error, ApkError::None);
}

TEST(ResourceTableTest, AnotherPackagesIdFindsNothing) {
  TableBuilder builder;
  builder.Type({test::kStringType, {}, {Str(builder.String("x"))}});
  const std::string bytes = builder.Bytes(0x7f);
  const ResourceTableResult parsed = ParseResourceTable(bytes);
  ASSERT_EQ(parsed.error, ApkError::None);
  // Same type and entry as the string below, but in package 0x01 instead of 0x7f. The lookup after
  // it shows that the table does hold that entry.
  EXPECT_TRUE(parsed.table.Entries(0x01030000).empty());
  EXPECT_EQ(parsed.table.Entries(ResId(test::kStringType, 0)).size(), 1u);
}

}  // namespace
}  // namespace droplet
