#include "tools/utf8_chunks.h"

#include <algorithm>

#include "tools/utf8_sequence.h"

namespace droplet {

Utf8ChunkJoiner::Pieces Utf8ChunkJoiner::Split(std::string_view chunk) {
  Pieces pieces;
  if (!pending_.empty()) {
    // The kept bytes begin a character of at most 4 bytes: the first few of the chunk decide it.
    std::string probe = pending_;
    probe.append(chunk.substr(0, std::min(chunk.size(), 4 - pending_.size())));
    if (utf8::IncompleteTailLength(probe) == probe.size()) {  // still unfinished: the chunk was short
      pending_ = std::move(probe);
      return pieces;
    }
    const std::size_t length = utf8::ScanSequence(probe, 0).length;  // never shorter than what was kept
    chunk.remove_prefix(length - pending_.size());
    probe.resize(length);
    pieces.head = std::move(probe);
    pending_.clear();
  }
  const std::size_t keep = utf8::IncompleteTailLength(chunk);
  pending_.assign(chunk.substr(chunk.size() - keep));
  pieces.body = chunk.substr(0, chunk.size() - keep);
  return pieces;
}

std::string Utf8ChunkJoiner::Take(std::string_view chunk) {
  Pieces pieces = Split(chunk);
  pieces.head.append(pieces.body);
  return std::move(pieces.head);
}

std::string Utf8ChunkJoiner::Finish() {
  std::string rest = std::move(pending_);
  pending_.clear();
  return rest;
}

}  // namespace droplet
