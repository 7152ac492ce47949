/*
 * Builds a device's label: manufacturer and model when ready, the serial if both are empty, and
 * serial plus state when not ready.
 */
#include "devices/device_label.h"

#include "devices/device_texts.h"

namespace droplet {
namespace {

constexpr const char* kManufacturer = "ro.product.manufacturer";
constexpr const char* kModel = "ro.product.model";

// Bytes outside A to Z pass through unchanged, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

std::string DeviceLabel(const Device& device, CodePage codePage) {
  const std::string serial = SerialAsShown(device.serial, codePage);
  if (!device.Ready()) return serial + "（" + StateText(device.state) + "）";
  const std::string manufacturer = device.Property(kManufacturer);
  const std::string model = device.Property(kModel);
  // Avoids naming the maker twice: "Acme" with "ACME One" gives "ACME One", while "Acme" with
  // "One" gives "AcmeOne".
  std::string label = !manufacturer.empty() && StartsWithIgnoringCase(model, manufacturer) ? model : manufacturer + model;
  return label.empty() ? serial : label;
}

}  // namespace droplet
