#pragma once
// The devices of an "adb devices" listing.
#include <string_view>

#include "devices/device.h"

namespace droplet {

// One device per line after the header "List of devices attached", each "serial<TAB>state", in
// order. Lines before the header (the server's start-up messages) and lines without a TAB are not
// devices; without a header there is none. Labels and properties are left empty.
//
// adb prints UTF-8: the listing is split on its LF and TAB bytes alone, before anything is
// converted (neither byte is ever part of a multibyte character, while a GBK lead byte would take
// the TAB after it), and each serial is kept exactly as adb printed it.
DeviceList ParseDeviceListing(std::string_view text);

}  // namespace droplet
