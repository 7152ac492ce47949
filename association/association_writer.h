#pragma once
// Points a file extension at the program's ProgID "VORNA" in the registry.
#include <string>

#include "association/association_outcome.h"
#include "association/registry.h"
#include "tools/code_page.h"

namespace droplet {

// The ProgID's class keys come first, per user, so that opening a file starts the program:
//
//   HKEY_CURRENT_USER\Software\Classes
//     VORNA                         (default) = "Android 应用安装包"
//       DefaultIcon                 (default) = "\"<program>\",0"
//       shell\open\command          (default) = "\"<program>\" \"%1\""
//     <extension>                   (default) = "VORNA"
//
// These are written on every run. Then four blocks, in this order:
//
//   1 HKEY_CLASSES_ROOT\<extension>                                            (default) = "VORNA"
//   2 HKEY_LOCAL_MACHINE\SOFTWARE\Classes\<extension>                          (default) = "VORNA"
//   3 HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\<extension>\UserChoice
//                                                      Progid = "VORNA", subkey Progid (default) = "VORNA"
//   4 HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\<extension>
//                                                      Progid = "VORNA", subkey Progid (default) = "VORNA"
//
// A block whose key's default value already contains "VORNA" (case-sensitive, over whole characters
// of `codePage`) writes nothing. A block key that can be neither opened nor created, and a failed
// write, are reported and the run goes on. Before block 3 the user's protected choice, if another
// program's, is noted. Every value is a REG_SZ handed over as UTF-8 ("VORNA" is 6 bytes with its
// NUL); `programPath` is UTF-8. When anything was written, the shell is told that associations and
// icons changed.
AssociationOutcome RegisterApkAssociation(Registry& registry, const std::string& extension,
                                          const std::string& programPath, CodePage codePage);

}  // namespace droplet
