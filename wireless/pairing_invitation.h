#pragma once
// What the QR code of a pairing holds: a service name the phone announces itself under and the
// password it pairs with, both fresh for each pairing.
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

struct PairingInvitation {
  std::string name;      // "droplet-" and random letters and digits
  std::string password;  // random letters and digits; never logged or written to disk
};

// A new invitation from the system's random source; nothing when it gave no random bytes.
std::optional<PairingInvitation> NewPairingInvitation();

// "WIFI:T:ADB;S:NAME;P:PASSWORD;;", the text the phone's camera reads; the characters the format
// gives a meaning (\ ; , " :) escaped with a backslash.
std::string PairingQrPayload(const PairingInvitation& invitation);

}  // namespace droplet
