#include "association/association_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "association/association_keys.h"
#include "tools/string_rules.h"

namespace droplet {
namespace {

std::string KeyName(RegistryRoot root, const std::string& path) { return std::string(RootName(root)) + "\\" + path; }

// A REG_SZ's bytes: the text and its NUL.
std::string StringData(std::string_view text) { return std::string(text) + '\0'; }
std::string StringData(std::u8string_view text) {
  return StringData(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

class Writer {
 public:
  Writer(Registry& registry, CodePage codePage, AssociationOutcome& outcome)
      : registry_(registry), codePage_(codePage), outcome_(outcome) {}

  // `data` is the value's UTF-8 text with its NUL; true when written.
  bool WriteClassValue(const std::string& path, const std::string& data) {
    ScopedKey key(registry_);
    const bool written = key.Create(RegistryRoot::CurrentUser, path) && registry_.SetValueEx(key.Get(), "", data);
    Record(written, KeyName(RegistryRoot::CurrentUser, path));
    return written;
  }

  // A key that can be neither opened nor created (a machine-wide one, without administrator
  // rights) is reported; the blocks after it still run.
  void RunBlock(const Block& block) {
    ScopedKey key(registry_);
    if (key.Open(block.root, block.path)) {
      if (HoldsProgId(key.Get())) return;
    } else if (!key.Create(block.root, block.path)) {
      outcome_.unwrittenKeys.push_back(KeyName(block.root, block.path));
      return;
    }
    // With a name, the first call makes the subkey "Progid" and the second the value "Progid";
    // without one, both set the default value.
    const bool subkeyWritten = registry_.SetValue(key.Get(), block.name, kProgIdData);
    const bool valueWritten = registry_.SetValueEx(key.Get(), block.name, kProgIdData);
    outcome_.wroteAnything = outcome_.wroteAnything || subkeyWritten || valueWritten;
    if (!subkeyWritten || !valueWritten) outcome_.unwrittenKeys.push_back(KeyName(block.root, block.path));
  }

  // Since Windows 8 the user's own choice carries a hash that only the system can make: a
  // UserChoice that names another ProgID beside a Hash stays in force whatever is written into it.
  void NoteProtectedChoice(const std::string& userChoicePath) {
    ScopedKey key(registry_);
    if (!key.Open(RegistryRoot::CurrentUser, userChoicePath)) return;
    std::optional<std::string> progId = registry_.ReadString(key.Get(), "Progid");
    if (!progId || progId->empty() || *progId == kProgId || !registry_.ReadString(key.Get(), "Hash")) return;
    ConvertUtf8ToAnsi(*progId, codePage_);
    outcome_.protectedChoice = *progId;
  }

 private:
  bool HoldsProgId(RegistryHandle key) {
    buffer_.fill(0);
    registry_.ReadDefaultValue(key, buffer_);
    const auto end = std::find(buffer_.begin(), buffer_.end(), '\0');
    const std::string_view text(buffer_.data(), static_cast<std::size_t>(end - buffer_.begin()));
    return Find(text, kProgId, 0, codePage_) >= 0;
  }

  void Record(bool written, const std::string& keyName) {
    if (written) {
      outcome_.wroteAnything = true;
    } else {
      outcome_.unwrittenKeys.push_back(keyName);
    }
  }

  Registry& registry_;
  CodePage codePage_;
  AssociationOutcome& outcome_;
  ValueBuffer buffer_{};
};

}  // namespace

AssociationOutcome RegisterApkAssociation(Registry& registry, const std::string& extension,
                                          const std::string& programPath, CodePage codePage) {
  AssociationOutcome outcome;
  outcome.extension = extension;
  Writer writer(registry, codePage, outcome);

  bool userClasses = writer.WriteClassValue(ProgIdKey(), StringData(kTypeName));
  userClasses = writer.WriteClassValue(DefaultIconKey(), StringData(DefaultIconText(programPath))) && userClasses;
  userClasses = writer.WriteClassValue(OpenCommandKey(), StringData(OpenCommandText(programPath))) && userClasses;
  userClasses =
      writer.WriteClassValue(std::string(kUserClasses) + extension, std::string(kProgIdData)) && userClasses;
  outcome.userClassesWritten = userClasses;

  const auto blocks = BlocksFor(extension);
  writer.NoteProtectedChoice(blocks[2].path);
  for (const Block& block : blocks) writer.RunBlock(block);

  if (outcome.wroteAnything) {
    registry.NotifyAssociationsChanged();
    registry.NotifyImagesChanged();
  }
  return outcome;
}

}  // namespace droplet
