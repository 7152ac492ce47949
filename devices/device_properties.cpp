/*
 * Turns a property listing into names and values: each line is trimmed, cut at its first "]: ["
 * and kept only when its brackets fit.
 */
#include "devices/device_properties.h"

#include "tools/string_rules.h"

namespace droplet {

DeviceProperties ParseDeviceProperties(std::string_view text, CodePage codePage) {
  constexpr std::string_view kBetween = "]: [";
  DeviceProperties properties;
  Tokenizer lines(text, "\n", codePage);
  for (std::string token = lines.Next(); !token.empty(); token = lines.Next()) {
    const std::string line = Trim(token);
    // The shortest line that can pass is "[]: []", 6 bytes.
    if (line.size() < 2 + kBetween.size() || line.front() != '[') continue;
    // The first separator wins: "[a]: [b]: [c]" gives the name "a" and the value "b]: [c".
    const std::ptrdiff_t between = Find(line, kBetween, 1, codePage);
    const auto last = static_cast<std::ptrdiff_t>(line.size()) - 1;
    // The closing bracket must be a character of its own, not the trail byte of one.
    if (between < 1 || Find(line, "]", last, codePage) != last) continue;
    const std::ptrdiff_t valueAt = between + static_cast<std::ptrdiff_t>(kBetween.size());
    if (valueAt > last) continue;
    properties.emplace(Mid(line, 1, between - 1), Mid(line, valueAt, last - valueAt));
  }
  return properties;
}

}  // namespace droplet
