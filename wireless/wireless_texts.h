#pragma once
// What the wireless steps say to the user: each outcome and the step that comes next.
#include <string>

#include "wireless/network_address.h"
#include "wireless/wireless_answers.h"

namespace droplet::wireless_texts {

inline constexpr const char* kQrSteps = "在手机上打开 开发者选项 → 无线调试 → 使用二维码配对设备，扫描此二维码";
inline constexpr const char* kCodeSteps = "使用配对码配对设备";
inline constexpr const char* kWaitingForPhone = "正在等待手机扫描二维码…";
inline constexpr const char* kNoRandom = "无法生成配对密码（系统的随机数来源不可用）。请改用配对码配对。";
inline constexpr const char* kBadAddress =
    "地址无效：请填写手机“无线调试”页面上显示的 IP 地址和端口，例如 192.168.1.20:37000。";
inline constexpr const char* kBadCode = "配对码应为手机上显示的 6 位数字，请重新输入。";

inline constexpr const char* kPhoneNotSeen =
    "没有等到手机：请确认手机和电脑在同一网络，手机上的“使用二维码配对设备”仍在扫描，然后重新生成二维码。";
inline constexpr const char* kAskConnectPort =
    "已配对，但没有找到手机的连接端口：请在“按地址连接”中填写手机“无线调试”页面上显示的 IP 地址和端口（不是配对端口）。";
inline constexpr const char* kStopped = "已取消。";
inline constexpr const char* kAdbNotStarted = "无法运行 adb。请确认 adb 在程序所在文件夹或 PATH 中。";
inline constexpr const char* kMdnsFailed =
    "adb 无法搜索网络上的手机（adb mdns services 没有成功）。请改用配对码配对。";
inline constexpr const char* kBadConnectAddress =
    "地址无效：请填写手机的 IP 地址，可带端口，例如 192.168.1.20 或 192.168.1.20:5555。";

// "无线配对需要 adb 30 或更新版本（当前：29.0.6）…"; `current` empty when adb printed no version.
std::string AdbTooOldText(const std::string& current);
std::string PairText(const PairAnswer& answer, const NetworkAddress& address);
std::string ConnectText(const ConnectAnswer& answer, const NetworkAddress& address);
// `adb disconnect ADDRESS`'s outcome; `adbText` what adb printed.
std::string DisconnectText(bool disconnected, const NetworkAddress& address, const std::string& adbText);
// The address connected, but could not be kept for next time (`why`).
std::string NotRememberedText(const std::string& why);

}  // namespace droplet::wireless_texts
