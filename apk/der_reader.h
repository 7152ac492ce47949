#pragma once
// Bounded reads of DER (the encoding of certificates and PKCS #7 signatures): one element at a
// time off the front of a view, definite lengths only, never past the view's end.
#include <cstdint>
#include <string_view>

namespace droplet::der {

inline constexpr std::uint8_t kInteger = 0x02, kBitString = 0x03, kOctetString = 0x04, kNull = 0x05, kOid = 0x06;
inline constexpr std::uint8_t kSequence = 0x30, kSet = 0x31;
// [n] of a constructed context-specific element.
constexpr std::uint8_t Context(int n) { return static_cast<std::uint8_t>(0xA0 | n); }

struct Element {
  std::uint8_t tag = 0;
  std::string_view contents;
  std::string_view whole;  // tag, length and contents
};

// Takes the element at the front of `input`; false, leaving `input` as it was, when it is
// malformed (a multi-byte tag, an indefinite or overlong length) or runs past `input`.
bool Take(std::string_view& input, Element& element);

// The same for an element that must have `tag`.
bool Take(std::string_view& input, std::uint8_t tag, Element& element);

// Takes the element at the front when it has `tag`; true when there was none of it either.
bool TakeOptional(std::string_view& input, std::uint8_t tag, Element& element);

}  // namespace droplet::der
