#pragma once
// Bundles of split APKs (.apks, .xapk, .apkm, a zip of APKs) on one device: the splits that fit the
// device are unpacked into a private folder, to be installed together with `adb install-multiple`;
// an .xapk's OBB files are pushed after a successful install. The folder goes with the plan.
#include <memory>
#include <string>
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"
#include "tools/bundle/bundle_layout.h"
#include "tools/command_runner.h"
#include "tools/private_folder.h"
#include "tools/tool_commands.h"

namespace droplet {

struct BundleInstallPlan {
  std::string error;                      // why the bundle cannot be installed; empty when it can
  ToolCommand command;                    // adb -s S install-multiple [options] FILES...
  std::vector<std::string> files;         // the FILES of the command
  std::vector<std::string> entries;       // the bundle's entries that it installs
  std::vector<ObbFile> obbs;              // to push after a successful install
  std::string bundlePath;
  std::unique_ptr<PrivateFolder> folder;  // holds the unpacked files; removed with the plan
};

// Reads the bundle and unpacks the splits that fit the device: its ABIs and density as its properties
// gave them, asked of it only when they have not come yet.
BundleInstallPlan PlanBundleInstall(const std::string& bundlePath, const TargetDevice& device,
                                    const InstallOptions& options, const OperationContext& context);

// Pushes the plan's OBB files, stopping at the first that fails; one log line each, and adb's
// output after the line of the one that failed.
struct ObbPushResult {
  std::string log;
  std::string problem;  // the file that could not be copied and why, as adb told it, in one sentence
  std::string remedy;   // what to do about it
  bool complete = true;
};
ObbPushResult PushObbFiles(const BundleInstallPlan& plan, const std::string& serial, const OperationContext& context);

// The APK that a bundle's inspection reads: its base APK, unpacked into a private folder that goes
// with this value; the bundle's own file when it is an APK under a bundle's name. `error` is a
// sentence that says why there is none.
struct BundleBase {
  std::string error;
  std::string file;
  std::unique_ptr<PrivateFolder> folder;
  BundleLayout layout;  // the bundle's splits; not ok for an APK under a bundle's name
};
BundleBase UnpackBundleBase(const std::string& bundlePath, const OperationContext& context);

// True for the file names of bundles (by extension, any case); an APK is no bundle.
bool IsBundlePath(const std::string& path);

}  // namespace droplet
