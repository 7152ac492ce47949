// Associates APK files and app bundles through XDG: a desktop entry for the program, made the
// default application for their MIME types in the user's mimeapps.list, and the bundles' types
// described in the user's MIME database. Only regular files are read or written.
#include <cstdlib>
#include <string_view>

#include "association/apk_association.h"
#include "association/association_texts.h"
#include "association/desktop_entry.h"
#include "association/mime_apps_list.h"
#include "association/mime_package.h"
#include "association/text_file.h"
#include "association/xdg_locations.h"
#include "tools/command_runner.h"

namespace droplet {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Sets Droplet as the default for APK files and bundles in mimeapps.list; the problem, empty when
// it worked.
std::string SetDefault(const XdgAssociationFiles& files) {
  std::string list;
  const ReadResult read = ReadTextFile(files.mimeAppsList, list);
  if (read != ReadResult::Read && read != ReadResult::Missing) return ReadProblemText(read, files.mimeAppsList);
  if (!MakeFolders(files.configFolder)) return XdgFolderNotMadeText(files.configFolder);
  list = WithDefaultApplication(list, kApkMimeType, kDesktopFileId);
  for (const BundleMimeType& kind : kBundleMimeTypes) list = WithDefaultApplication(list, kind.type, kDesktopFileId);
  const WriteResult written = ReplaceTextFile(files.mimeAppsList, list);
  return written == WriteResult::Written ? std::string() : WriteProblemText(written, files.mimeAppsList);
}

// How long the MIME database may take to rebuild; it takes well under a second.
constexpr std::chrono::seconds kMimeDatabaseBound{60};

// Describes the bundles' types in the user's MIME database and rebuilds it; the problem, empty
// when it worked.
std::string RegisterBundleTypes(const XdgAssociationFiles& files) {
  if (!MakeFolders(files.mimePackagesFolder)) return XdgFolderNotMadeText(files.mimePackagesFolder);
  const WriteResult written = ReplaceTextFile(files.mimePackage, BundleMimePackageXml());
  if (written != WriteResult::Written) return WriteProblemText(written, files.mimePackage);
  const Capture update = RunCommandCapture({"update-mime-database", {files.mimeFolder}}, kMimeDatabaseBound);
  return MimeDatabaseProblemText(update);
}

// A desktop's own list ($XDG_CONFIG_HOME/<desktop>-mimeapps.list) comes before mimeapps.list: the
// file and the application it names first for APK files, when that is not Droplet.
std::pair<std::string, std::string> OverridingDefault(const XdgAssociationFiles& files) {
  const std::string current = Environment("XDG_CURRENT_DESKTOP");
  std::string_view desktops = current;
  while (!desktops.empty()) {
    const std::size_t colon = desktops.find(':');
    std::string name(desktops.substr(0, colon));
    desktops = colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
    if (name.empty() || name.find('/') != std::string::npos) continue;
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::string path = files.configFolder + "/" + name + "-mimeapps.list";
    std::string list;
    if (ReadTextFile(path, list) != ReadResult::Read) continue;
    const std::string named = DefaultApplicationIn(list, kApkMimeType);
    if (!named.empty()) {
      if (named == kDesktopFileId) return {};
      return {path, named};
    }
  }
  return {};
}

}  // namespace

AssociationReport AssociateApkFiles(const std::string& programPath) {
  const auto files =
      XdgAssociationFilesFor(Environment("HOME"), Environment("XDG_DATA_HOME"), Environment("XDG_CONFIG_HOME"));
  if (!files) return {XdgAssociationFailedText(kNoHomeText)};

  if (!MakeFolders(files->applicationsFolder)) return {XdgAssociationFailedText(XdgFolderNotMadeText(files->applicationsFolder))};
  const WriteResult entry = ReplaceTextFile(files->desktopEntry, DesktopEntryText(programPath));
  if (entry != WriteResult::Written) return {XdgAssociationFailedText(WriteProblemText(entry, files->desktopEntry))};

  if (const std::string problem = SetDefault(*files); !problem.empty()) {
    return {XdgNotDefaultText(files->desktopEntry, problem)};
  }
  const std::string bundles = XdgBundlesText(RegisterBundleTypes(*files));
  if (const auto [path, other] = OverridingDefault(*files); !path.empty()) {
    return {XdgOverriddenText(files->mimeAppsList, path, other) + bundles};
  }
  return {kXdgAssociatedText + bundles};
}

// Linux desktops have no one settings page for this; the report says where to look.
bool OpenDefaultAppsSettings() { return false; }

}  // namespace droplet
