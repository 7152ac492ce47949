#pragma once
// The texts about devices that the user reads: in the device box and in message boxes.
#include <string>
#include <string_view>

namespace droplet {

// What a state means and what to do, short enough for the device box ("未授权：请在手机上允许 USB
// 调试"); an unknown state word is shown as it is.
std::string StateText(std::string_view state);

// Why a request cannot use a device in this state, and what the user can do about it.
std::string NotReadyText(const std::string& serial, std::string_view state);

// A request with no device selected, and with the selected device gone from the list.
std::string NoDeviceSelectedText();
std::string SelectedDeviceGoneText(const std::string& serial);

}  // namespace droplet
