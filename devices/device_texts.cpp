/*
 * Maps adb's state words to the texts the user reads. The short and the long state text both sort
 * the word into a Kind first, so they agree on which states belong together; the other texts
 * depend on no state.
 */
#include "devices/device_texts.h"

namespace droplet {
namespace {

enum class Kind { Unauthorized, Offline, NoPermissions, Connecting, SpecialMode, Other };

// Matches are exact and case-sensitive except for "no permissions"; any other word, an empty one
// included, is Other.
Kind KindOf(std::string_view state) {
  if (state == "unauthorized") return Kind::Unauthorized;
  if (state == "offline") return Kind::Offline;
  // Compares only the first 14 characters, the length of "no permissions", so details that follow
  // them do not matter; a shorter state is compared whole.
  if (state.substr(0, 14) == "no permissions") return Kind::NoPermissions;
  if (state == "authorizing" || state == "connecting") return Kind::Connecting;
  if (state == "bootloader" || state == "recovery" || state == "sideload" || state == "rescue") return Kind::SpecialMode;
  return Kind::Other;
}

}  // namespace

// "recovery" becomes "处于 recovery 模式", while Other leaves the switch and returns the word
// unchanged.
std::string StateText(std::string_view state) {
  switch (KindOf(state)) {
    case Kind::Unauthorized: return "未授权：请在手机上允许 USB 调试";
    case Kind::Offline: return "离线：请重新插拔数据线";
    case Kind::NoPermissions: return "无权限：需要 udev 规则";
    case Kind::Connecting: return "正在连接";
    case Kind::SpecialMode: return "处于 " + std::string(state) + " 模式";
    case Kind::Other: break;
  }
  return std::string(state);
}

// A new Kind needs a case here and in StateText; without one it gets the general text at the end,
// which quotes the raw state.
std::string NotReadyText(const std::string& serial, std::string_view state) {
  const std::string device = "设备 " + serial;
  switch (KindOf(state)) {
    case Kind::Unauthorized:
      return device + " 尚未允许本电脑调试（unauthorized）。请解锁手机，在弹出的“允许 USB 调试吗？”对话框中点按“允许”；"
                      "没有看到对话框时，请重新插拔数据线。允许后列表会自动更新，然后再试一次。";
    case Kind::Offline:
      return device + " 已离线（offline）。请重新插拔数据线；仍然离线时，请在手机的开发者选项中关闭再打开 USB 调试。"
                      "设备恢复后列表会自动更新，然后再试一次。";
    case Kind::NoPermissions:
      return device + " 无法访问：当前用户没有这台 USB 设备的权限（no permissions）。请安装提供 udev 规则文件 "
                      "51-android.rules 的软件包（Debian/Ubuntu：android-sdk-platform-tools-common），或在 "
                      "/etc/udev/rules.d/51-android.rules 中为该设备加一条规则，并把当前用户加入 plugdev 组，"
                      "然后重新插拔数据线。";
    case Kind::Connecting:
      return device + " 正在连接，请稍候：列表中显示出设备名称后再试一次。";
    case Kind::SpecialMode:
      return device + " 处于 " + std::string(state) + " 模式，无法安装或卸载应用。请将设备重新启动到正常系统，"
                      "列表中显示出设备名称后再试一次。";
    case Kind::Other: break;
  }
  return device + " 当前状态为 " + std::string(state) + "，无法操作。请检查设备的连接，列表中显示出设备名称后再试一次。";
}

std::string NoDeviceSelectedText() {
  return "请先选择一台安卓设备。如果列表中没有设备，请用数据线连接设备并在设备上打开 USB 调试，设备会自动出现在列表中。";
}

std::string SelectedDeviceGoneText(const std::string& serial) {
  return "所选的设备 " + serial + " 已断开连接。请重新连接它，或在列表中选择另一台设备。";
}

}  // namespace droplet
