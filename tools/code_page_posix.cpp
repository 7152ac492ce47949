#include <iconv.h>

#include <cerrno>

#include "tools/code_page.h"
#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

// What a code page puts for a character it lacks; '?' is also code page 936's default character.
constexpr char kDefaultChar = '?';

class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (IsOpen()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

// Runs `converter` over `input` into a text of `initialSize` bytes, grown as needed; where a
// sequence cannot be converted (EILSEQ, EINVAL), `replacement` is written and `skip(rest)` input
// bytes are passed over.
template <typename Skip>
std::string Convert(Iconv& converter, std::string_view input, std::size_t initialSize, std::string_view replacement,
                    Skip skip) {
  std::string out(initialSize, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t written = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + written;
    std::size_t outLeft = out.size() - written;
    const std::size_t result = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
    written = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG || out.size() - written < replacement.size()) {
      out.resize(out.size() * 2);
      continue;
    }
    out.replace(written, replacement.size(), replacement);
    written += replacement.size();
    const std::size_t skipped = skip(std::string_view(in, inLeft));
    in += skipped;
    inLeft -= skipped;
  }
  out.resize(written);
  return out;
}

// Encodes well-formed UTF-8 with iconv; every character the target lacks becomes kDefaultChar.
std::string Encode(std::string_view utf8, const char* target) {
  std::string out;
  Iconv converter(target, "UTF-8");
  if (!converter.IsOpen()) {  // no such converter here: keep ASCII, which every code page has
    for (std::size_t pos = 0; pos < utf8.size(); pos += utf8::ScanSequence(utf8, pos).length) {
      const char c = utf8[pos];
      out += static_cast<unsigned char>(c) < 0x80 ? c : kDefaultChar;
    }
    return out;
  }
  return Convert(converter, utf8, utf8.size() + 16, std::string_view(&kDefaultChar, 1),
                 [](std::string_view rest) { return utf8::ScanSequence(rest, 0).length; });
}

// Latin-1 in place of a single-byte code page, which Linux does not have.
std::string EncodeSingleByte(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const std::size_t length = utf8::ScanSequence(utf8, pos).length;
    if (lead < 0x80) {
      out += static_cast<char>(lead);
    } else if (length == 2 && lead <= 0xC3) {
      out += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[pos + 1]) & 0x3F));
    } else {
      out += kDefaultChar;
    }
    pos += length;
  }
  return out;
}

// GBK decoded with iconv; a byte that begins no character becomes U+FFFD and is skipped.
std::string DecodeGbk(std::string_view gbk) {
  std::string out;
  Iconv converter("UTF-8", "GBK");
  if (!converter.IsOpen()) {
    utf8::AppendWellFormed(gbk, out);  // ASCII stays; the rest shows as U+FFFD
    return out;
  }
  return Convert(converter, gbk, gbk.size() * 2 + 16, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string DecodeSingleByte(std::string_view latin1) {
  std::string out;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace

CodePage SystemCodePage() { return CodePage::Utf8; }

void ConvertUtf8ToAnsi(std::string& text, CodePage target) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  std::string wellFormed;
  wellFormed.reserve(text.size());
  utf8::AppendWellFormed(text, wellFormed);
  switch (target) {
    case CodePage::Utf8:
      text = std::move(wellFormed);
      return;
    case CodePage::Gbk:
      text = Encode(wellFormed, "GBK");
      return;
    case CodePage::SingleByte:
      text = EncodeSingleByte(wellFormed);
      return;
  }
}

std::string Utf8FromAnsi(std::string_view text, CodePage source) {
  switch (source) {
    case CodePage::Gbk:
      return DecodeGbk(text);
    case CodePage::SingleByte:
      return DecodeSingleByte(text);
    case CodePage::Utf8:
      break;
  }
  std::string out;
  utf8::AppendWellFormed(text, out);
  return out;
}

}  // namespace droplet
