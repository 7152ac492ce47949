/*
 * Makes the random name and password of a pairing and writes them as the text of its QR code.
 * NewPairingInvitation draws both through RandomText and gives nothing if either draw fails;
 * PairingQrPayload escapes them on the way into the payload.
 */
#include "wireless/pairing_invitation.h"

#include <array>

#include "wireless/system_random.h"

namespace droplet {
namespace {

constexpr std::string_view kAlphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kNameLength = 10;
constexpr std::size_t kPasswordLength = 16;  // about 93 bits

// `length` characters of the alphabet, each equally likely (bytes that would favour some are
// drawn again).
std::optional<std::string> RandomText(std::size_t length) {
  // With 56 characters this is 256 - 32 = 224: bytes from 224 up are dropped, so each character is
  // reached by exactly four byte values.
  constexpr unsigned kUsable = 256 - 256 % kAlphabet.size();
  std::string text;
  std::array<unsigned char, 64> bytes{};
  while (text.size() < length) {
    if (!FillWithSystemRandom(bytes)) return std::nullopt;
    for (const unsigned char byte : bytes) {
      if (byte < kUsable && text.size() < length) text += kAlphabet[byte % kAlphabet.size()];
    }
  }
  bytes.fill(0);
  return text;
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // "a;b" becomes "a\;b"; generated names and passwords hold none of these characters and pass
    // unchanged.
    if (c == '\\' || c == ';' || c == ',' || c == '"' || c == ':') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::optional<PairingInvitation> NewPairingInvitation() {
  auto name = RandomText(kNameLength);
  auto password = RandomText(kPasswordLength);
  if (!name || !password) return std::nullopt;
  return PairingInvitation{"droplet-" + *name, std::move(*password)};
}

std::string PairingQrPayload(const PairingInvitation& invitation) {
  return "WIFI:T:ADB;S:" + Escaped(invitation.name) + ";P:" + Escaped(invitation.password) + ";;";
}

}  // namespace droplet
