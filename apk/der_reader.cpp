/*
 * Takes DER elements off the front of a view; the tag-checking and optional forms build on the
 * plain one.
 */
#include "apk/der_reader.h"

#include <cstddef>

namespace droplet::der {

// Lengths below 0x80 stand for themselves; otherwise the low bits count the length bytes. 30 82 01
// 0A declares 266 bytes of contents, so `whole` is 270.
bool Take(std::string_view& input, Element& element) {
  if (input.size() < 2 || (static_cast<unsigned char>(input[0]) & 0x1F) == 0x1F) return false;
  std::size_t at = 2;
  std::size_t length = static_cast<unsigned char>(input[1]);
  if (length & 0x80) {
    const std::size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 4 || input.size() < 2 + bytes) return false;  // indefinite, or beyond 4 GiB
    length = 0;
    for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | static_cast<unsigned char>(input[at++]);
  }
  if (length > input.size() - at) return false;
  element.tag = static_cast<std::uint8_t>(input[0]);
  element.contents = input.substr(at, length);
  element.whole = input.substr(0, at + length);
  input.remove_prefix(at + length);
  return true;
}

// Commits through a copy, so a wrong tag consumes nothing.
bool Take(std::string_view& input, std::uint8_t tag, Element& element) {
  std::string_view rest = input;
  Element taken;
  if (!Take(rest, taken) || taken.tag != tag) return false;
  element = taken;
  input = rest;
  return true;
}

// Clears `element` first, so an absent one reads as empty views; a present but malformed one still
// fails.
bool TakeOptional(std::string_view& input, std::uint8_t tag, Element& element) {
  element = {};
  if (input.empty() || static_cast<std::uint8_t>(input[0]) != tag) return true;
  return Take(input, tag, element);
}

}  // namespace droplet::der
