#pragma once
// Links that a test puts where a removal must not follow them.
#include <filesystem>

namespace droplet::test {

enum class LinkKind {
  None,  // none could be made
  // A symbolic link or junction of the system's own, which the Windows API removes as a link.
  Native,
  // Under Wine 8, which makes neither symbolic links nor junctions, a Unix symbolic link: Wine shows
  // one to a folder as a reparse point but cannot remove it through the Windows API.
  WineUnixLink,
};

// A link at `link` to the existing folder or file `target`, for one scope: a Unix link that Wine
// could not remove is removed when it goes.
class TestLink {
 public:
  TestLink(const std::filesystem::path& link, const std::filesystem::path& target);
  ~TestLink();
  TestLink(const TestLink&) = delete;
  TestLink& operator=(const TestLink&) = delete;
  LinkKind Kind() const { return kind_; }

 private:
  std::filesystem::path link_;
  LinkKind kind_;
};

}  // namespace droplet::test
