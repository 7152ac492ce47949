#pragma once
// Takes back what the association writer wrote for the program at one path, and nothing else: the
// uninstaller's part of "关联文件".
#include <string>
#include <vector>

#include "association/registry.h"

namespace droplet {

struct RemovalOutcome {
  // The ProgID's open command named this program: only then is anything removed.
  bool ours = false;
  bool removedAnything = false;
  std::vector<std::string> unremovedKeys;  // full key names of ours that stay, in the order met

  bool Succeeded() const { return unremovedKeys.empty(); }
};

// When HKEY_CURRENT_USER\Software\Classes\VORNA opens files with `programPath` (UTF-8; compared
// without regard to the case of ASCII letters, as Windows compares paths), removes the values the
// writer wrote: the ProgID's own values, each extension key's default value that is "VORNA", and
// the value and subkey "Progid" under FileExts where they name "VORNA". A key is deleted only once
// it holds nothing else, so that another program's values and subkeys (its ProgID, OpenWithProgids)
// stay. When the ProgID names another program (another copy of Droplet) or is not there, nothing is
// touched. When anything was removed, the shell is told that associations and icons changed.
RemovalOutcome UnregisterApkAssociation(Registry& registry, const std::string& extension,
                                        const std::string& programPath);

}  // namespace droplet
