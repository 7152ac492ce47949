/*
 * Cuts values out of tool output by searching for the text on either side of them. Searching and
 * cutting go through the string helpers, with positions as signed numbers, where a negative one
 * means not found.
 */
#include "tools/tool_output.h"

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::string_view kPackageMarker = "package: name='";

}  // namespace

std::string ExtractBetween(std::string_view text, std::string_view left, std::string_view right, CodePage codePage) {
  const std::ptrdiff_t leftAt = Find(text, left, 0, codePage);
  if (leftAt < 0) return {};
  const std::ptrdiff_t start = leftAt + static_cast<std::ptrdiff_t>(left.size());
  const std::ptrdiff_t rightAt = Find(text, right, start, codePage);
  if (rightAt < 0) return {};
  return Mid(text, start, rightAt - start);
}

std::optional<std::string> ParsePackageName(std::string_view text, CodePage codePage) {
  const std::ptrdiff_t marker = Find(text, kPackageMarker, 0, codePage);
  if (marker < 0) return std::nullopt;
  const std::ptrdiff_t start = marker + static_cast<std::ptrdiff_t>(kPackageMarker.size());
  const std::ptrdiff_t quote = Find(text, "'", start, codePage);
  // In "package: name='a.b'" the name starts at 15 and the quote is at 18, giving 3 bytes.
  if (quote <= start) return std::nullopt;  // no closing quote, or an empty name
  return Mid(text, start, quote - start);
}

}  // namespace droplet
