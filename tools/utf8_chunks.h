#pragma once
// Joins UTF-8 output that arrives in chunks, so that a character split between two chunks is
// decoded whole.
#include <string>
#include <string_view>

namespace droplet {

class Utf8ChunkJoiner {
 public:
  // Returns the chunk's text up to its last complete character; an incomplete trailing sequence is
  // kept and completed by the next chunk.
  std::string Take(std::string_view chunk);
  // Whether the end of an incomplete character is still awaited.
  bool Pending() const { return !pending_.empty(); }
  // What is still kept at the end of the output (an incomplete sequence, which stays malformed).
  std::string Finish();

 private:
  std::string pending_;
};

}  // namespace droplet
