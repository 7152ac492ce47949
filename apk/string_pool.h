#pragma once
// The string pool chunk of binary XML and of the resource table: UTF-8 or UTF-16 strings, each read
// only when asked for. Holds views into the chunk, which must outlive it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

class StringPool {
 public:
  // False when the header, the offset table or the string area do not fit in the chunk.
  bool Parse(std::string_view chunk);
  std::uint32_t Count() const { return count_; }
  // String `index` as UTF-8; nullopt when the index or the string's length lie.
  std::optional<std::string> Get(std::uint32_t index) const;

 private:
  std::string_view offsets_;
  std::string_view strings_;
  std::uint32_t count_ = 0;
  bool utf8_ = false;
};

}  // namespace droplet
