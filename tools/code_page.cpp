/*
 * Looks only at the bytes from `pos` on, so a caller has to step from one character start to the
 * next: inside a GBK pair, the trail byte could pass for a lead byte.
 */
#include "tools/code_page.h"

#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

}  // namespace

std::size_t CharLength(CodePage codePage, std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  switch (codePage) {
    case CodePage::Gbk:
      // A plain byte is whole too, so the lead byte test is needed as well: 0x81 0x40 gives 2, 'A'
      // gives 1, and 0x81 before a quote (0x22) gives 1.
      return IsWholeCharacter(codePage, text, pos) && IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
    case CodePage::Utf8: {
      const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
      return sequence.whole ? sequence.length : 1;
    }
    case CodePage::SingleByte:
      break;
  }
  return 1;
}

bool IsWholeCharacter(CodePage codePage, std::string_view text, std::size_t pos) {
  switch (codePage) {
    case CodePage::Gbk:
      return !IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ||
             (pos + 1 < text.size() && IsGbkTrailByte(static_cast<unsigned char>(text[pos + 1])));
    case CodePage::Utf8:
      return utf8::ScanSequence(text, pos).whole;
    case CodePage::SingleByte:
      break;
  }
  return true;
}

}  // namespace droplet
