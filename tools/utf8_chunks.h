#pragma once
// Joins UTF-8 output that arrives in chunks, so that a character split between two chunks is
// decoded whole.
#include <string>
#include <string_view>

namespace droplet {

class Utf8ChunkJoiner {
 public:
  // What a chunk gives, in order: `head`, the character kept from the chunk before with the bytes
  // of this chunk that finish it (or the malformed run it turned out to be), at most 4 bytes; and
  // `body`, the rest of the chunk up to its last complete character, a view into the chunk itself.
  struct Pieces {
    std::string head;
    std::string_view body;
  };
  // An incomplete trailing sequence is kept and completed by the next chunk.
  Pieces Split(std::string_view chunk);
  // Split's pieces as one text.
  std::string Take(std::string_view chunk);
  // Whether the end of an incomplete character is still awaited.
  bool Pending() const { return !pending_.empty(); }
  // What is still kept at the end of the output (an incomplete sequence, which stays malformed).
  std::string Finish();

 private:
  std::string pending_;
};

}  // namespace droplet
