#pragma once
// A folder of this program's own, readable by this user only, for the files an operation unpacks;
// removed with what it holds when its owner goes, on success and failure alike.
#include <memory>
#include <string>
#include <string_view>

#include "tools/folder_tree.h"

namespace droplet {

// Each folder's name begins with the prefix and the id of the process that made it:
// "droplet-bundle-PID-…".
inline constexpr std::string_view kPrivateFolderPrefix = "droplet-bundle-";
// The process id in such a name; 0 for any other name.
unsigned long PrivateFolderOwner(std::string_view name);

// Why no private folder was made.
enum class PrivateFolderFailure {
  NotMade,           // the system made none (space, permissions)
  NoPathInCodePage,  // made, but its path has no form in the program's code page to give the tools
};

class PrivateFolder {
 public:
  // A new empty folder in the user's temporary folder; nullptr when none could be made. The folders
  // that runs which have ended left behind (a crash) are removed first; a live run's are kept. On
  // Windows its path must be one the ANSI code page can hold (the short one will do); where the
  // temporary folder has none, the folder is made in the user's local application data instead.
  static std::unique_ptr<PrivateFolder> Create(PrivateFolderFailure* failure = nullptr);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The path the core and the tools are given, in the program's code page.
  const std::string& Path() const { return path_; }
  // The full path of a file named `name` (no folders) inside it.
  std::string FileFor(const std::string& name) const;

 private:
  PrivateFolder(std::string path, NativePath folder) : path_(std::move(path)), folder_(std::move(folder)) {}
  std::string path_;
  NativePath folder_;  // the same folder by its real name, for its removal
};

}  // namespace droplet
