#pragma once
// The few registry and shell operations that the association writer needs, behind an interface so
// that the writer runs against the Windows registry or an in-memory one.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

enum class RegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

// "HKEY_CLASSES_ROOT" and so on, as a user sees the root in the registry editor.
constexpr std::string_view RootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
  }
  return "";
}

// A key's default value is read into this many bytes at most.
using ValueBuffer = std::array<char, 80>;

// An opened key, as the implementation hands it out; only the implementation interprets it.
using RegistryHandle = std::uintptr_t;

// What became of a key that was to go when empty: deleted now or not there (Gone), kept because it
// holds something else (Kept), or not deleted although empty (Failed).
enum class KeyRemoval { Gone, Kept, Failed };

// Every value written is a REG_SZ. `data` is UTF-8 text that carries its own terminating NUL; the
// Windows registry stores it as UTF-16, so that any character (a program folder outside the ANSI
// code page) is kept.
class Registry {
 public:
  virtual ~Registry() = default;

  // Opens an existing key (RegOpenKeyA); nothing when it did not open.
  virtual std::optional<RegistryHandle> Open(RegistryRoot root, const std::string& path) = 0;
  // Creates the key with any missing parents, or opens it when it exists (RegCreateKeyA).
  virtual std::optional<RegistryHandle> Create(RegistryRoot root, const std::string& path) = 0;
  // Copies the key's default value into `buffer` when it fits (RegQueryValueExA with a size of 80);
  // leaves the buffer as it is otherwise. The caller clears the buffer first.
  virtual void ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) = 0;
  // The text of the REG_SZ value `name`, in UTF-8 without its NUL; nothing when there is no such
  // string value.
  virtual std::optional<std::string> ReadString(RegistryHandle key, const std::string& name) = 0;
  // Sets the default value of the subkey `subkey`, creating it; with an empty `subkey`, the key's
  // own default value (RegSetValueW).
  virtual bool SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) = 0;
  // Sets the value named `name`; with an empty `name`, the default value (RegSetValueExW).
  virtual bool SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) = 0;
  // Deletes the value named `name` (with an empty `name`, the default value); true when it is
  // gone, also when there was none.
  virtual bool DeleteValue(RegistryHandle key, const std::string& name) = 0;
  // Deletes the key when it holds no value and no subkey (RegDeleteKeyW).
  virtual KeyRemoval RemoveKeyIfEmpty(RegistryRoot root, const std::string& path) = 0;
  virtual void Close(RegistryHandle key) = 0;

  // Tells the shell to reread the file associations, then to refresh its icons.
  virtual void NotifyAssociationsChanged() = 0;
  virtual void NotifyImagesChanged() = 0;
};

// Owns one opened key and closes it through its registry when it goes.
class ScopedKey {
 public:
  explicit ScopedKey(Registry& registry) : registry_(registry) {}
  ~ScopedKey() { Reset(); }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;

  bool Open(RegistryRoot root, const std::string& path) {
    Reset();
    handle_ = registry_.Open(root, path);
    return handle_.has_value();
  }
  bool Create(RegistryRoot root, const std::string& path) {
    Reset();
    handle_ = registry_.Create(root, path);
    return handle_.has_value();
  }
  RegistryHandle Get() const { return handle_.value_or(0); }

 private:
  void Reset() {
    if (handle_) registry_.Close(*handle_);
    handle_.reset();
  }
  Registry& registry_;
  std::optional<RegistryHandle> handle_;
};

// The registry and shell of this Windows system (advapi32 and shell32). Only the Windows build has
// it; the Linux build associates files through XDG instead.
std::unique_ptr<Registry> MakeSystemRegistry();

}  // namespace droplet
