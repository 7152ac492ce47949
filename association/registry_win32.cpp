// The registry through advapi32 and the shell's change notifications through shell32. Keys are
// opened and created by name as before; values are written and read as UTF-16, so that a program
// path outside the ANSI code page arrives whole. The block test reads the default value in the
// ANSI code page, into the writer's fixed buffer.
#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "association/registry.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

// The return after the switch serves only a value outside the enum, which lands in the per-user
// root.
HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
  }
  return HKEY_CURRENT_USER;
}

// A RegistryHandle is the HKEY itself kept as an integer, so Open and Create make the reverse cast
// and no lookup table is needed.
HKEY ToHkey(RegistryHandle key) { return reinterpret_cast<HKEY>(key); }

// The UTF-16 text of a REG_SZ given as UTF-8 with its NUL (the NUL is added back by the callers).
std::wstring WideText(std::string_view data) {
  // Drops one trailing NUL at most: the 6 bytes of "VORNA" with its NUL become 5 characters, and
  // data without a NUL passes whole.
  if (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  return WideFromUtf8(data);
}

// Size in bytes with the terminating NUL: for "VORNA", (5 + 1) * 2 = 12, as wchar_t has 2 bytes on
// Windows.
DWORD ByteCount(const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); }

// Holds no state of its own: opened keys live in the handles given out, which the caller must pass
// to Close. Windows error codes are reduced to nullopt, false or a KeyRemoval.
class Win32Registry final : public Registry {
 public:
  std::optional<RegistryHandle> Open(RegistryRoot root, const std::string& path) override {
    HKEY opened = nullptr;
    if (RegOpenKeyW(RootKey(root), WideFromUtf8(path).c_str(), &opened) != ERROR_SUCCESS) return std::nullopt;
    return reinterpret_cast<RegistryHandle>(opened);
  }

  std::optional<RegistryHandle> Create(RegistryRoot root, const std::string& path) override {
    HKEY created = nullptr;
    if (RegCreateKeyW(RootKey(root), WideFromUtf8(path).c_str(), &created) != ERROR_SUCCESS) return std::nullopt;
    return reinterpret_cast<RegistryHandle>(created);
  }

  void ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) override {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    // The status is dropped, so when no value is found the caller sees only the buffer it cleared.
    // A value of exactly 80 bytes can fill the buffer without a NUL, so its length has to be
    // bounded by the buffer's size.
    RegQueryValueExA(ToHkey(key), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  }

  std::optional<std::string> ReadString(RegistryHandle key, const std::string& name) override {
    const std::wstring wideName = WideFromUtf8(name);
    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer this call reports just the type and the size in bytes. A REG_EXPAND_SZ
    // value counts as no string here.
    if (RegQueryValueExW(ToHkey(key), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::nullopt;
    }
    // One zeroed element more than the reported size, since a REG_SZ may be stored without its
    // NUL: 10 bytes give 6 elements, the last one ending the text.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(ToHkey(key), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return Utf8FromWide(std::wstring_view(text.data()));  // up to the first NUL
  }

  bool SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) override {
    const std::wstring text = WideText(data);
    return RegSetValueW(ToHkey(key), WideFromUtf8(subkey).c_str(), REG_SZ, text.c_str(), ByteCount(text)) ==
           ERROR_SUCCESS;
  }

  bool SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) override {
    const std::wstring text = WideText(data);
    // RegSetValueExW stores exactly the bytes it is told to, so the count has to include the NUL.
    return RegSetValueExW(ToHkey(key), WideFromUtf8(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), ByteCount(text)) == ERROR_SUCCESS;
  }

  bool DeleteValue(RegistryHandle key, const std::string& name) override {
    const LSTATUS status = RegDeleteValueW(ToHkey(key), WideFromUtf8(name).c_str());
    // A value that was never there counts as deleted, so a repeated removal succeeds too.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }

  KeyRemoval RemoveKeyIfEmpty(RegistryRoot root, const std::string& path) override {
    const std::wstring widePath = WideFromUtf8(path);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(RootKey(root), widePath.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
      return KeyRemoval::Gone;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    const LSTATUS queried = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                             nullptr, nullptr, nullptr, nullptr);
    // Closed before the results are judged, so that no return below leaks the key.
    RegCloseKey(opened);
    if (queried != ERROR_SUCCESS) return KeyRemoval::Failed;
    // This check protects the values: RegDeleteKeyW refuses a key with subkeys, but would delete
    // one that still has values. A default value that is set counts among them.
    if (subkeys != 0 || values != 0) return KeyRemoval::Kept;
    return RegDeleteKeyW(RootKey(root), widePath.c_str()) == ERROR_SUCCESS ? KeyRemoval::Gone : KeyRemoval::Failed;
  }

  void Close(RegistryHandle key) override { RegCloseKey(ToHkey(key)); }

  void NotifyAssociationsChanged() override { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
  void NotifyImagesChanged() override { SHChangeNotify(SHCNE_UPDATEIMAGE, SHCNF_DWORD, nullptr, nullptr); }
};

}  // namespace

// The caller owns the registry and must keep it alive longer than any ScopedKey made from it, as
// that closes its key through a reference.
std::unique_ptr<Registry> MakeSystemRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace droplet
