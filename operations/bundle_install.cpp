#include "operations/bundle_install.h"

#include "operations/apk_reading.h"
#include "operations/command_limits.h"
#include "operations/failure_texts.h"
#include "operations/operation_texts.h"
#include "operations/verdict.h"
#include "tools/bundle/bundle_limits.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/file_io.h"
#include "tools/free_space.h"
#include "tools/shown_text.h"
#include "tools/string_rules.h"
#include "tools/tool_output.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"
#include "tools/zip/zip_unpack_check.h"

namespace droplet {
namespace {

// 1 MiB, compared with the entry's size before it is unpacked; a manifest of exactly this size is
// still read.
constexpr std::uint64_t kMaxManifestSize = 1 << 20;

// Why a bundle could not be listed; an encrypted .apkm is no zip archive at all.
std::string ListingError(const std::string& bundlePath, const ZipListing& listing) {
  if (listing.error == ZipError::TooManyEntries) return bundle_texts::kTooManyFiles;
  // The kind has to come from the name here: a file that is not a zip has no entries to judge by.
  const bool encryptedApkm = BundleKindFromName(bundlePath) == BundleKind::Apkm && listing.error == ZipError::NotZip;
  return encryptedApkm ? bundle_texts::kEncryptedApkm : zip_texts::ErrorText(listing.error);
}

// Why `entries` may not be unpacked into `folder` (too much for the bundle's size or the disk), or
// empty: checked before anything is written.
std::string UnpackRefusal(const ZipListing& listing, const std::vector<const ZipEntry*>& entries, const PrivateFolder& folder) {
  return zip_texts::UnpackText(CheckZipUnpack(entries, listing.archiveSize, FreeSpaceOf(folder.Path())));
}

std::string ReadManifest(const std::string& bundlePath, const std::vector<ZipEntry>& entries, const PrivateFolder& folder) {
  const ZipEntry* manifest = ZipIndex(entries).Find("manifest.json");
  if (manifest == nullptr || manifest->size > kMaxManifestSize) return {};
  const std::string path = folder.FileFor("manifest.json");
  if (!ExtractZipEntry(bundlePath, *manifest, path).ok) return {};
  return ReadWholeFile(path, kMaxManifestSize).value_or(std::string());
}

std::string NoPrivateFolderText(PrivateFolderFailure failure) {
  return failure == PrivateFolderFailure::NoPathInCodePage ? bundle_install_texts::kNoPrivateFolderPath
                                                           : bundle_install_texts::kNoPrivateFolder;
}

Capture RunTool(const ToolCommand& command, const OperationContext& context) {
  return CaptureTool(command, context);
}

std::string Property(const std::string& serial, const std::string& name, const OperationContext& context) {
  return RunTool(DevicePropertyCommand(serial, name), context).text;
}

// What a bundle holds, read into `folder` as far as needed (an .xapk's manifest).
struct OpenedBundle {
  // Empty when the bundle was opened; callers test it before they use the layout.
  std::string error;
  ZipListing listing;
  BundleKind kind = BundleKind::Unknown;
  BundleLayout layout;  // for a bundle of splits; an APK under a bundle's name has none
};

// Stops at the first problem. In the returns with a comma, the error is set first and the bundle
// is then returned with it, so a failed bundle still carries its listing and the kind as far as
// they were found.
OpenedBundle OpenBundle(const std::string& bundlePath, const PrivateFolder& folder, CodePage codePage) {
  OpenedBundle bundle;
  bundle.listing = ListZip(bundlePath, BundleZipLimits());
  if (!bundle.listing.ok) return bundle.error = ListingError(bundlePath, bundle.listing), bundle;
  // The name no longer counts: an APK renamed to end in .apks is found to be an APK here and gets
  // no layout.
  bundle.kind = BundleKindOfContent(bundle.listing.entries);
  if (bundle.kind == BundleKind::Unknown) return bundle.error = bundle_texts::kNoApkInside, bundle;
  if (bundle.kind == BundleKind::Apk) return bundle;
  const std::string manifest =
      bundle.kind == BundleKind::Xapk ? ReadManifest(bundlePath, bundle.listing.entries, folder) : "";
  bundle.layout = ReadBundleLayout(bundle.kind, bundle.listing.entries, manifest, codePage);
  if (!bundle.layout.ok) bundle.error = bundle.layout.error;
  return bundle;
}

// Why the standalone APK chosen for the device may not be installed in place of the one the
// inspection read (which names the app): they must be of one package. Empty when it may.
std::string StandaloneProblem(const OpenedBundle& bundle, const std::string& bundlePath, const std::string& chosenFile,
                              const std::string& chosenEntry, const PrivateFolder& folder,
                              const OperationContext& context) {
  const std::string& inspected = InspectedEntry(bundle.layout);
  // The chosen APK is the inspected one, so the packages cannot differ, and one extraction and two
  // aapt runs are spared.
  if (chosenEntry == inspected) return {};
  // The chosen APKs are named by number ("1.apk"), so this name cannot overwrite one of them.
  const std::string inspectedFile = folder.FileFor("inspected.apk");
  const ZipExtractResult extracted =
      ExtractZipEntry(bundlePath, *ZipIndex(bundle.listing.entries).Find(inspected), inspectedFile);
  if (!extracted.ok) return zip_texts::ErrorText(extracted.error);
  const std::optional<std::string> chosenPackage = PackageOf(chosenFile, context);
  const std::optional<std::string> inspectedPackage = PackageOf(inspectedFile, context);
  // This must come before the comparison: two empty optionals are equal, so two unreadable APKs
  // would otherwise pass as the same app.
  if (!chosenPackage || !inspectedPackage) return bundle_install_texts::kStandalonePackageNotRead;
  if (chosenPackage == inspectedPackage) return {};
  return bundle_install_texts::StandaloneOfAnotherApp(ShownName(chosenEntry, context.codePage),
                                                      ShownName(inspected, context.codePage));
}

// Why the OBB files may not go where the manifest puts them: into the folder of its package_name,
// which must be the base APK's own package. Empty when they may.
std::string ObbProblem(const BundleLayout& layout, const std::string& baseFile, const OperationContext& context) {
  // Without OBB files the manifest's package decides no destination, so aapt need not run.
  if (layout.obbs.empty()) return {};
  const std::optional<std::string> basePackage = PackageOf(baseFile, context);
  if (!basePackage) return bundle_install_texts::kBasePackageNotRead;
  if (*basePackage == layout.packageName) return {};
  return bundle_install_texts::ObbPackageMismatch(ShownName(layout.packageName, context.codePage),
                                                  ShownName(*basePackage, context.codePage));
}

// Exited with code 0 is no failure, Exited with code 1 is one, and Ended is one whatever the code.
// A state other than these two does not count as failed here.
bool Failed(const ExitStatus& exit) {
  return exit.state == ExitState::Ended || (exit.state == ExitState::Exited && exit.code != 0);
}

// The tool's last line that is not blank, trimmed; empty when there is none.
std::string LastLine(std::string_view text) {
  std::string last;
  for (const std::string_view line : LinesOf(text)) {
    if (std::string trimmed = Trim(line); !trimmed.empty()) last = std::move(trimmed);
  }
  return last;
}

struct PushFailure {
  std::string cause;
  std::string remedy;
};

// Why a push of an OBB file failed, from what adb said (or why it did not run), and what to do.
PushFailure ExplainPushFailure(const Capture& push, const ToolCommand& command, const OperationContext& context) {
  namespace texts = bundle_install_texts;
  if (push.start != StartResult::Started) {
    return {push.text.empty() ? ToolNotRunText(push.start, command.tool) : push.text, texts::kObbRetry};
  }
  const Verdict verdict = JudgeCapture(push, command, context.toolBound, context.codePage);
  if (verdict.kind == Verdict::Kind::CutOff) return {texts::kObbPushCut, texts::kObbRetry};
  if (verdict.problem == AdbProblem::ConnectionLost) return {texts::kObbConnectionLost, texts::kObbReconnect};
  if (verdict.kind == Verdict::Kind::AdbError) {
    const Explanation text = ExplainAdbProblem(verdict.problem);
    return {std::string(text.cause), std::string(text.remedy)};
  }
  if (push.text.find("No space left on device") != std::string::npos) return {texts::kObbNoSpace, texts::kObbFreeSpace};
  if (push.text.find("Permission denied") != std::string::npos ||
      push.text.find("Read-only file system") != std::string::npos) {
    return {texts::kObbNotWritable, texts::kObbAllowStorage};
  }
  return {texts::ObbToolSaid(LastLine(push.text)), texts::kObbSeeOutput};
}

}  // namespace

// True only means that the name is a bundle's. The content may still be a plain APK, which
// OpenBundle finds out and both InspectBundle and PlanBundleInstall handle.
bool IsBundlePath(const std::string& path) {
  const BundleKind kind = BundleKindFromName(path);
  return kind != BundleKind::Apk && kind != BundleKind::Unknown;
}

BundleBase UnpackBundleBase(const std::string& bundlePath, const OperationContext& context) {
  BundleBase base;
  PrivateFolderFailure failure{};
  base.folder = PrivateFolder::Create(&failure);
  if (!base.folder) return base.error = NoPrivateFolderText(failure), std::move(base);
  const OpenedBundle bundle = OpenBundle(bundlePath, *base.folder, context.codePage);
  if (!bundle.error.empty()) return base.error = bundle.error, std::move(base);
  if (bundle.kind == BundleKind::Apk) return base.file = bundlePath, std::move(base);
  base.layout = bundle.layout;
  const ZipEntry* entry = ZipIndex(bundle.listing.entries).Find(InspectedEntry(bundle.layout));
  if (std::string refusal = UnpackRefusal(bundle.listing, {entry}, *base.folder); !refusal.empty()) {
    return base.error = std::move(refusal), std::move(base);
  }
  const std::string file = base.folder->FileFor("base.apk");
  const ZipExtractResult extracted = ExtractZipEntry(bundlePath, *entry, file);
  if (!extracted.ok) return base.error = zip_texts::ErrorText(extracted.error), std::move(base);
  base.file = file;
  return base;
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
  PrivateFolderFailure failure{};
  plan.folder = PrivateFolder::Create(&failure);
  if (!plan.folder) return refused(NoPrivateFolderText(failure));
  const OpenedBundle bundle = OpenBundle(bundlePath, *plan.folder, context.codePage);
  if (!bundle.error.empty()) return refused(bundle.error);
  if (bundle.kind == BundleKind::Apk) {  // an APK under a bundle's name: installed as it is
    plan.command = InstallCommand(serial, bundlePath, options);
    plan.files = {bundlePath};
    return plan;
  }
  const DeviceTraits device = !target.abis.empty()
                                   ? TraitsOf(target.abis, target.density)
                                   : ParseDeviceTraits(Property(serial, "ro.product.cpu.abilist", context),
                                                       Property(serial, "ro.sf.lcd_density", context));
  const SplitChoice choice = ChooseBundleApks(bundle.layout, device);
  if (!choice.ok) return refused(choice.error);

  // The chosen splits, then the OBB files that go after the install: all of them must fit.
  const ZipIndex index(bundle.listing.entries);
  std::vector<const ZipEntry*> unpacked;
  for (const std::string& name : choice.entries) unpacked.push_back(index.Find(name));
  for (const ObbFile& obb : bundle.layout.obbs) unpacked.push_back(index.Find(obb.entry));
  if (std::string refusal = UnpackRefusal(bundle.listing, unpacked, *plan.folder); !refusal.empty()) return refused(refusal);
  std::vector<std::string> files;
  for (std::size_t i = 0; i < choice.entries.size(); ++i) {
    const std::string file = plan.folder->FileFor(std::to_string(i + 1) + ".apk");
    const ZipExtractResult extracted = ExtractZipEntry(bundlePath, *unpacked[i], file);
    if (!extracted.ok) return refused(zip_texts::ErrorText(extracted.error));
    files.push_back(file);
  }
  // The installed files hold the inspected base (the layout keeps it first among the splits), or
  // else a standalone APK of the same app.
  if (bundle.layout.splits.empty()) {
    const std::string problem =
        StandaloneProblem(bundle, bundlePath, files.front(), choice.entries.front(), *plan.folder, context);
    if (!problem.empty()) return refused(problem);
  }
  if (const std::string problem = ObbProblem(bundle.layout, files.front(), context); !problem.empty()) {
    return refused(problem);
  }
  plan.command = InstallMultipleCommand(serial, files, options);
  plan.files = files;
  plan.entries = choice.entries;
  plan.obbs = bundle.layout.obbs;
  return plan;
}

ObbPushResult PushObbFiles(const BundleInstallPlan& plan, const std::string& serial, const OperationContext& context) {
  ObbPushResult result;
  const std::vector<ZipEntry> entries = ListZip(plan.bundlePath, BundleZipLimits()).entries;
  const ZipIndex index(entries);
  for (std::size_t i = 0; i < plan.obbs.size(); ++i) {
    const ObbFile& obb = plan.obbs[i];
    const std::string file = plan.folder->FileFor(std::to_string(i + 1) + ".obb");
    const ZipEntry* entry = index.Find(obb.entry);
    const ZipExtractResult extracted =
        entry != nullptr ? ExtractZipEntry(plan.bundlePath, *entry, file) : ZipExtractResult{false, ZipError::CannotOpen};
    const ToolCommand command = PushCommand(serial, file, obb.devicePath);
    // Why adb cannot be run for this file: the file could not be unpacked, or the command is too long.
    std::string notRun = !extracted.ok ? zip_texts::ErrorText(extracted.error) : CommandLengthProblem(command, context.codePage);
    const Capture push = notRun.empty() ? RunTool(command, context) : Capture{std::move(notRun), StartResult::StartFailed};
    if (push.left) break;  // the program ends
    const bool pushed = push.start == StartResult::Started && !Failed(push.exit) &&
                        push.text.find("error") == std::string::npos && push.text.find("failed") == std::string::npos;
    const std::string shownPath = ShownName(obb.devicePath, context.codePage);
    if (pushed) {
      result.log += bundle_install_texts::ObbPushed(shownPath);
      continue;
    }
    const PushFailure why = ExplainPushFailure(push, command, context);
    result.problem = bundle_install_texts::ObbNotPushed(shownPath, why.cause);
    result.remedy = why.remedy;
    result.log += result.problem + "\n" + (push.start == StartResult::Started ? push.text : std::string());
    result.complete = false;
    break;
  }
  return result;
}

}  // namespace droplet
