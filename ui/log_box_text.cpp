#include "ui/log_box_text.h"

#include "ui/dialog_texts.h"

namespace droplet {
namespace {

// The first character boundary at or after `pos`. A line feed is never part of a double-byte
// character, so the walk starts after the last one before `pos`.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t pos, CodePage codePage) {
  const std::size_t lineFeed = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  std::size_t boundary = lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
  while (boundary < pos) boundary += CharLength(codePage, text, boundary);
  return boundary;
}

// Where the shown beginning ends and the shown end begins: at a line's start when one is near,
// otherwise at a character boundary.
constexpr std::size_t kNear = 1024;

std::size_t HeadEnd(std::string_view text, CodePage codePage) {
  const std::size_t at = kLogBoxBytes / 2;
  const std::size_t lineFeed = text.rfind('\n', at - 1);
  if (lineFeed != std::string_view::npos && lineFeed + 1 + kNear >= at) return lineFeed + 1;
  return BoundaryAtOrAfter(text, at, codePage);
}

std::size_t TailBegin(std::string_view text, CodePage codePage) {
  const std::size_t at = text.size() - kLogBoxBytes / 2;
  const std::size_t lineFeed = text.find('\n', at == 0 ? 0 : at - 1);
  if (lineFeed != std::string_view::npos && lineFeed + 1 <= at + kNear) return lineFeed + 1;
  return BoundaryAtOrAfter(text, at, codePage);
}

// Appends `text` with every line longer than kLogBoxLineBytes broken at character boundaries.
void AppendBrokenLines(std::string_view text, CodePage codePage, std::string& out) {
  std::size_t column = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = CharLength(codePage, text, pos);
    if (text[pos] == '\n') {
      column = 0;
    } else if (column + length > kLogBoxLineBytes) {
      out += '\n';
      column = 0;
    }
    if (text[pos] != '\n') column += length;
    out.append(text.substr(pos, length));
    pos += length;
  }
}

}  // namespace

std::string LogBoxText(std::string_view text, CodePage codePage, const SaveWholeOutput& save) {
  std::string out;
  if (text.size() <= kLogBoxBytes) {
    AppendBrokenLines(text, codePage, out);
    return out;
  }
  const std::size_t headEnd = HeadEnd(text, codePage);
  const std::size_t tailBegin = TailBegin(text, codePage);
  const std::optional<std::string> file = save(text);
  AppendBrokenLines(text.substr(0, headEnd), codePage, out);
  if (!out.empty() && out.back() != '\n') out += '\n';
  out += OmittedOutputText(tailBegin - headEnd, file ? &*file : nullptr) + "\n";
  AppendBrokenLines(text.substr(tailBegin), codePage, out);
  return out;
}

}  // namespace droplet
