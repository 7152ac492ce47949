/*
 * Encodes a text with the qrcodegen library, copies its modules row by row into a QrModules, and
 * works out how large to draw each one.
 */
#include "wireless/qr_code.h"

#include <algorithm>
#include <cstdint>

#include "qrcodegen.h"

namespace droplet {

QrModules QrModulesOf(const std::string& text) {
  std::vector<std::uint8_t> code(qrcodegen_BUFFER_LEN_MAX);
  std::vector<std::uint8_t> scratch(qrcodegen_BUFFER_LEN_MAX);
  // The final `true` lets the library raise the error correction above medium where the version
  // stays the same.
  if (!qrcodegen_encodeText(text.c_str(), scratch.data(), code.data(), qrcodegen_Ecc_MEDIUM, qrcodegen_VERSION_MIN,
                            qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true)) {
    return {};  // too long for any version
  }
  QrModules modules;
  modules.size = qrcodegen_getSize(code.data());
  modules.dark.reserve(static_cast<std::size_t>(modules.size) * modules.size);
  for (int y = 0; y < modules.size; ++y) {
    for (int x = 0; x < modules.size; ++x) modules.dark.push_back(qrcodegen_getModule(code.data(), x, y));
  }
  return modules;
}

int QrModulePixels(const QrModules& modules, int wantedPixels) {
  // A 29-module code has a side of 37 with its quiet zone; 300 wanted pixels give 8 each, 296 in
  // all.
  const int side = modules.size + 2 * kQrQuietModules;
  return std::max(1, wantedPixels / side);
}

}  // namespace droplet
