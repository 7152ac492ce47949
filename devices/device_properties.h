#pragma once
// A device's "getprop" listing as properties by name.
#include <string_view>

#include "devices/device.h"
#include "tools/code_page.h"

namespace droplet {

// Every line of the form "[name]: [value]" (CRLF or LF); other lines, and values that go on over
// several lines, are passed over. A name given twice keeps its first value.
DeviceProperties ParseDeviceProperties(std::string_view text, CodePage codePage);

}  // namespace droplet
