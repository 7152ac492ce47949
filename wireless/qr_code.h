#pragma once
// A text as a QR code's modules, from Nayuki's QR Code generator (its C library), and where each
// module lands when drawn: whole device pixels per module and a quiet zone of four modules, so that
// the code stays crisp at any scale.
#include <string>
#include <vector>

namespace droplet {

inline constexpr int kQrQuietModules = 4;

struct QrModules {
  int size = 0;             // modules per side, without the quiet zone
  std::vector<bool> dark;   // row by row, size * size
  bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

// The code for `text` at medium error correction; empty (size 0) when the text does not fit one.
QrModules QrModulesOf(const std::string& text);

// The pixels per module for a code drawn in about `wantedPixels` device pixels (quiet zone
// included): a whole number, at least 1.
int QrModulePixels(const QrModules& modules, int wantedPixels);

}  // namespace droplet
