#include "operations/bundle_install.h"

#include <fstream>
#include <sstream>

#include "operations/operation_texts.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"

namespace droplet {
namespace {

constexpr std::uint64_t kMaxManifestSize = 1 << 20;

// Why a bundle could not be listed; an encrypted .apkm is no zip archive at all.
std::string ListingError(const std::string& bundlePath, const ZipListing& listing) {
  const bool encryptedApkm = BundleKindFromName(bundlePath) == BundleKind::Apkm && listing.error == zip_texts::kNotZip;
  return encryptedApkm ? bundle_texts::kEncryptedApkm : listing.error;
}

std::string ReadManifest(const std::string& bundlePath, const std::vector<ZipEntry>& entries, const PrivateFolder& folder) {
  const ZipEntry* manifest = FindZipEntry(entries, "manifest.json");
  if (manifest == nullptr || manifest->size > kMaxManifestSize) return {};
  const std::string path = folder.FileFor("manifest.json");
  if (!ExtractZipEntry(bundlePath, *manifest, path).ok) return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Capture RunTool(const ToolCommand& command, const OperationContext& context) {
  return CaptureTool(command, context);
}

std::string Property(const std::string& serial, const std::string& name, const OperationContext& context) {
  return RunTool(DevicePropertyCommand(serial, name), context).text;
}

// What a bundle holds, read into `folder` as far as needed (an .xapk's manifest).
struct OpenedBundle {
  std::string error;
  ZipListing listing;
  BundleKind kind = BundleKind::Unknown;
  BundleLayout layout;  // for a bundle of splits; an APK under a bundle's name has none
};

OpenedBundle OpenBundle(const std::string& bundlePath, const PrivateFolder& folder) {
  OpenedBundle bundle;
  bundle.listing = ListZip(bundlePath);
  if (!bundle.listing.ok) return bundle.error = ListingError(bundlePath, bundle.listing), bundle;
  bundle.kind = BundleKindOfContent(bundle.listing.entries);
  if (bundle.kind == BundleKind::Unknown) return bundle.error = bundle_texts::kNoApkInside, bundle;
  if (bundle.kind == BundleKind::Apk) return bundle;
  const std::string manifest =
      bundle.kind == BundleKind::Xapk ? ReadManifest(bundlePath, bundle.listing.entries, folder) : "";
  bundle.layout = ReadBundleLayout(bundle.kind, bundle.listing.entries, manifest);
  if (!bundle.layout.ok) bundle.error = bundle.layout.error;
  return bundle;
}

bool Failed(const ExitStatus& exit) {
  return exit.state == ExitState::Ended || (exit.state == ExitState::Exited && exit.code != 0);
}

}  // namespace

bool IsBundlePath(const std::string& path) {
  const BundleKind kind = BundleKindFromName(path);
  return kind != BundleKind::Apk && kind != BundleKind::Unknown;
}

Capture InspectBundle(const std::string& bundlePath, const OperationContext& context) {
  Capture failed{"", StartResult::Started};
  const std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create();
  if (!folder) return failed.text = bundle_install_texts::kNoPrivateFolder, failed;
  const OpenedBundle bundle = OpenBundle(bundlePath, *folder);
  if (!bundle.error.empty()) return failed.text = bundle.error, failed;
  if (bundle.kind == BundleKind::Apk) return RunTool(InspectCommand(bundlePath), context);
  // Standalone APKs each hold the whole app; any one names the package.
  const BundleLayout& layout = bundle.layout;
  const std::string base = layout.baseEntry.empty() ? layout.standalones.front() : layout.baseEntry;
  const std::string file = folder->FileFor("base.apk");
  const ZipExtractResult extracted = ExtractZipEntry(bundlePath, *FindZipEntry(bundle.listing.entries, base), file);
  if (!extracted.ok) return failed.text = extracted.error, failed;
  return RunTool(InspectCommand(file), context);
}

BundleInstallPlan PlanBundleInstall(const std::string& bundlePath, const TargetDevice& target,
                                    const InstallOptions& options, const OperationContext& context) {
  const std::string& serial = target.serial;
  BundleInstallPlan plan;
  const auto refused = [&plan](std::string error) {
    plan.error = std::move(error);
    return std::move(plan);
  };
  plan.bundlePath = bundlePath;
  plan.folder = PrivateFolder::Create();
  if (!plan.folder) return refused(bundle_install_texts::kNoPrivateFolder);
  const OpenedBundle bundle = OpenBundle(bundlePath, *plan.folder);
  if (!bundle.error.empty()) return refused(bundle.error);
  if (bundle.kind == BundleKind::Apk) {  // an APK under a bundle's name: installed as it is
    plan.command = InstallCommand(serial, bundlePath, options);
    return plan;
  }
  const DeviceTraits device = !target.abis.empty()
                                   ? TraitsOf(target.abis, target.density)
                                   : ParseDeviceTraits(Property(serial, "ro.product.cpu.abilist", context),
                                                       Property(serial, "ro.sf.lcd_density", context));
  const SplitChoice choice = ChooseBundleApks(bundle.layout, device);
  if (!choice.ok) return refused(choice.error);

  std::vector<std::string> files;
  for (std::size_t i = 0; i < choice.entries.size(); ++i) {
    const std::string file = plan.folder->FileFor(std::to_string(i + 1) + ".apk");
    const ZipExtractResult extracted =
        ExtractZipEntry(bundlePath, *FindZipEntry(bundle.listing.entries, choice.entries[i]), file);
    if (!extracted.ok) return refused(extracted.error);
    files.push_back(file);
  }
  plan.command = InstallMultipleCommand(serial, files, options);
  plan.entries = choice.entries;
  plan.obbs = bundle.layout.obbs;
  return plan;
}

ObbPushResult PushObbFiles(const BundleInstallPlan& plan, const std::string& serial, const OperationContext& context) {
  ObbPushResult result;
  const std::vector<ZipEntry> entries = ListZip(plan.bundlePath).entries;
  for (std::size_t i = 0; i < plan.obbs.size(); ++i) {
    const ObbFile& obb = plan.obbs[i];
    const std::string file = plan.folder->FileFor(std::to_string(i + 1) + ".obb");
    const ZipEntry* entry = FindZipEntry(entries, obb.entry);
    const bool extracted = entry != nullptr && ExtractZipEntry(plan.bundlePath, *entry, file).ok;
    const Capture push = extracted ? RunTool(PushCommand(serial, file, obb.devicePath), context)
                                   : Capture{"", StartResult::StartFailed};
    if (push.left) break;  // the program ends
    const bool pushed = extracted && push.start == StartResult::Started && !Failed(push.exit) &&
                        push.text.find("error") == std::string::npos && push.text.find("failed") == std::string::npos;
    result.log += pushed ? bundle_install_texts::ObbPushed(obb.devicePath)
                         : bundle_install_texts::ObbNotPushed(obb.devicePath) + push.text;
    if (!pushed) {
      result.complete = false;
      break;
    }
  }
  return result;
}

}  // namespace droplet
