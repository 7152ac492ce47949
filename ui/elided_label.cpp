#include "ui/elided_label.h"

#include <vector>

namespace droplet {
namespace {

constexpr const char* kEllipsis = "…";

// The label's first `kept` characters, half of them from each end (the odd one at the front).
std::string Kept(const std::string& label, const std::vector<std::size_t>& starts, std::size_t kept) {
  const std::size_t front = (kept + 1) / 2;
  const std::size_t back = kept - front;
  const std::size_t count = starts.size();
  const std::size_t frontEnd = front < count ? starts[front] : label.size();
  const std::size_t backStart = back == 0 ? label.size() : starts[count - back];
  return label.substr(0, frontEnd) + kEllipsis + label.substr(backStart);
}

}  // namespace

std::string ElidedInMiddle(const std::string& label, int room, const std::function<int(const std::string&)>& width,
                           CodePage codePage) {
  if (width(label) <= room) return label;
  std::vector<std::size_t> starts;  // where each character begins
  for (std::size_t at = 0; at < label.size(); at += CharLength(codePage, label, at)) starts.push_back(at);
  // The most characters that fit; the text grows with every one kept.
  std::size_t fits = 0;
  std::size_t tooMany = starts.size();
  while (tooMany - fits > 1) {
    const std::size_t kept = fits + (tooMany - fits) / 2;
    (width(Kept(label, starts, kept)) <= room ? fits : tooMany) = kept;
  }
  return Kept(label, starts, fits);
}

}  // namespace droplet
