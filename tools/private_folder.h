#pragma once
// A folder of this program's own, readable by this user only, for the files an operation unpacks;
// removed with the flat files in it when its owner goes, on success and failure alike.
#include <memory>
#include <string>
#include <string_view>

namespace droplet {

// Each folder's name begins with the prefix and the id of the process that made it:
// "droplet-bundle-PID-…".
inline constexpr std::string_view kPrivateFolderPrefix = "droplet-bundle-";
// The process id in such a name; 0 for any other name.
unsigned long PrivateFolderOwner(std::string_view name);

class PrivateFolder {
 public:
  // A new empty folder in the user's temporary folder; nullptr when none could be made. The folders
  // that runs which have ended left behind (a crash) are removed first; a live run's are kept.
  static std::unique_ptr<PrivateFolder> Create();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The full path of a file named `name` (no folders) inside it.
  std::string FileFor(const std::string& name) const;

 private:
  explicit PrivateFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace droplet
