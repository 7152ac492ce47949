// The registry through advapi32's ANSI calls and the shell's change notifications through shell32.
#include <windows.h>
#include <shlobj.h>

#include "association/registry.h"

namespace droplet {
namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
  }
  return HKEY_CURRENT_USER;
}

HKEY ToHkey(RegistryHandle key) { return reinterpret_cast<HKEY>(key); }

const BYTE* Bytes(std::string_view data) { return reinterpret_cast<const BYTE*>(data.data()); }

class Win32Registry final : public Registry {
 public:
  bool Open(RegistryRoot root, const std::string& path, RegistryHandle& key) override {
    HKEY opened = nullptr;
    if (RegOpenKeyA(RootKey(root), path.c_str(), &opened) != ERROR_SUCCESS) return false;
    key = reinterpret_cast<RegistryHandle>(opened);
    return true;
  }

  bool Create(RegistryRoot root, const std::string& path, RegistryHandle& key) override {
    HKEY created = nullptr;
    if (RegCreateKeyA(RootKey(root), path.c_str(), &created) != ERROR_SUCCESS) return false;
    key = reinterpret_cast<RegistryHandle>(created);
    return true;
  }

  void ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) override {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    RegQueryValueExA(ToHkey(key), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  }

  bool SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) override {
    // RegSetValueA takes the text itself; the size only has to be right.
    return RegSetValueA(ToHkey(key), subkey.c_str(), REG_SZ, data.data(), static_cast<DWORD>(data.size())) ==
           ERROR_SUCCESS;
  }

  bool SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) override {
    return RegSetValueExA(ToHkey(key), name.c_str(), 0, REG_SZ, Bytes(data), static_cast<DWORD>(data.size())) ==
           ERROR_SUCCESS;
  }

  void Close(RegistryHandle key) override { RegCloseKey(ToHkey(key)); }

  void NotifyAssociationsChanged() override { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
  void NotifyImagesChanged() override { SHChangeNotify(SHCNE_UPDATEIMAGE, SHCNF_DWORD, nullptr, nullptr); }
};

}  // namespace

std::unique_ptr<Registry> MakeSystemRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace droplet
