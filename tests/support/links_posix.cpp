/*
 * Makes a symbolic link, records failure as None instead of throwing, and leaves the link in place
 * on destruction.
 */
#include "tests/support/links.h"

namespace droplet::test {

TestLink::TestLink(const std::filesystem::path& link, const std::filesystem::path& target) : link_(link) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  kind_ = error ? LinkKind::None : LinkKind::Native;
}

TestLink::~TestLink() = default;

}  // namespace droplet::test
