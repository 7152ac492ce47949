#include "tools/utf8_chunks.h"

#include "tools/utf8_sequence.h"

namespace droplet {

std::string Utf8ChunkJoiner::Take(std::string_view chunk) {
  std::string text = std::move(pending_);
  text.append(chunk);
  const std::size_t keep = utf8::IncompleteTailLength(text);
  pending_.assign(text, text.size() - keep, keep);
  text.resize(text.size() - keep);
  return text;
}

std::string Utf8ChunkJoiner::Finish() {
  std::string rest = std::move(pending_);
  pending_.clear();
  return rest;
}

}  // namespace droplet
