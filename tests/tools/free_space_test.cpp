// The free space of a folder's disk, as the unpacking of bundles checks it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_tools.h"
#include "tools/free_space.h"

namespace droplet::test {
namespace {

TEST(FreeSpaceTest, OfAFolderAsTheSystemTellsItAndNoneForAMissingOne) {
  TempDir temp;
  const std::optional<std::uint64_t> free = FreeSpaceOf(temp.Path());
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  // Other programs write meanwhile: the two readings agree within a margin.
  const std::uint64_t system = std::filesystem::space(temp.Path()).available;
  const std::uint64_t apart = *free > system ? *free - system : system - *free;
  EXPECT_LT(apart, 1ull << 30) << *free << " against " << system;
  EXPECT_FALSE(FreeSpaceOf(temp.Path() + "/missing"));
}

}  // namespace
}  // namespace droplet::test
