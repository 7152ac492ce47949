/*
 * Edits and reads the default application for a MIME type in the text of a mimeapps.list. Both
 * functions cut the text into lines and follow the group headers, so a key counts only inside the
 * default group. The editing one rewrites the entry where it stands or inserts it, and joins the
 * lines again; reading and writing the file is left to the caller.
 */
#include "association/mime_apps_list.h"

#include <vector>

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::string_view kGroup = "[Default Applications]";

// Each line with its line end, so that unchanged lines are copied byte for byte.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; "a\nb" gives "a\n" and "b".
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string_view LineEnd(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return "\r\n";
  if (!line.empty() && line.back() == '\n') return "\n";
  return "";
}

// The key of a "key=value" line, trimmed; empty for comments, headers and other lines.
std::string KeyOf(const std::string& content) {
  // Expects trimmed content, so that an indented comment or header is recognised by its first
  // character.
  if (content.empty() || content[0] == '#' || content[0] == '[') return "";
  const std::size_t equals = content.find('=');
  return equals == std::string::npos ? "" : Trim(std::string_view(content).substr(0, equals));
}

}  // namespace

std::string WithDefaultApplication(std::string_view text, std::string_view mimeType, std::string_view desktopId) {
  const std::string entry = std::string(mimeType) + "=" + std::string(desktopId) + ";";
  std::vector<std::string> lines = Lines(text);

  // The group may appear more than once; the key is looked for in every copy, the line added to the first.
  bool inGroup = false;
  bool inFirstGroup = false;
  bool groupSeen = false;
  bool entryWritten = false;
  std::size_t insertAt = 0;
  std::vector<std::string> result;
  for (std::string& line : lines) {
    const std::string content = Trim(line);
    if (!content.empty() && content[0] == '[') {
      inGroup = content == kGroup;
      // Must come before groupSeen is updated, or no group would ever count as the first.
      inFirstGroup = inGroup && !groupSeen;
      groupSeen = groupSeen || inGroup;
    } else if (inGroup && KeyOf(content) == mimeType) {
      if (entryWritten) continue;  // a later duplicate would override the entry
      // Replaces the whole value, with any other applications listed in it, but keeps the line's
      // own ending.
      line = entry + std::string(LineEnd(line));
      entryWritten = true;
    }
    result.push_back(std::move(line));
    // Marks the place after the first group's last non-blank line. For header, entry, blank line,
    // next header it stays at 2, so a new entry lands before the blank line.
    if (inFirstGroup && !content.empty()) insertAt = result.size();
  }

  if (!groupSeen) {
    // Ends an unfinished last line and sets a blank line before the new group, unless one is there
    // already.
    if (!result.empty() && LineEnd(result.back()).empty()) result.back() += "\n";
    if (!result.empty() && !Trim(result.back()).empty()) result.emplace_back("\n");
    result.emplace_back(std::string(kGroup) + "\n");
    insertAt = result.size();
  }
  if (!entryWritten) {
    // Without this, an entry added after an unfinished last line would run into it.
    if (insertAt > 0 && LineEnd(result[insertAt - 1]).empty()) result[insertAt - 1] += "\n";
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(insertAt), entry + "\n");
  }

  std::string edited;
  for (const std::string& line : result) edited += line;
  return edited;
}

std::string DefaultApplicationIn(std::string_view text, std::string_view mimeType) {
  bool inGroup = false;
  for (const std::string& line : Lines(text)) {
    const std::string content = Trim(line);
    if (!content.empty() && content[0] == '[') {
      inGroup = content == kGroup;
    } else if (inGroup && KeyOf(content) == mimeType) {
      const std::string value = Trim(std::string_view(content).substr(content.find('=') + 1));
      // Takes the first of the listed applications: "a.desktop;b.desktop;" gives "a.desktop".
      // Without a semicolon, find returns npos and the whole value is kept. The first matching
      // line decides, even when its value is empty.
      return Trim(std::string_view(value).substr(0, value.find(';')));
    }
  }
  return {};
}

}  // namespace droplet
