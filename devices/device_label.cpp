/*
 * Builds the text the device box shows for a device from its state, serial and getprop values. A
 * device that is not ready is settled first, from serial and state alone, because its properties
 * are empty until a query has answered. Letter case is folded for ASCII alone.
 */
#include "devices/device_label.h"

#include "devices/device_texts.h"

namespace droplet {
namespace {

constexpr const char* kManufacturer = "ro.product.manufacturer";
constexpr const char* kModel = "ro.product.model";
// Where makers put the name a phone is sold by, the first that a device gives.
constexpr const char* kMarketingNames[] = {"ro.product.marketname", "ro.config.marketing_name",
                                           "ro.vendor.oplus.market.name", "ro.vivo.market.name"};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// The bound adds to the left side, since text.size() - part.size() would wrap round for a part
// longer than the text.
bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (StartsWithIgnoringCase(text.substr(at), part)) return true;
  }
  return false;
}

std::string MarketingName(const Device& device) {
  for (const char* name : kMarketingNames) {
    if (std::string value = device.Property(name); !value.empty()) return value;
  }
  return {};
}

}  // namespace

std::string DeviceLabel(const Device& device, CodePage codePage) {
  const std::string serial = SerialAsShown(device.serial, codePage);
  if (!device.Ready()) return serial + "（" + StateText(device.state) + "）";
  const std::string manufacturer = device.Property(kManufacturer);
  const std::string model = device.Property(kModel);
  // Manufacturer "Xiaomi" with model "xiaomi 13" gives "xiaomi 13"; with an empty model the prefix
  // test fails and the manufacturer stands alone.
  std::string label = !manufacturer.empty() && StartsWithIgnoringCase(model, manufacturer) ? model : manufacturer + model;
  if (label.empty()) label = serial;
  const std::string marketing = MarketingName(device);
  // A label that fell back to the serial gets the marketing name too.
  if (!marketing.empty() && !ContainsIgnoringCase(label, marketing)) label += "（" + marketing + "）";
  return label;
}

}  // namespace droplet
