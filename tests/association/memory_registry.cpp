#include "tests/association/memory_registry.h"

#include <algorithm>

namespace droplet {
namespace {

std::string FullName(RegistryRoot root, const std::string& path) {
  std::string name(RootName(root));
  if (!path.empty()) name += "\\" + path;
  return name;
}

// Only ASCII letters fold, so the bytes of a double-byte character are never changed.
std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// "HKEY_X\A\B" -> "HKEY_X\A"; a root has no parent.
std::string ParentOf(const std::string& fullName) {
  const auto slash = fullName.rfind('\\');
  return slash == std::string::npos ? std::string() : fullName.substr(0, slash);
}

std::string WriteRecord(const std::string& keyName, const std::string& valueName) {
  return valueName.empty() ? keyName : keyName + " [" + valueName + "]";
}

}  // namespace

// The roots have to exist from the start: CreateKey climbs towards the root and gives up on a
// missing name without a parent, so with no roots every creation would fail.
MemoryRegistry::MemoryRegistry() {
  for (const auto root : {RegistryRoot::ClassesRoot, RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
    const std::string name(RootName(root));
    keys_[Folded(name)] = Key{name, {}};
  }
}

void MemoryRegistry::PutKey(RegistryRoot root, const std::string& path) { CreateKey(FullName(root, path)); }

// Stores the data without asking deniedWrites_ about this key and without logging a write. If the
// key is missing and its creation is denied, the data is dropped silently, so set-up belongs
// before the denials.
void MemoryRegistry::PutValue(RegistryRoot root, const std::string& path, const std::string& name,
                              const std::string& data) {
  if (Key* key = CreateKey(FullName(root, path))) key->values[Folded(name)] = data;
}

bool MemoryRegistry::HasKey(RegistryRoot root, const std::string& path) const {
  return Find(FullName(root, path)) != nullptr;
}

std::optional<std::string> MemoryRegistry::Value(RegistryRoot root, const std::string& path,
                                                 const std::string& name) const {
  const Key* key = Find(FullName(root, path));
  if (key == nullptr) return std::nullopt;
  const auto value = key->values.find(Folded(name));
  if (value == key->values.end()) return std::nullopt;
  return value->second;
}

// Takes effect only while the key is missing, because CreateKey returns an existing key before it
// looks at the denials.
void MemoryRegistry::DenyCreate(RegistryRoot root, const std::string& path) {
  deniedCreates_.insert(Folded(FullName(root, path)));
}

void MemoryRegistry::DenyWrite(RegistryRoot root, const std::string& path) {
  deniedWrites_.insert(Folded(FullName(root, path)));
}

// Denials play no part in opening: a write-denied key still yields a handle, and the refusal comes
// when a value is set.
std::optional<RegistryHandle> MemoryRegistry::Open(RegistryRoot root, const std::string& path) {
  const std::string fullName = FullName(root, path);
  if (Find(fullName) == nullptr) return std::nullopt;
  return NewHandle(fullName);
}

std::optional<RegistryHandle> MemoryRegistry::Create(RegistryRoot root, const std::string& path) {
  const std::string fullName = FullName(root, path);
  if (CreateKey(fullName) == nullptr) return std::nullopt;
  return NewHandle(fullName);
}

// Leaves the buffer untouched when there is no value or it is longer than the buffer, so old
// contents survive unless the caller clears them first. A value of exactly the buffer's size is
// copied in full, with no NUL added.
void MemoryRegistry::ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) {
  const std::string* fullName = KeyOf(key);
  if (fullName == nullptr) return;
  const Key* found = Find(*fullName);
  if (found == nullptr) return;
  const auto value = found->values.find("");
  if (value == found->values.end() || value->second.size() > buffer.size()) return;
  std::copy(value->second.begin(), value->second.end(), buffer.begin());
}

std::optional<std::string> MemoryRegistry::ReadString(RegistryHandle key, const std::string& name) {
  const std::string* fullName = KeyOf(key);
  if (fullName == nullptr) return std::nullopt;
  const Key* found = Find(*fullName);
  if (found == nullptr) return std::nullopt;
  const auto value = found->values.find(Folded(name));
  if (value == found->values.end()) return std::nullopt;
  // Without a NUL, find gives npos and substr returns the whole value.
  return value->second.substr(0, value->second.find('\0'));
}

bool MemoryRegistry::SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) {
  const std::string* fullName = KeyOf(key);
  if (fullName == nullptr) return false;
  const std::string target = subkey.empty() ? *fullName : *fullName + "\\" + subkey;
  // The subkey is created before the write is tried, so it stays behind even if the value itself
  // is then refused.
  if (CreateKey(target) == nullptr) return false;
  return WriteValue(target, "", data);
}

