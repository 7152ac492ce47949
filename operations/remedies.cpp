/*
 * Turns a failed install's code into one question and the operations to queue on Yes. The request
 * itself remembers what was tried: a branch is taken only while the option or mark its remedy sets
 * is still off, so a retry that fails with the same code falls through to nullopt. Four codes
 * repeat the install with one more option; an incompatible installed version leads to an uninstall
 * first.
 */
#include "operations/remedies.h"

#include "operations/operation_texts.h"

namespace droplet {
namespace {

// The same install once more with one more option; the check before it has been made already.
Remedy Retry(const InstallRequest& install, std::string question, bool InstallOptions::*option) {
  // Options set by earlier remedies stay in the copy, so a downgrade that next fails as test-only
  // is retried with both.
  InstallRequest retry = install;
  retry.options.*option = true;
  retry.checked = true;
  return Remedy{std::move(question), true, {retry}};
}

}  // namespace

std::optional<Remedy> RemedyFor(const Verdict& verdict, const InstallRequest& install, const std::string& package) {
  if (verdict.kind != Verdict::Kind::Failure) return std::nullopt;
  const std::string& code = verdict.code;
  const InstallOptions& options = install.options;
  if (code == "INSTALL_FAILED_VERSION_DOWNGRADE" && !options.allowDowngrade) {
    return Retry(install, kAllowDowngradeQuestion, &InstallOptions::allowDowngrade);
  }
  if (code == "INSTALL_FAILED_ALREADY_EXISTS" && !options.replace) {
    return Retry(install, kReplaceQuestion, &InstallOptions::replace);
  }
  if (code == "INSTALL_FAILED_TEST_ONLY" && !options.allowTestOnly) {
    return Retry(install, kAllowTestOnlyQuestion, &InstallOptions::allowTestOnly);
  }
  if (code == "INSTALL_FAILED_DEPRECATED_SDK_VERSION" && !options.bypassLowTargetSdk) {
    return Retry(install, kBypassLowTargetSdkQuestion, &InstallOptions::bypassLowTargetSdk);
  }
  if (code == "INSTALL_FAILED_UPDATE_INCOMPATIBLE" && !install.oldVersionRemoved) {
    InstallRequest again = install;
    again.oldVersionRemoved = true;
    again.checked = true;
    const TargetDevice& device = install.targets.at(0);
    PendingOperation uninstall = package.empty()
                                     ? PendingOperation(InspectThenUninstallOperation{device, install.files.at(0)})
                                     : PendingOperation(UninstallOperation{device, package, install.files});
    // The order matters: installed before the uninstall, the file would meet the same conflict.
    return Remedy{kRemoveOldVersionQuestion, false, {uninstall, again}};
  }
  return std::nullopt;
}

}  // namespace droplet
