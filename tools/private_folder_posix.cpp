/*
 * Makes a temporary folder named after the current process, once the folders of dead processes are
 * swept away. The sweep and the creation share one base, TMPDIR or else /tmp.
 */
#include "tools/private_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "tools/folder_tree.h"

namespace droplet {
namespace {

std::string TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// The folders of ended runs, this user's own real folders only (never what a link points to).
void RemoveFoldersOfEndedRuns(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  while (const dirent* item = readdir(dir)) {
    const auto owner = static_cast<pid_t>(PrivateFolderOwner(item->d_name));
    // Signal 0 only probes. Success means the process lives, and an error such as EPERM also means
    // it exists, so only ESRCH lets the folder go.
    if (owner <= 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = base + "/" + item->d_name;
    struct stat facts;
    // lstat reports a link itself, so a link fails S_ISDIR and is skipped.
    if (lstat(path.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != getuid()) continue;
    RemoveFolderTree(path);
  }
  closedir(dir);
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create(PrivateFolderFailure* failure) {
  const std::string base = TemporaryFolder();
  RemoveFoldersOfEndedRuns(base);
  std::string pattern = base + "/" + std::string(kPrivateFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {  // mode 0700
    if (failure) *failure = PrivateFolderFailure::NotMade;
    return nullptr;
  }
  return std::unique_ptr<PrivateFolder>(new PrivateFolder(pattern, pattern));
}

std::string PrivateFolder::FileFor(const std::string& name) const { return path_ + "/" + name; }

}  // namespace droplet
