#pragma once
// A small JSON reader for the manifests inside app bundles: values, nested to a bounded depth.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace droplet {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::string text;  // a string's value (UTF-8), or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // The member named `name` of an object, or nullptr.
  const JsonValue* Find(std::string_view name) const;
  // The member's string (or number as written); empty when absent or of another type.
  std::string StringOf(std::string_view name) const;
};

// The value `text` holds, or nothing when it is not valid JSON.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace droplet
