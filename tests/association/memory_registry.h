#pragma once
// A registry held in memory, for tests: keys are paths below a root, compared without regard to the
// case of ASCII letters, as in the Windows registry. It can be told that a key cannot be created or
// written, and it records the writes, the open keys and the shell notifications.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "association/registry.h"

namespace droplet {

// The roots and the association's per-user FileExts keys, as the association tests name them.
inline constexpr RegistryRoot kHkcr = RegistryRoot::ClassesRoot;
inline constexpr RegistryRoot kHklm = RegistryRoot::LocalMachine;
inline constexpr RegistryRoot kHkcu = RegistryRoot::CurrentUser;
inline const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk";
inline const std::string kUserChoice = kFileExts + "\\UserChoice";

enum class ShellNotification { AssociationsChanged, ImagesChanged };

class MemoryRegistry final : public Registry {
 public:
  MemoryRegistry();

  // Test set-up and inspection. A path is "Sub\Key" below the root; a value name of "" is the
  // default value. Values are kept as the bytes written, terminating NUL included.
  void PutKey(RegistryRoot root, const std::string& path);
  void PutValue(RegistryRoot root, const std::string& path, const std::string& name, const std::string& data);
  bool HasKey(RegistryRoot root, const std::string& path) const;
  std::optional<std::string> Value(RegistryRoot root, const std::string& path, const std::string& name) const;

  // Creating the key (when it does not exist) fails from now on.
  void DenyCreate(RegistryRoot root, const std::string& path);
  // Setting a value of the key, or creating a subkey below it, fails from now on.
  void DenyWrite(RegistryRoot root, const std::string& path);

  // Deleting a value of the key, or the key itself, fails from now on.
  void DenyDelete(RegistryRoot root, const std::string& path);
  // Every key below the roots, by its full name as first spelled, in the map's (folded) order.
  std::vector<std::string> KeyNames() const;

  // Every successful write, in order, as "HKEY_...\Path" followed by " [name]" for a named value;
  // SetValue writes are recorded as the subkey's default value.
  const std::vector<std::string>& Writes() const { return writes_; }
  const std::vector<ShellNotification>& Notifications() const { return notifications_; }
  std::size_t OpenKeyCount() const { return handles_.size(); }

  std::optional<RegistryHandle> Open(RegistryRoot root, const std::string& path) override;
  std::optional<RegistryHandle> Create(RegistryRoot root, const std::string& path) override;
  void ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) override;
  std::optional<std::string> ReadString(RegistryHandle key, const std::string& name) override;
  bool SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) override;
  bool SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) override;
  bool DeleteValue(RegistryHandle key, const std::string& name) override;
  KeyRemoval RemoveKeyIfEmpty(RegistryRoot root, const std::string& path) override;
  void Close(RegistryHandle key) override;
  void NotifyAssociationsChanged() override;
  void NotifyImagesChanged() override;

 private:
  struct Key {
    std::string name;                         // "HKEY_...\Path" as first spelled
    std::map<std::string, std::string> values;  // lower-cased value name -> data
  };
  // Full key names are lower-cased to form the map keys.
  Key* Find(const std::string& fullName);
  const Key* Find(const std::string& fullName) const;
  Key* CreateKey(const std::string& fullName);  // with missing parents; nullptr when denied
  const std::string* KeyOf(RegistryHandle key) const;
  RegistryHandle NewHandle(const std::string& fullName);
  bool WriteValue(const std::string& fullName, const std::string& name, std::string_view data);

  std::map<std::string, Key> keys_;
  std::set<std::string> deniedCreates_;
  std::set<std::string> deniedWrites_;
  std::set<std::string> deniedDeletes_;
  std::map<RegistryHandle, std::string> handles_;
  RegistryHandle nextHandle_ = 1;
  std::vector<std::string> writes_;
  std::vector<ShellNotification> notifications_;
};

}  // namespace droplet
