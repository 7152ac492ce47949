#pragma once
// A small JSON reader for the manifests inside app bundles: values, nested to a bounded depth.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

// How deeply arrays and objects may nest: deeper documents are refused, so that reading them and
// destroying what was read never runs the stack out.
inline constexpr int kJsonMaxDepth = 64;

struct JsonMember;

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::string text;  // a string's value (UTF-8), or a number as written
  std::vector<JsonValue> items;
  // An object's members in the document's order. Of a type declared only below: a pair holding
  // JsonValue here would need JsonValue complete, which some standard libraries check.
  std::vector<JsonMember> members;

  // The member named `name` of an object, or nullptr.
  const JsonValue* Find(std::string_view name) const;
  // The member's string (or number as written); empty when absent or of another type.
  std::string StringOf(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// The value `text` holds, or nothing when it is not valid JSON.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace droplet
