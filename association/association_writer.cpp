#include "association/association_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::string_view kProgId = "VORNA";
constexpr std::string_view kProgIdData{"VORNA", 6};  // with the terminating NUL
constexpr std::string_view kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
const std::string kTypeName = "Android 应用安装包";

struct Block {
  RegistryRoot root;
  std::string path;
  std::string name;  // written with both calls; empty for the default value
};

std::array<Block, 4> BlocksFor(const std::string& extension) {
  const std::string fileExts = std::string(kFileExts) + extension;
  return {{
      {RegistryRoot::ClassesRoot, extension, ""},
      {RegistryRoot::LocalMachine, "SOFTWARE\\Classes\\" + extension, ""},
      {RegistryRoot::CurrentUser, fileExts + "\\UserChoice", "Progid"},
      {RegistryRoot::CurrentUser, fileExts, "Progid"},
  }};
}

std::string KeyName(RegistryRoot root, const std::string& path) { return std::string(RootName(root)) + "\\" + path; }

// A REG_SZ's bytes: the text and its NUL.
std::string StringData(const std::string& text) { return text + '\0'; }

class Writer {
 public:
  Writer(Registry& registry, CodePage codePage, AssociationOutcome& outcome)
      : registry_(registry), codePage_(codePage), outcome_(outcome) {}

  void WriteClassValue(const std::string& path, const std::string& text) {
    ScopedKey key(registry_);
    const bool written = key.Create(RegistryRoot::CurrentUser, path) &&
                         registry_.SetValueEx(key.Get(), "", StringData(text));
    Record(written, KeyName(RegistryRoot::CurrentUser, path));
  }

  // False when the block's key could be neither opened nor created, which ends the run.
  bool RunBlock(const Block& block) {
    ScopedKey key(registry_);
    if (key.Open(block.root, block.path)) {
      if (HoldsProgId(key.Get())) return true;
    } else if (!key.Create(block.root, block.path)) {
      outcome_.unwrittenKeys.push_back(KeyName(block.root, block.path));
      return false;
    }
    // With a name, the first call makes the subkey "Progid" and the second the value "Progid";
    // without one, both set the default value.
    const bool subkeyWritten = registry_.SetValue(key.Get(), block.name, kProgIdData);
    const bool valueWritten = registry_.SetValueEx(key.Get(), block.name, kProgIdData);
    outcome_.wroteAnything = outcome_.wroteAnything || subkeyWritten || valueWritten;
    if (!subkeyWritten || !valueWritten) outcome_.unwrittenKeys.push_back(KeyName(block.root, block.path));
    return true;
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

  const std::string progIdKey = "Software\\Classes\\" + std::string(kProgId);
  const std::string quotedProgram = "\"" + programPath + "\"";
  writer.WriteClassValue(progIdKey, kTypeName);
  writer.WriteClassValue(progIdKey + "\\DefaultIcon", quotedProgram + ",0");
  writer.WriteClassValue(progIdKey + "\\shell\\open\\command", quotedProgram + " \"%1\"");
  writer.WriteClassValue("Software\\Classes\\" + extension, std::string(kProgId));

  const auto blocks = BlocksFor(extension);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!writer.RunBlock(blocks[i])) {
      outcome.laterKeysSkipped = i + 1 < blocks.size();
      break;
    }
  }

  if (outcome.wroteAnything) {
    registry.NotifyAssociationsChanged();
    registry.NotifyImagesChanged();
  }
  return outcome;
}

}  // namespace droplet
