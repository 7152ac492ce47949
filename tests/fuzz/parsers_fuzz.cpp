// Feeds arbitrary bytes to the string rules and parsers and checks what must always hold.
// Input: byte 0 picks the code page (byte 0 % 3) and the readers given the text (byte 0 / 3 % 6),
// byte 1 a cut point, the rest is the text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/require.h"
#include "tests/fuzz/structure_checks.h"
#include "tests/tools/windows_argv_reference.h"
#include "devices/device_listing.h"
#include "devices/device_properties.h"
#include "operations/verdict.h"
#include "tools/apk_badging.h"
#include "tools/code_page.h"
#include "tools/string_rules.h"
#include "tools/tool_output.h"
#include "tools/utf8_chunks.h"
#include "tools/utf8_sequence.h"
#include "tools/windows_command_line.h"

namespace droplet {
namespace {

// Walks whole characters from the start of the text, because a byte alone does not tell whether it
// begins a double-byte character. With a two-byte GBK character at 0, position 1 is stepped over
// (0 to 2) and gives false. `pos` must not lie beyond the end of the text, and the walk ends only
// because CharLength is at least 1.
bool IsBoundary(std::string_view text, std::size_t pos, CodePage codePage) {
  std::size_t boundary = 0;
  while (boundary < pos) boundary += CharLength(codePage, text, boundary);
  return boundary == pos;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
    if (!sequence.whole) return false;
    pos += sequence.length;
  }
  return true;
}

// `cut` only varies the needle and the start of the search. The results are compared with plain
// byte searches and character walks made here.
void CheckStringRules(std::string_view text, std::size_t cut, CodePage codePage) {
  const std::string trimmed = Trim(text);
  Require(text.find(trimmed) != std::string_view::npos);
  Require(trimmed.empty() || (!IsWhitespace(trimmed.front()) && !IsWhitespace(trimmed.back())));

  // Each byte position is tried, also one in the middle of a character, so a length must stay
  // within the text even from a misaligned start.
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const std::size_t length = CharLength(codePage, text, pos);
    Require(length >= 1 && pos + length <= text.size());
  }

  // Taking the needle from the text itself makes hits frequent, and it may begin or end inside a
  // character. The + 1 lets it start at the very end and avoids a division by zero for empty text.
  // With 10 bytes and cut 25, 25 % 11 = 3, so it starts at byte 3.
  const std::string needle = Mid(text, static_cast<std::ptrdiff_t>(cut % (text.size() + 1)), 2);
  const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(cut % 7);
  const std::ptrdiff_t found = Find(text, needle, start, codePage);
  // A hit must also lie on a character boundary: bytes that match from the second half of a GBK
  // character do not count.
  if (found >= 0) {
    Require(found >= start && text.substr(static_cast<std::size_t>(found), needle.size()) == needle);
    Require(IsBoundary(text, static_cast<std::size_t>(found), codePage));
  } else if (static_cast<std::size_t>(start) <= text.size()) {
    // A miss is confirmed by trying each character boundary from `start` on. A start beyond the
    // end of the text, possible since it runs from 0 to 6, is left out of this check.
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(codePage, text, pos)) {
      Require(pos < static_cast<std::size_t>(start) || text.substr(pos, needle.size()) != needle);
    }
  }

  Tokenizer tokenizer(text, "\n |", codePage);
  std::size_t total = 0;
  for (std::string token = tokenizer.Next(); !token.empty(); token = tokenizer.Next()) {
    total += token.size();
    for (std::size_t pos = 0; pos < token.size(); pos += CharLength(codePage, token, pos)) {
      // A GBK trail byte can have the value of '|', so a separator's byte is allowed inside a
      // token when it belongs to a longer character.
      Require(CharLength(codePage, token, pos) > 1 || (token[pos] != '\n' && token[pos] != ' ' && token[pos] != '|'));
    }
  }
  Require(total <= text.size());
}

// A verdict and a badging hold only what the text holds.
void CheckOutcomeParsers(std::string_view text, std::size_t cut, CodePage codePage) {
  // The cut byte doubles as the exit code, 0 to 255.
  const Verdict verdict = JudgeToolOutput(text, ExitStatus{ExitState::Exited, static_cast<int>(cut)}, codePage);
  if (verdict.kind == Verdict::Kind::Success) Require(text.find("Success") != std::string_view::npos);
  // An empty code or detail passes, since an empty string is found in any text.
  Require(text.find(verdict.code) != std::string_view::npos && text.find(verdict.detail) != std::string_view::npos);
  Require((verdict.kind == Verdict::Kind::AdbError) == (verdict.problem != AdbProblem::None));
  // Text that is all ours says nothing of the tool's.
  const ToolInputs ours{{std::string(text)}, std::string(text.substr(0, cut))};
  Require(JudgeToolOutput(text, verdict.exit, codePage, ours).kind == Verdict::Kind::Unknown);

  const ApkBadging badging = ParseBadging(text, codePage);
  if (badging.package.find('\'') == std::string::npos) Require(text.find(badging.package) != std::string_view::npos);
  for (const std::string& abi : badging.abis) Require(!abi.empty() && text.find(abi) != std::string_view::npos);
  Require(badging.minSdk >= 0 && badging.targetSdk >= 0);
}

