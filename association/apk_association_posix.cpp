// Associates APK files through XDG: a desktop entry for the program, made the default application
// for the APK MIME type in the user's mimeapps.list. Only regular files are read or written.
#include <cstdlib>
#include <string_view>

#include "association/apk_association.h"
#include "association/association_texts.h"
#include "association/desktop_entry.h"
#include "association/mime_apps_list.h"
#include "association/text_file.h"
#include "association/xdg_locations.h"

namespace droplet {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// Sets Droplet as the default in mimeapps.list; the problem, empty when it worked.
std::string SetDefault(const XdgAssociationFiles& files) {
  std::string list;
  const ReadResult read = ReadTextFile(files.mimeAppsList, list);
  if (read != ReadResult::Read && read != ReadResult::Missing) return ReadProblemText(read, files.mimeAppsList);
  if (!MakeFolders(files.configFolder)) return XdgFolderNotMadeText(files.configFolder);
  const WriteResult written =
      ReplaceTextFile(files.mimeAppsList, WithDefaultApplication(list, kApkMimeType, kDesktopFileId));
  return written == WriteResult::Written ? std::string() : WriteProblemText(written, files.mimeAppsList);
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
  if (const auto [path, other] = OverridingDefault(*files); !path.empty()) {
    return {XdgOverriddenText(files->mimeAppsList, path, other)};
  }
  return {kXdgAssociatedText};
}

// Linux desktops have no one settings page for this; the report says where to look.
bool OpenDefaultAppsSettings() { return false; }

}  // namespace droplet
