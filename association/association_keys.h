#pragma once
// The names and texts of the registry keys that point a file extension at the program: what the
// writer puts there and what the remover takes back.
#include <array>
#include <string>
#include <string_view>

#include "association/registry.h"

namespace droplet {

inline constexpr std::string_view kProgId = "VORNA";
inline constexpr std::string_view kProgIdData{"VORNA", 6};  // with the terminating NUL
inline constexpr std::string_view kUserClasses = "Software\\Classes\\";
inline constexpr std::string_view kMachineClasses = "SOFTWARE\\Classes\\";
inline constexpr std::string_view kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// UTF-8 whatever the build's narrow character set, as every value the writer hands over.
inline constexpr std::u8string_view kTypeName = u8"Android 应用安装包";

// Below HKEY_CURRENT_USER: the ProgID and its subkeys.
inline std::string ProgIdKey() { return std::string(kUserClasses) + std::string(kProgId); }
inline std::string DefaultIconKey() { return ProgIdKey() + "\\DefaultIcon"; }
inline std::string OpenCommandKey() { return ProgIdKey() + "\\shell\\open\\command"; }

// The values of the ProgID's subkeys for the program at `programPath` (UTF-8), without their NUL.
inline std::string DefaultIconText(const std::string& programPath) { return "\"" + programPath + "\",0"; }
inline std::string OpenCommandText(const std::string& programPath) { return "\"" + programPath + "\" \"%1\""; }

// The four keys that name the ProgID for an extension, in the order the writer visits them.
struct Block {
  RegistryRoot root;
  std::string path;
  std::string name;  // the value (and subkey) "Progid"; empty for the default value
};

inline std::array<Block, 4> BlocksFor(const std::string& extension) {
  const std::string fileExts = std::string(kFileExts) + extension;
  return {{
      {RegistryRoot::ClassesRoot, extension, ""},
      {RegistryRoot::LocalMachine, std::string(kMachineClasses) + extension, ""},
      {RegistryRoot::CurrentUser, fileExts + "\\UserChoice", "Progid"},
      {RegistryRoot::CurrentUser, fileExts, "Progid"},
  }};
}

}  // namespace droplet
