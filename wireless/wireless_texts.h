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

// "无线配对需要 adb 30 或更新版本（当前：29.0.6）…"; `current` empty when adb printed no version.
std::string AdbTooOldText(const std::string& current);
std::string PairText(const PairAnswer& answer, const NetworkAddress& address);
std::string ConnectText(const ConnectAnswer& answer, const NetworkAddress& address);

}  // namespace droplet::wireless_texts
