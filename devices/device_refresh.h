#pragma once
// Lists the attached devices once, at start-up, and offers them in the device combo box under a
// label of manufacturer and model. Item k of the box stands for device list entry k + 1.
#include <string>
#include <vector>

#include "devices/device_combo_box.h"
#include "tools/command_runner.h"

namespace droplet {

struct RefreshBounds {
  CaptureBound deviceList;        // the "adb devices" query
  CaptureBound deviceProperties;  // each device's "getprop" query
};

struct RefreshOutcome {
  StartResult listStart = StartResult::Started;
  bool listTimedOut = false;
};

// The label of one device: manufacturer and model, run together, for a ready device; the serial
// and the state for one that is not ready (say "R58M12345 unauthorized").
std::string DeviceLabel(const std::string& serial, const std::string& state, const Capture& properties,
                        CodePage codePage);

// Appends to `serials` and `states` (entry 0 is the listing's header line) and one combo item per
// device; selects item 0 when there is one. The property queries of ready devices run at the same
// time, each within its bound.
RefreshOutcome RefreshDevices(std::vector<std::string>& serials, std::vector<std::string>& states,
                              DeviceComboBox& combo, const RefreshBounds& bounds, CodePage codePage);

}  // namespace droplet
