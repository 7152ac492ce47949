#include "wireless/qr_code.h"

#include <algorithm>
#include <stdexcept>

#include "qrcodegen.hpp"

namespace droplet {

QrModules QrModulesOf(const std::string& text) {
  try {
    const auto code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    QrModules modules;
    modules.size = code.getSize();
    modules.dark.reserve(static_cast<std::size_t>(modules.size) * modules.size);
    for (int y = 0; y < modules.size; ++y) {
      for (int x = 0; x < modules.size; ++x) modules.dark.push_back(code.getModule(x, y));
    }
    return modules;
  } catch (const qrcodegen::data_too_long&) {
    return {};
  }
}

int QrModulePixels(const QrModules& modules, int wantedPixels) {
  const int side = modules.size + 2 * kQrQuietModules;
  return std::max(1, wantedPixels / side);
}

}  // namespace droplet