void CheckParsers(std::string_view text, CodePage codePage) {
  for (const Device& device : ParseDeviceListing(text)) {
    Require(!device.serial.empty() && Trim(device.serial) == device.serial && !device.state.empty() &&
            Trim(device.state) == device.state && device.serial.find_first_of("\t\n") == std::string::npos);
  }
  for (const auto& [name, value] : ParseDeviceProperties(text, codePage)) {
    // The pair is put back into getprop's own form, as in "[a]: [b]", and must occur literally, so
    // neither the name nor the value may be altered on the way.
    Require(!name.empty() && text.find("[" + name + "]: [" + value + "]") != std::string_view::npos);
  }

  const std::string value = ExtractBetween(text, "[", "]", codePage);
  // An empty result is not checked, as it can mean both missing brackets and nothing between them.
  if (!value.empty()) Require(text.find("[" + value + "]") != std::string_view::npos);

  if (const std::optional<std::string> package = ParsePackageName(text, codePage)) {
    Require(!package->empty() && package->find('\'') == std::string::npos);
  }
}

// With UTF-8 as the target page the conversion works as a repair: any bytes must come out well
// formed and without NUL, and a second pass must change nothing.
void CheckConversion(std::string_view text) {
  std::string utf8(text);
  ConvertUtf8ToAnsi(utf8, CodePage::Utf8);
  Require(IsWellFormedUtf8(utf8) && utf8.find('\0') == std::string::npos);
  // Only the text before the first NUL counts: "ab", NUL, "cd" must give "ab".
  const std::string clean(text.substr(0, text.find('\0')));
  if (IsWellFormedUtf8(clean)) Require(utf8 == clean);
  std::string again = utf8;
  ConvertUtf8ToAnsi(again, CodePage::Utf8);
  Require(again == utf8);

  std::string gbk(text);
  ConvertUtf8ToAnsi(gbk, CodePage::Gbk);
  // A character takes no more bytes in GBK than in UTF-8, so the result cannot grow.
  Require(gbk.size() <= clean.size());
}

void CheckChunks(std::string_view text, std::size_t cut) {
  // Three chunks, any of which may be empty. With 10 bytes and cut 4, first is 4 and second is 4 +
  // 6 / 2 = 7, giving chunks of 4, 3 and 3 bytes.
  const std::size_t first = cut % (text.size() + 1);
  const std::size_t second = first + (text.size() - first) / 2;
  Utf8ChunkJoiner joiner;
  std::string joined;
  for (std::string_view chunk : {text.substr(0, first), text.substr(first, second - first), text.substr(second)}) {
    const std::string piece = joiner.Take(chunk);
    // For well-formed text no piece may end inside a character, so the joiner has to hold the
    // start of a divided one until the rest arrives.
    if (IsWellFormedUtf8(text)) Require(IsWellFormedUtf8(piece));
    joined += piece;
  }
  const std::string rest = joiner.Finish();
  // Three bytes are the longest unfinished start of a four-byte UTF-8 character. The next check
  // holds for malformed text too: nothing may be lost or changed.
  Require(rest.size() <= 3);
  Require(joined + rest == text);
}

// What the child receives of an argument: characters that cannot reach it as they are become '?'.
std::string AsReceived(std::string_view argument, CodePage codePage) {
  std::string out;
  for (std::size_t pos = 0; pos < argument.size();) {
    // A byte that cannot pass costs one '?' and one step, so the byte after it is judged afresh as
    // a possible start of a character.
    if (argument[pos] == '\0' || !IsWholeCharacter(codePage, argument, pos)) {
      out += '?';
      ++pos;
    } else {
      const std::size_t length = CharLength(codePage, argument, pos);
      out.append(argument.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

// Byte 1 separates the arguments, so "a", 1, 1, "b" gives "a", an empty argument and "b", and
// empty text gives one empty argument. The built line must parse back to these after the program
// name, which tests quoting and escaping together.
void CheckCommandLine(std::string_view text, CodePage codePage) {
  std::vector<std::string> args;
  std::vector<std::string> expected = {"adb"};
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find('\x01', begin);
    args.emplace_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    expected.push_back(AsReceived(args.back(), codePage));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  Require(test::ParseWindowsCommandLine(BuildWindowsCommandLine("adb", args, codePage), codePage) == expected);
}

}  // namespace
}  // namespace droplet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace droplet;
  if (size < 2) return 0;
  static constexpr CodePage kCodePages[] = {CodePage::Gbk, CodePage::Utf8, CodePage::SingleByte};
  // The two choices from byte 0 are independent: 10 gives 10 % 3 = 1, UTF-8, and 10 / 3 % 6 = 3,
  // the bundle layout check.
  const CodePage codePage = kCodePages[data[0] % 3];
  const std::size_t cut = data[1];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] / 3 % 6) {
    case 0:
      CheckStringRules(text, cut, codePage);
      CheckParsers(text, codePage);
      CheckOutcomeParsers(text, cut, codePage);
      CheckConversion(text);
      CheckChunks(text, cut);
      CheckCommandLine(text, codePage);
      break;
    case 1: fuzz::CheckZipReader(text); break;
    case 2: fuzz::CheckJsonReader(text); break;
    case 3: fuzz::CheckBundleLayout(text); break;
    case 4: fuzz::CheckSplitChooser(text, cut % 2 == 1); break;
    case 5: fuzz::CheckTrackFrames(text, cut); break;
  }
  return 0;
}
