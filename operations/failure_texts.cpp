/*
 * Turns failure codes and adb problems into Chinese explanations and advice. A package manager
 * code is looked up in a constant table, an adb problem is chosen by a switch, and a maker's hint
 * depends on both the code and the device's manufacturer. The functions keep no state and can be
 * called in any order or from several threads. Explanations consist of views into string literals,
 * so they stay valid for the whole run of the program.
 */
#include "operations/failure_texts.h"

#include <algorithm>
#include <cctype>

namespace droplet {
namespace {

// A row of the lookup table. It holds views only, which lets the table be constexpr and need no
// allocation; a text built at run time would leave them dangling.
struct CodeText {
  // Compared whole and case-sensitively, so it has to be the bare code, without brackets or the
  // detail that may follow it.
  std::string_view code;
  Explanation text;
};

// The package manager's codes (see Android's PackageManager), the install ones first.
constexpr CodeText kCodes[] = {
    {"INSTALL_FAILED_ALREADY_EXISTS",
     {"设备上已经安装了这个应用。", "覆盖安装（保留应用数据），或先在设备上卸载它。"}},
    {"INSTALL_FAILED_INVALID_APK",
     {"安装包无效：文件已损坏或不完整。", "重新下载或重新打包这个 APK 后再安装。"}},
    {"INSTALL_FAILED_INVALID_URI",
     {"设备找不到要安装的文件。", "把 APK 移到路径较短、不含特殊字符的文件夹后重试。"}},
    {"INSTALL_FAILED_INSUFFICIENT_STORAGE",
     {"设备存储空间不足。", "在设备上删除不用的应用或文件，腾出空间后重试。"}},
    {"INSTALL_FAILED_DUPLICATE_PACKAGE",
     {"设备上已有同名的软件包。", "先卸载设备上的同名应用，再安装。"}},
    {"INSTALL_FAILED_UPDATE_INCOMPATIBLE",
     {"设备上已安装的版本与这个安装包的签名不同，不能直接覆盖。",
      "先卸载设备上的旧版本再安装（卸载会删除该应用的数据）。"}},
    {"INSTALL_FAILED_SHARED_USER_INCOMPATIBLE",
     {"应用声明的共享用户（sharedUserId）与设备上同一共享用户的应用签名不同。",
      "使用与那些应用相同的签名，或先卸载它们。"}},
    {"INSTALL_FAILED_MISSING_SHARED_LIBRARY",
     {"设备缺少这个应用需要的共享库。", "这个应用需要设备厂商提供的库，请换一台支持它的设备。"}},
    {"INSTALL_FAILED_OLDER_SDK",
     {"设备的 Android 版本低于这个应用的最低要求。", "换一台系统更新的设备，或获取支持旧系统的版本。"}},
    {"INSTALL_FAILED_NEWER_SDK",
     {"这个应用只支持较旧的 Android 版本。", "获取这个应用的新版本。"}},
    {"INSTALL_FAILED_TEST_ONLY",
     {"这是仅供测试的安装包（testOnly），默认不允许安装。", "允许安装测试包后重试。"}},
    {"INSTALL_FAILED_CPU_ABI_INCOMPATIBLE",
     {"应用的原生代码不支持设备的处理器架构。", "获取适合该设备处理器（如 arm64-v8a）的安装包。"}},
    {"INSTALL_FAILED_NO_MATCHING_ABIS",
     {"安装包里没有适合设备处理器架构的原生代码。", "获取适合该设备处理器（如 arm64-v8a）的安装包。"}},
    {"INSTALL_FAILED_VERSION_DOWNGRADE",
     {"设备上已安装更高版本，不能装回旧版本。", "允许降级安装（保留数据），或先卸载设备上的版本。"}},
    {"INSTALL_FAILED_PERMISSION_MODEL_DOWNGRADE",
     {"这个安装包的目标 SDK 低于 23，而设备上的版本使用运行时权限，不能这样降级。",
      "先卸载设备上的版本再安装。"}},
    {"INSTALL_FAILED_MISSING_SPLIT",
     {"这个应用由多个拆分安装包组成，缺少其中一部分。", "获取完整的安装包，或把全部拆分包一起安装。"}},
    {"INSTALL_FAILED_DEPRECATED_SDK_VERSION",
     {"应用的目标 SDK 太旧，Android 14 起系统拒绝安装。", "绕过低目标 SDK 限制安装，或获取这个应用的新版本。"}},
    {"INSTALL_FAILED_VERIFICATION_FAILURE",
     {"设备上的安装验证没有通过。", "在手机上确认安装；或在开发者选项中关闭“通过 USB 验证应用”后重试。"}},
    {"INSTALL_FAILED_VERIFICATION_TIMEOUT",
     {"设备上的安装验证超时。", "保持手机亮屏解锁，在弹出的确认框中允许安装后重试。"}},
    {"INSTALL_FAILED_USER_RESTRICTED",
     {"设备不允许通过 USB 安装应用。", "在手机的开发者选项中允许通过 USB 安装应用，然后重试。"}},
    {"INSTALL_FAILED_ABORTED",
     {"安装被中止：手机上的确认没有通过或已超时。", "重试，并在手机上点“允许”或“继续安装”。"}},
    {"INSTALL_FAILED_INTERNAL_ERROR",
     {"设备的软件包管理器内部出错。", "重启设备后重试；仍然失败时检查设备存储空间。"}},
    {"INSTALL_CANCELED_BY_USER",
     {"安装在手机上被取消了。", "重试，并在手机上确认安装。"}},
    {"INSTALL_FAILED_CONFLICTING_PROVIDER",
     {"应用的内容提供者（provider）与设备上另一个应用重名。", "先卸载与它冲突的应用再安装。"}},
    {"INSTALL_FAILED_MISSING_FEATURE",
     {"设备缺少这个应用要求的硬件或系统功能。", "换一台具备该功能的设备。"}},
    {"INSTALL_FAILED_DEXOPT",
     {"设备优化应用代码时出错，常因存储空间不足。", "腾出存储空间，重启设备后重试。"}},
    {"INSTALL_FAILED_UID_CHANGED",
     {"设备上残留着这个应用旧安装的数据，用户编号不一致。", "先卸载这个应用（必要时重启设备）再安装。"}},
    {"INSTALL_FAILED_REPLACE_COULDNT_DELETE",
     {"设备无法删除旧版本以完成替换。", "重启设备后重试，或先手动卸载旧版本。"}},
    {"INSTALL_FAILED_MEDIA_UNAVAILABLE",
     {"应用要安装到的存储（如 SD 卡）不可用。", "检查设备的存储卡，或把应用装到内部存储。"}},
    {"INSTALL_FAILED_CONTAINER_ERROR",
     {"设备的安装目录出错，常见于存储卡。", "重启设备，或改装到内部存储后重试。"}},
    {"INSTALL_FAILED_NO_SHARED_USER",
     {"应用要求的共享用户在设备上不存在。", "这个安装包与该设备不配套，请获取适合的版本。"}},
    {"INSTALL_FAILED_SANDBOX_VERSION_DOWNGRADE",
     {"新安装包的沙盒版本低于设备上的版本。", "先卸载设备上的版本再安装。"}},
    {"INSTALL_PARSE_FAILED_NOT_APK",
     {"这个文件不是 APK 安装包。", "确认选择的是 .apk 文件，必要时重新下载。"}},
    {"INSTALL_PARSE_FAILED_BAD_MANIFEST",
     {"安装包的清单文件（AndroidManifest.xml）无法解析。", "重新下载这个安装包，或联系应用开发者。"}},
    {"INSTALL_PARSE_FAILED_MANIFEST_MALFORMED",
     {"安装包的清单文件（AndroidManifest.xml）格式有误。", "重新下载这个安装包，或联系应用开发者。"}},
    {"INSTALL_PARSE_FAILED_MANIFEST_EMPTY",
     {"安装包的清单文件里没有应用信息。", "重新下载这个安装包，或联系应用开发者。"}},
    {"INSTALL_PARSE_FAILED_UNEXPECTED_EXCEPTION",
     {"设备解析安装包时出错。", "重新下载这个安装包后重试。"}},
    {"INSTALL_PARSE_FAILED_BAD_PACKAGE_NAME",
     {"安装包的包名不合法。", "联系应用开发者获取正确的安装包。"}},
    {"INSTALL_PARSE_FAILED_NO_CERTIFICATES",
     {"安装包没有签名，或签名不完整。", "使用已签名的安装包（可用 apksigner 签名）。"}},
    {"INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES",
     {"安装包的签名不一致：与设备上已安装的版本不同，或包内文件的签名互不相同。",
      "先卸载设备上的旧版本再安装；仍然失败时重新签名这个安装包。"}},
    {"INSTALL_PARSE_FAILED_CERTIFICATE_ENCODING",
     {"安装包的签名证书无法读取。", "重新签名或重新下载这个安装包。"}},
    {"DELETE_FAILED_INTERNAL_ERROR",
     {"设备无法卸载这个应用：当前用户没有安装它，或它是系统应用。",
      "确认包名和设备无误；系统应用不能用这种方式卸载。"}},
    {"DELETE_FAILED_DEVICE_POLICY_MANAGER",
     {"这个应用是已启用的设备管理应用，不能卸载。", "先在设备的“设置 → 安全 → 设备管理应用”中停用它，再卸载。"}},
    {"DELETE_FAILED_USER_RESTRICTED",
     {"设备的用户限制禁止卸载应用。", "在设备上解除这项限制（或换用有权限的用户）后重试。"}},
    {"DELETE_FAILED_OWNER_BLOCKED",
     {"设备的所有者（如企业管理）禁止卸载这个应用。", "联系设备的管理员。"}},
    {"DELETE_FAILED_ABORTED",
     {"卸载被中止了。", "重试，并在手机上确认卸载。"}},
};

// Kept outside the table because its code ends in a varying user number, which an exact comparison
// could not match.
constexpr Explanation kNotInstalled = {"设备的这个用户没有安装这个应用（或设备上根本没有它）。",
                                       "确认包名和设备无误；没有安装的应用不需要卸载。"};

// Gives a lowered copy and leaves the caller's text alone. It works byte by byte, which is enough
// for the ASCII maker names it is compared with.
std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The braced list at a call lives only until that call's full expression ends, so `names` must not
// be stored. The comparison is exact: "xiaomi" matches, "xiaomi inc" does not.
bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

}  // namespace

// The pointer leads to static data: the caller must not free it, and must test it for null before
// use.
const Explanation* ExplainFailureCode(std::string_view code) {
  // The prefix is 18 characters long, its last space included, so "not installed for 0" and "not
  // installed for 10" both match whatever the number. A shorter code is safe here, since substr
  // from 0 just gives what there is. If the prefix changes, the 18 has to change with it.
  if (code.substr(0, 18) == "not installed for ") return &kNotInstalled;
  // A linear search is enough for a table this small. The codes are distinct, so the order of the
  // rows does not affect the result.
  for (const CodeText& entry : kCodes) {
    if (entry.code == code) return &entry.text;
  }
  // An unknown code gets no invented explanation; what to show instead is left to the caller.
  return nullptr;
}

// Unlike ExplainFailureCode this returns by value and has an answer for any input. The switch has
// no default label, so compilers that check enum switches can point out a new AdbProblem without a
// case.
Explanation ExplainAdbProblem(AdbProblem problem) {
  switch (problem) {
    case AdbProblem::DeviceOffline:
      return {"设备处于离线状态（offline）。", "重新插拔 USB 线，在手机上重新允许 USB 调试，等设备列表显示它已就绪后重试。"};
    case AdbProblem::DeviceUnauthorized:
      return {"设备还没有允许这台电脑调试。", "在手机弹出的对话框中点“允许 USB 调试”（可勾选“始终允许”），然后重试。"};
    case AdbProblem::DeviceNotFound:
      return {"找不到所选的设备，它可能已经断开。", "重新连接设备，等它出现在设备列表中后重试。"};
    // Differs from the case above: here nothing at all is connected, there the chosen device is
    // missing while others may be present.
    case AdbProblem::NoDevices:
      return {"没有连接任何设备。", "连接设备并打开 USB 调试，等它出现在设备列表中后重试。"};
    case AdbProblem::MoreThanOneDevice:
      return {"连接了多台设备，adb 不知道该用哪一台。", "只保留要用的那台设备，然后重试。"};
    case AdbProblem::ServerVersionMismatch:
      return {"另一个程序（通常是手机助手类软件）运行着版本不同的 adb 服务。",
              "关闭手机助手等软件（或在任务管理器中结束它们的 adb 进程）后重试。"};
    case AdbProblem::NoDaemon:
      // 5037 is the port the adb server listens on by default, hence the advice about the
      // firewall.
      return {"无法连接 adb 后台服务。", "关闭其他使用 adb 的软件，或检查防火墙是否阻止了 5037 端口，然后重试。"};
    case AdbProblem::CannotReadFile:
      return {"adb 读取不到这个文件。", "确认文件还在原处并且可以打开，然后重试。"};
    case AdbProblem::NotApkName:
      return {"文件名不是以 .apk 结尾，adb 拒绝安装。", "把文件改名为以 .apk 结尾后重试。"};
    case AdbProblem::ConnectionLost:
      return {"安装过程中与设备的连接中断了。", "检查 USB 线和接口，重新连接设备后重试。"};
    // Shares the general answer after the switch, as would a value added to the enum without a
    // case.
    case AdbProblem::None:
      break;
  }
  // The remedy sends the user to adb's raw output "below", so this text relies on a log that puts
  // the tool's output after the explanation.
  return {"adb 出错了。", "请查看下面 adb 的原始输出。"};
}

// Narrows by code first and by maker second; both must match for a hint. The hint is a single line
// without a line break, and it adds to the explanation of the code rather than replacing it.
std::string VendorHint(std::string_view code, std::string_view manufacturer) {
  // Only these three refusals can come from a maker's own switches or prompts as the hints
  // describe them. INSTALL_FAILED_VERIFICATION_TIMEOUT, for one, gets no hint, though the table
  // explains it.
  if (!IsOneOf(code, {"INSTALL_FAILED_USER_RESTRICTED", "INSTALL_FAILED_ABORTED",
                      "INSTALL_FAILED_VERIFICATION_FAILURE"})) {
    return {};
  }
  // Devices differ in how they write the name: "Xiaomi" and "XIAOMI" both become "xiaomi" here.
  // The names in the lists below must therefore be lower case.
  const std::string maker = Lower(manufacturer);
  if (IsOneOf(maker, {"xiaomi", "redmi", "poco"})) {
    return "小米/Redmi/POCO 手机：在“设置 → 更多设置 → 开发者选项”中打开“USB安装”和“USB调试(安全设置)”"
           "（需要登录小米账号），然后重试。";
  }
  // These four brands share one text, so a change to it has to hold for each of them.
  if (IsOneOf(maker, {"vivo", "oppo", "realme", "oneplus"})) {
    return "vivo/OPPO/realme/一加 手机：安装时在手机上点“继续安装”，需要时输入账号密码；"
           "并在开发者选项中关闭“权限监控”，然后重试。";
  }
  if (IsOneOf(maker, {"huawei", "honor"})) {
    return "华为/荣耀 手机：在“设置 → 系统和更新 → 纯净模式”中关闭纯净模式（或在弹出的提示中允许安装），然后重试。";
  }
  // An unlisted or empty manufacturer ends here, and the caller gets an empty string.
  return {};
}

}  // namespace droplet
