#pragma once
// The devices of an "adb devices" listing.
#include <string_view>

#include "devices/device.h"
#include "tools/code_page.h"

namespace droplet {

// One device per line after the header "List of devices attached", each "serial<TAB>state", in
// order. Lines before the header (the server's start-up messages) and lines without a TAB are not
// devices; without a header there is none. Labels and properties are left empty.
DeviceList ParseDeviceListing(std::string_view text, CodePage codePage);

}  // namespace droplet