bool MemoryRegistry::SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) {
  const std::string* fullName = KeyOf(key);
  return fullName != nullptr && WriteValue(*fullName, name, data);
}

void MemoryRegistry::DenyDelete(RegistryRoot root, const std::string& path) {
  deniedDeletes_.insert(Folded(FullName(root, path)));
}

std::vector<std::string> MemoryRegistry::KeyNames() const {
  std::vector<std::string> names;
  for (const auto& [folded, key] : keys_) {
    if (folded.find('\\') != std::string::npos) names.push_back(key.name);
  }
  return names;
}

bool MemoryRegistry::DeleteValue(RegistryHandle key, const std::string& name) {
  const std::string* fullName = KeyOf(key);
  Key* found = fullName == nullptr ? nullptr : Find(*fullName);
  if (found == nullptr || deniedDeletes_.count(Folded(*fullName)) != 0) return false;
  found->values.erase(Folded(name));
  return true;
}

KeyRemoval MemoryRegistry::RemoveKeyIfEmpty(RegistryRoot root, const std::string& path) {
  const std::string folded = Folded(FullName(root, path));
  const auto found = keys_.find(folded);
  if (found == keys_.end()) return KeyRemoval::Gone;
  const std::string childPrefix = folded + "\\";
  const auto child = keys_.lower_bound(childPrefix);
  const bool hasSubkey = child != keys_.end() && child->first.compare(0, childPrefix.size(), childPrefix) == 0;
  if (hasSubkey || !found->second.values.empty()) return KeyRemoval::Kept;
  if (deniedDeletes_.count(folded) != 0) return KeyRemoval::Failed;
  keys_.erase(found);
  return KeyRemoval::Gone;
}

void MemoryRegistry::Close(RegistryHandle key) { handles_.erase(key); }

void MemoryRegistry::NotifyAssociationsChanged() { notifications_.push_back(ShellNotification::AssociationsChanged); }

void MemoryRegistry::NotifyImagesChanged() { notifications_.push_back(ShellNotification::ImagesChanged); }

MemoryRegistry::Key* MemoryRegistry::Find(const std::string& fullName) {
  const auto found = keys_.find(Folded(fullName));
  return found == keys_.end() ? nullptr : &found->second;
}

const MemoryRegistry::Key* MemoryRegistry::Find(const std::string& fullName) const {
  const auto found = keys_.find(Folded(fullName));
  return found == keys_.end() ? nullptr : &found->second;
}

// Missing parents are created first, from the root downwards, and they remain when the last key is
// refused. A write denial on a key blocks new direct children: with "A" denied and "A\B" missing,
// "A\B\C" fails too, because the recursion stops at "A\B".
MemoryRegistry::Key* MemoryRegistry::CreateKey(const std::string& fullName) {
  if (Key* existing = Find(fullName)) return existing;
  const std::string parent = ParentOf(fullName);
  if (parent.empty() || CreateKey(parent) == nullptr) return nullptr;
  if (deniedCreates_.count(Folded(fullName)) != 0 || deniedWrites_.count(Folded(parent)) != 0) return nullptr;
  Key& created = keys_[Folded(fullName)];
  created.name = fullName;
  return &created;
}

const std::string* MemoryRegistry::KeyOf(RegistryHandle key) const {
  const auto found = handles_.find(key);
  return found == handles_.end() ? nullptr : &found->second;
}

// Opening a key twice gives two handles that must both be closed before OpenKeyCount returns to
// zero. Numbers are not reused, so a closed handle does not come to mean another key.
RegistryHandle MemoryRegistry::NewHandle(const std::string& fullName) {
  const RegistryHandle handle = nextHandle_++;
  handles_[handle] = fullName;
  return handle;
}

bool MemoryRegistry::WriteValue(const std::string& fullName, const std::string& name, std::string_view data) {
  Key* key = Find(fullName);
  if (key == nullptr || deniedWrites_.count(Folded(fullName)) != 0) return false;
  key->values[Folded(name)] = std::string(data);
  // Logged only after the value is stored, and under the key's first spelling, whatever case the
  // caller used to reach it.
  writes_.push_back(WriteRecord(key->name, name));
  return true;
}

}  // namespace droplet
