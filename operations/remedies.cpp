#include "operations/remedies.h"

namespace droplet {
namespace {

// The same install once more with one more option; the check before it has been made already.
Remedy Retry(const InstallOperation& install, std::string question, bool InstallOptions::*option) {
  InstallOperation retry = install;
  retry.options.*option = true;
  retry.checked = true;
  return Remedy{std::move(question), true, {retry}};
}

}  // namespace

std::optional<Remedy> RemedyFor(const Verdict& verdict, const InstallOperation& install, const std::string& package) {
  if (verdict.kind != Verdict::Kind::Failure) return std::nullopt;
  const std::string& code = verdict.code;
  const InstallOptions& options = install.options;
  if (code == "INSTALL_FAILED_VERSION_DOWNGRADE" && !options.allowDowngrade) {
    return Retry(install, "设备上已安装更高版本。允许降级安装？（保留应用数据）", &InstallOptions::allowDowngrade);
  }
  if (code == "INSTALL_FAILED_ALREADY_EXISTS" && !options.replace) {
    return Retry(install, "设备上已经安装了这个应用。覆盖安装？（保留应用数据）", &InstallOptions::replace);
  }
  if (code == "INSTALL_FAILED_TEST_ONLY" && !options.allowTestOnly) {
    return Retry(install, "这是仅供测试的安装包。允许安装测试包？", &InstallOptions::allowTestOnly);
  }
  if (code == "INSTALL_FAILED_DEPRECATED_SDK_VERSION" && !options.bypassLowTargetSdk) {
    return Retry(install, "应用的目标 SDK 太旧，设备拒绝安装。绕过这项限制安装？", &InstallOptions::bypassLowTargetSdk);
  }
  if (code == "INSTALL_FAILED_UPDATE_INCOMPATIBLE" && !install.oldVersionRemoved) {
    InstallOperation again = install;
    again.oldVersionRemoved = true;
    again.checked = true;
    PendingOperation uninstall = package.empty()
                                     ? PendingOperation(InspectThenUninstallOperation{install.device, install.apkPath})
                                     : PendingOperation(UninstallOperation{install.device, package});
    return Remedy{"先卸载设备上的旧版本再安装？卸载会删除该应用在设备上的全部数据。", false, {uninstall, again}};
  }
  return std::nullopt;
}

}  // namespace droplet
