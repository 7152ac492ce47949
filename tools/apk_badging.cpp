/*
 * Turns the text aapt prints about an APK into an ApkBadging, and API levels into readable Android
 * versions. ParseBadging takes the text line by line, recognises a line by its prefix and lets the
 * helpers extract quoted values, numbers or ABI names. Unknown lines are skipped and absent values
 * keep their defaults. The label is chosen only after the last line, since its candidates may come
 * in any order.
 */
#include "tools/apk_badging.h"

#include <charconv>

#include "tools/string_rules.h"

namespace droplet {
namespace {

// The quoted value after `marker` in `line` (marker included the opening quote); aapt writes a
// quote inside a value as \'.
std::string QuotedAfter(std::string_view line, std::string_view marker, CodePage codePage) {
  const std::ptrdiff_t at = Find(line, marker, 0, codePage);
  if (at < 0) return {};
  std::string value;
  // Whole characters at a time: a double-byte character's trail byte may look like a quote.
  for (std::size_t i = static_cast<std::size_t>(at) + marker.size(); i < line.size();) {
    const std::size_t length = CharLength(codePage, line, i);
    // An escaped quote becomes a plain one, so it\'s yields it's. A backslash before anything else
    // is copied as it stands.
    if (length == 1 && line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\'') {
      value += '\'';
      i += 2;
      continue;
    }
    if (length == 1 && line[i] == '\'') return value;
    value.append(line.substr(i, length));
    i += length;
  }
  return {};  // no closing quote
}

// substr stops at the line's end, so a line shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// An API level: digits only; anything else (a codename, a sign) is not known, 0.
int Number(std::string_view text) {
  int value = 0;
  // from_chars would accept a leading minus, so the first character is checked here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both conditions are needed: "24x" parses as 24 but stops early, and a number too large for int
  // reports an error. Either gives 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The values of "native-code: 'a' 'b'".
void AppendQuotedWords(std::string_view rest, std::vector<std::string>& words) {
  Tokenizer tokens(rest, " \t", CodePage::Utf8);  // ABI names are ASCII
  for (std::string word = tokens.Next(); !word.empty(); word = tokens.Next()) {
    // 'x86' becomes x86, and '' becomes empty and is dropped below. The size check keeps a lone
    // quote from being taken as both ends.
    if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
    if (!word.empty()) words.push_back(word);
  }
}

}  // namespace

ApkBadging ParseBadging(std::string_view text, CodePage codePage) {
  ApkBadging badging;
  std::string chinese, chineseAny, plain, application;
  Tokenizer lines(text, "\n", codePage);
  for (std::string token = lines.Next(); !token.empty(); token = lines.Next()) {
    // Trimmed after the end check, so a line of nothing but spaces does not end the loop.
    const std::string line = Trim(token);
    if (StartsWith(line, "package:")) {
      badging.package = QuotedAfter(line, "name='", codePage);
      badging.versionCode = QuotedAfter(line, "versionCode='", codePage);
      badging.versionName = QuotedAfter(line, "versionName='", codePage);
    } else if (StartsWith(line, "sdkVersion:'")) {
      badging.minSdk = Number(QuotedAfter(line, "sdkVersion:'", codePage));
    } else if (StartsWith(line, "targetSdkVersion:'")) {
      badging.targetSdk = Number(QuotedAfter(line, "targetSdkVersion:'", codePage));
    } else if (StartsWith(line, "application-label-zh-CN:'")) {
      chinese = QuotedAfter(line, ":'", codePage);
    } else if (StartsWith(line, "application-label-zh:'")) {
      chineseAny = QuotedAfter(line, ":'", codePage);
    } else if (StartsWith(line, "application-label:'")) {
      plain = QuotedAfter(line, ":'", codePage);
    } else if (StartsWith(line, "application:")) {
      application = QuotedAfter(line, "label='", codePage);
    } else if (StartsWith(line, "native-code:") || StartsWith(line, "alt-native-code:")) {
      // Both kinds of line add to the same list, whereas a repeated line of another kind replaces
      // the earlier value.
      AppendQuotedWords(std::string_view(line).substr(line.find(':') + 1), badging.abis);
    }
  }
  // In order of preference; the first label with text wins, and with none the label stays empty.
  for (const std::string* label : {&chinese, &chineseAny, &plain, &application}) {
    if (!label->empty()) {
      badging.label = *label;
      break;
    }
  }
  return badging;
}

std::string AndroidVersionName(int apiLevel) {
  // The index is the API level, so entry 24 is "7.0". Entry 0 is a filler; a new level goes at the
  // end, without gaps.
  static const char* const kNames[] = {
      "",     "1.0",   "1.1",   "1.5", "1.6", "2.0", "2.0.1", "2.1", "2.2", "2.3", "2.3.3", "3.0", "3.1",
      "3.2",  "4.0",   "4.0.3", "4.1", "4.2", "4.3", "4.4",   "4.4W", "5.0", "5.1", "6.0", "7.0", "7.1",
      "8.0",  "8.1",   "9",     "10",  "11",  "12",  "12L",   "13",  "14",  "15",  "16",
  };
  // The limit follows the table's size: 36 gives "16", 37 gives an empty name.
  if (apiLevel <= 0 || apiLevel >= static_cast<int>(std::size(kNames))) return {};
  return kNames[apiLevel];
}

std::string AndroidVersionText(int apiLevel) {
  const std::string name = AndroidVersionName(apiLevel);
  const std::string api = "API " + std::to_string(apiLevel);
  return name.empty() ? api : "Android " + name + "（" + api + "）";
}

}  // namespace droplet
