#include "tools/tool_output.h"

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::string_view kListHeader = "List of devices attached";
constexpr std::string_view kPackageMarker = "package: name='";

}  // namespace

// adb may first print its server's start-up lines ("* daemon not running; starting now at tcp:5037",
// "* daemon started successfully"); the devices are the lines after the header, each
// "serial<TAB>state". Serials may hold blanks or the word "device", so only the TAB separates.
void SplitDeviceList(std::string_view text, std::string_view separators, std::vector<std::string>& serials,
                     std::vector<std::string>& states, CodePage codePage) {
  Tokenizer lines(text, separators, codePage);
  bool afterHeader = false;
  for (std::string line = lines.Next(); !line.empty(); line = lines.Next()) {
    const std::string trimmed = Trim(line);
    if (!afterHeader) {
      if (trimmed == kListHeader) {
        serials.push_back(trimmed);
        states.emplace_back();
        afterHeader = true;
      }
      continue;
    }
    const std::ptrdiff_t tab = Find(trimmed, "\t", 0, codePage);
    if (tab < 0) continue;
    serials.push_back(Trim(Mid(trimmed, 0, tab)));
    states.push_back(Trim(Mid(trimmed, tab + 1, static_cast<std::ptrdiff_t>(trimmed.size()))));
  }
}

std::string ExtractBetween(std::string_view text, std::string_view left, std::string_view right, CodePage codePage) {
  const std::ptrdiff_t leftAt = Find(text, left, 0, codePage);
  if (leftAt < 0) return {};
  const std::ptrdiff_t start = leftAt + static_cast<std::ptrdiff_t>(left.size());
  const std::ptrdiff_t rightAt = Find(text, right, start, codePage);
  if (rightAt < 0) return {};
  return Mid(text, start, rightAt - start);
}

bool ParsePackageName(std::string_view text, std::string& package, CodePage codePage) {
  const std::ptrdiff_t marker = Find(text, kPackageMarker, 0, codePage);
  if (marker < 0) return false;
  const std::ptrdiff_t start = marker + static_cast<std::ptrdiff_t>(kPackageMarker.size());
  const std::ptrdiff_t quote = Find(text, "'", start, codePage);
  if (quote <= start) return false;  // no closing quote, or an empty name
  package = Mid(text, start, quote - start);
  return true;
}

}  // namespace droplet
