// The device listing, the property listing and the labels: pure functions over adb's real output forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/device_label.h"
#include "devices/device_listing.h"
#include "devices/device_properties.h"
#include "tests/support/line_ends.h"

namespace droplet {
namespace {

using Strings = std::vector<std::string>;

// Two parallel lists in which the same index means the same device. One comparison of the whole
// struct thus checks the serials, the states, their order and their number, and a failure to keep
// a serial with its own state shows as well.
struct SerialsAndStates {
  Strings serials, states;
  bool operator==(const SerialsAndStates&) const = default;
};

// Parses the text and flattens the devices into the two lists, in the order the parser returned
// them, so that the tests can compare against plain literals.
SerialsAndStates Listed(const std::string& text) {
  SerialsAndStates result;
  for (const Device& device : ParseDeviceListing(text)) {
    result.serials.push_back(device.serial);
    result.states.push_back(device.state);
    // Parsing a listing fills in the serial and state only; label and properties must still be
    // empty at this point. This is an EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(device.label.empty() && device.properties.empty());
  }
  return result;
}

using test::WithCrLf;

// The daemon's start-up messages come before the header and an empty line follows the last device;
// neither may turn into a device.
TEST(DeviceListingTest, FirstRunOfTheServer) {
  const std::string listing =
      "* daemon not running; starting now at tcp:5037\n"
      "* daemon started successfully\n"
      "List of devices attached\n"
      "emulator-5554\tdevice\n"
      "R58M12345\tunauthorized\n"
      "0123456789ABCDEF\tno permissions (user in plugdev group; are your udev rules wrong?); see "
      "[http://developer.android.com/tools/device.html]\n"
      "\n";
  // The state is the whole rest of the line after the TAB, so the long "no permissions" text keeps
  // its blanks, semicolon and brackets.
  const SerialsAndStates expected{
      {"emulator-5554", "R58M12345", "0123456789ABCDEF"},
      {"device", "unauthorized",
       "no permissions (user in plugdev group; are your udev rules wrong?); see "
       "[http://developer.android.com/tools/device.html]"}};
  // Both line-end forms must give the same result: a carriage return left at the end of a state
  // would make the comparison fail.
  for (const std::string& text : {listing, WithCrLf(listing)}) EXPECT_EQ(Listed(text), expected);
}

// Nothing counts before the header, and after it only lines with a TAB do. Outer blanks are
// trimmed from both parts while inner ones stay: " my serial \t offline " gives "my serial" and
// "offline". Bytes above 0x7F pass through unchanged, even where they are not valid UTF-8.
TEST(DeviceListingTest, LinesTable) {
  const struct {
    const char* name;
    std::string text;
    // An empty pair of braces in a row means two empty lists, that is, no device.
    SerialsAndStates devices;
  } cases[] = {
      {"no header", "* daemon not running; starting now at tcp:5037\nerror: cannot connect to daemon\n", {}},
      {"empty", "", {}},
      {"device before the header is none", "stray\tdevice\nList of devices attached\n", {}},
      {"header alone", "List of devices attached\n", {}},
      {"no final newline", "List of devices attached\nabc\tdevice", {{"abc"}, {"device"}}},
      {"serial holding device", "List of devices attached\nmy-device-01\tdevice\n", {{"my-device-01"}, {"device"}}},
      {"serial with blanks", "List of devices attached\n my serial \t offline \n", {{"my serial"}, {"offline"}}},
      {"lines without TAB are no devices",
       "List of devices attached\n* daemon started successfully\n   \r\n\r\nadb server version (41) doesn't "
       "match this client (40); killing...\nx\tdevice\n",
       {{"x"}, {"device"}}},
      {"only the first TAB splits", "List of devices attached\na\tb\tc\n", {{"a"}, {"b\tc"}}},
      // adb prints UTF-8; split by GBK rules a lead byte would take the TAB or the LF after it.
      {"UTF-8 serials, one ending in the byte 0x81",
       "List of devices attached\n\xE5\xBA\x8F\xE5\x88\x97\xE5\x8F\xB7\tdevice\n\x78\xE3\x81\x81\tdevice\n"
       "\xC3\xA9\x31\tdevice\n",
       {{"\xE5\xBA\x8F\xE5\x88\x97\xE5\x8F\xB7", "\x78\xE3\x81\x81", "\xC3\xA9\x31"}, {"device", "device", "device"}}},
      {"a lead byte before the TAB and before the LF", "List of devices attached\na\x81\tdevice\x81\nb\tdevice\n",
       {{"a\x81", "b"}, {"device\x81", "device"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.text), c.devices) << c.name;
}

// An entry needs its opening bracket, the "]: [" in the middle and a closing bracket at the end of
// the same line. "[bracketed]: [a]b]" therefore yields "a]b", while both halves of the multi-line
// value are dropped, as is the error line.
TEST(DevicePropertiesTest, NamesAndValuesOfWholeLines) {
  const DeviceProperties properties = ParseDeviceProperties(
      "[ro.product.manufacturer]: [Xiaomi]\r\n"
      "[ro.product.model]: [Redmi Note 8]\r\n"
      "[ro.build.version.sdk]: [33]\n"
      "[ro.product.cpu.abilist]: [arm64-v8a,armeabi-v7a,armeabi]\n"
      "[empty]: []\n"
      "[bracketed]: [a]b]\n"
      "[multi.line]: [first\n"
      "second]\n"
      "error: device offline\n"
      "[ro.product.model]: [second value]\n"
      // 揮 is 93 5D in GBK: its trail byte is ']', so this line has no closing bracket.
      "[gbk]: [\x93\x5D\n",
      CodePage::Gbk);
  // When a name comes twice the first value stays, so the model is "Redmi Note 8" and not "second
  // value". An empty value is kept as an entry of its own.
  EXPECT_EQ(properties, (DeviceProperties{{"ro.product.manufacturer", "Xiaomi"},
                                          {"ro.product.model", "Redmi Note 8"},
                                          {"ro.build.version.sdk", "33"},
                                          {"ro.product.cpu.abilist", "arm64-v8a,armeabi-v7a,armeabi"},
                                          {"empty", ""},
                                          {"bracketed", "a]b"}}));
  const Device device{"S", "device", "", properties};
  EXPECT_EQ(device.Property("ro.build.version.sdk"), "33");
  // An absent property reads as an empty string, so a caller of Property cannot tell it from one
  // that is present but empty.
  EXPECT_EQ(device.Property("ro.product.brand"), "");
}

// The state decides first: only "device" uses manufacturer and model, so the unauthorized row
// shows the serial although it has both. The two are joined without a blank, but the manufacturer
// is left out when the model already begins with it in any letter case: "OnePlus" and "ONEPLUS
// A6000" give "ONEPLUS A6000". With neither, the serial stands in. A market name follows in
// full-width brackets, skipping empty properties, unless it equals the name apart from case.
TEST(DeviceLabelTest, ReadyDevicesByManufacturerAndModelOthersBySerialAndWhatToDo) {
  const DeviceProperties both{{"ro.product.manufacturer", "Acme"}, {"ro.product.model", "X1"}};
  const struct {
    std::string state;
    DeviceProperties properties;
    std::string label;
  } cases[] = {
      {"device", both, "AcmeX1"},
      {"device", {{"ro.product.model", "X1"}}, "X1"},
      {"device", {{"ro.product.manufacturer", "Acme"}}, "Acme"},
      {"device", {{"ro.product.manufacturer", "Xiaomi"}, {"ro.product.model", "Xiaomi 13"}}, "Xiaomi 13"},
      {"device", {{"ro.product.manufacturer", "OnePlus"}, {"ro.product.model", "ONEPLUS A6000"}}, "ONEPLUS A6000"},
      {"device", {{"ro.product.manufacturer", "Google"}, {"ro.product.model", "Pixel 7"}}, "GooglePixel 7"},
      {"device", {}, "R58"},  // nothing usable (the query gave up, or printed "error: device offline")
      // The name it is sold by, where the device gives one, from the first property that holds it.
      {"device", {{"ro.product.manufacturer", "Xiaomi"}, {"ro.product.model", "23049RAD8C"},
                  {"ro.product.marketname", "Redmi Note 12"}}, "Xiaomi23049RAD8C（Redmi Note 12）"},
      {"device", {{"ro.product.manufacturer", "OPPO"}, {"ro.product.model", "PHB110"},
                  {"ro.config.marketing_name", ""}, {"ro.vendor.oplus.market.name", "Find X5 Pro"}},
       "OPPOPHB110（Find X5 Pro）"},
      {"device", {{"ro.product.model", "V2227A"}, {"ro.vivo.market.name", "vivo X90"}}, "V2227A（vivo X90）"},
      {"device", {{"ro.product.manufacturer", "HUAWEI"}, {"ro.product.model", "NOH-AN00"},
                  {"ro.config.marketing_name", "HUAWEI Mate 40 Pro"}}, "HUAWEINOH-AN00（HUAWEI Mate 40 Pro）"},
      {"device", {{"ro.product.model", "Pixel 7"}, {"ro.product.marketname", "pixel 7"}}, "Pixel 7"},  // no repeat
      {"device", {{"ro.vivo.market.name", "vivo X90"}}, "R58（vivo X90）"},
      {"unauthorized", both, "R58（未授权：请在手机上允许 USB 调试）"},
      {"offline", {}, "R58（离线：请重新插拔数据线）"},
      {"no permissions (missing udev rules? user is in the plugdev group); see [http://developer.android.com/tools/device.html]",
       {}, "R58（无权限：需要 udev 规则）"},
      {"authorizing", {}, "R58（正在连接）"},
      {"connecting", {}, "R58（正在连接）"},
      {"recovery", {}, "R58（处于 recovery 模式）"},
      {"sideload", {}, "R58（处于 sideload 模式）"},
      {"bootloader", {}, "R58（处于 bootloader 模式）"},
      {"host", {}, "R58（host）"},
  };
  // The serial is "R58" in every row, so a label containing it shows that the fallback was taken.
  // A state without a text of its own, such as "host", appears in the brackets as it is.
  for (const auto& c : cases) EXPECT_EQ(DeviceLabel(Device{"R58", c.state, "", c.properties}, CodePage::Gbk), c.label) << c.state;
}

// A serial is kept as adb printed it (UTF-8) but shown in the program's code page: "é1" in GBK.
TEST(DeviceLabelTest, SerialIsShownConverted) {
  const std::string serial = "\xC3\xA9\x31";
  // The letter is C3 A9 in UTF-8 and A8 A6 in GBK, while the digit is 31 in both. With no
  // properties the label is the converted serial alone.
  EXPECT_EQ(DeviceLabel(Device{serial, "device", "", {}}, CodePage::Gbk), "\xA8\xA6\x31");
  // Only the start is compared, because the offline notice follows the serial and the table above
  // already checks its wording.
  EXPECT_TRUE(DeviceLabel(Device{serial, "offline", "", {}}, CodePage::Gbk).starts_with("\xA8\xA6\x31"));
}

}  // namespace
}  // namespace droplet
