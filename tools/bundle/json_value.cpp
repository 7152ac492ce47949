/*
 * Reads JSON by recursive descent into a tree of JsonValue. ParseJson runs a Parser over the text;
 * Document reads one value, and Value calls itself for whatever is nested. The methods share one
 * position, at_, which moves past what has been read. Any failure is passed straight up and ends
 * the whole parse, so nothing restores the position.
 */
#include "tools/bundle/json_value.h"

namespace droplet {
namespace {

// Keeps only a view, so the text must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Document(JsonValue& value) {
    if (!Value(value, 0)) return false;
    Space();
    // Anything but white space after the value makes the document invalid, as in "{} x".
    return at_ == text_.size();
  }

 private:
  void Space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  // Skips white space first, even when the character then does not match.
  bool Take(char c) {
    Space();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  // Does not check what follows the word: in "truex" the "x" is left over and refused by the
  // caller, which expects a comma, a bracket or the end.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Puts six bits into each trailing byte: 0x20AC becomes E2 82 AC.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6), out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12), out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18), out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F)), out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  bool Hex4(unsigned& code) {
    // Checked once for all four digits, so the loop can read without looking for the end.
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
      // characters, where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          // A high surrogate means something only with a low one right after it. D83D DE00 gives
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }
  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number() {
    Word("-");
    // After a leading zero no more digits are taken, so "012" stops at "1" and the caller refuses
    // it.
    if (!Word("0") && (at_ >= text_.size() || text_[at_] < '1' || text_[at_] > '9' || !Digits())) return false;
    if (Word(".") && !Digits()) return false;
    if (Word("e") || Word("E")) {
      if (!Word("+")) Word("-");
      if (!Digits()) return false;
    }
    return true;
  }
  bool Value(JsonValue& value, int depth) {
    // The outermost value has depth 0, so 64 arrays inside one another may still hold a number, at
    // depth 64.
    if (depth > kJsonMaxDepth) return false;
    Space();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '"') return value.type = JsonValue::Type::String, String(value.text);
    if (c == '{') {
      ++at_;
      value.type = JsonValue::Type::Object;
      if (Take('}')) return true;
      do {
        JsonMember member;
        // A comma must be followed by another member: "{"a":1,}" fails here because no quote
        // follows.
        if (!String(member.name) || !Take(':') || !Value(member.value, depth + 1)) return false;
        value.members.push_back(std::move(member));
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      ++at_;
      value.type = JsonValue::Type::Array;
      if (Take(']')) return true;
      do {
        // The item is read in place. The reference stays valid because the nested call adds only
        // to that item's own lists.
        value.items.emplace_back();
        if (!Value(value.items.back(), depth + 1)) return false;
      } while (Take(','));
      return Take(']');
    }
    if (Word("true")) return value.type = JsonValue::Type::Bool, value.boolean = true, true;
    if (Word("false")) return value.type = JsonValue::Type::Bool, true;
    // Null and false rely on the defaults of JsonValue, so Value has to be given a fresh one.
    if (Word("null")) return true;
    const std::size_t start = at_;
    if (!Number()) return false;
    value.type = JsonValue::Type::Number;
    // Kept as written, so a long number loses no digits.
    value.text = std::string(text_.substr(start, at_ - start));
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The first member wins when a name occurs twice. Values that are not objects have no members and
// give nullptr.
const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

std::string JsonValue::StringOf(std::string_view name) const {
  const JsonValue* value = Find(name);
  if (value == nullptr || (value->type != Type::String && value->type != Type::Number)) return {};
  return value->text;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
  // Removed before parsing, since Space does not count it as white space.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  JsonValue value;
  Parser parser(text);
  if (!parser.Document(value)) return std::nullopt;
  return value;
}

}  // namespace droplet
