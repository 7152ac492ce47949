/*
 * Takes the writer's values back out of the registry for one program path. The ProgID's open
 * command is read first and decides the run: unless it names this program, nothing is touched.
 * After that each value goes through Remover, which compares it with the expected text, deletes it
 * and then drops its key if that is left empty. Subkeys are handled before their parents, because
 * a key that still has a subkey is not empty. Failures are collected in the outcome and do not
 * stop the later steps.
 */
#include "association/association_remover.h"

#include <algorithm>
#include <optional>

#include "association/association_keys.h"

namespace droplet {
namespace {

// Folds only A to Z, so "C:\Apps" equals "c:\apps", while the bytes of non-ASCII UTF-8 characters
// must match exactly.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

std::string KeyName(RegistryRoot root, const std::string& path) { return std::string(RootName(root)) + "\\" + path; }

class Remover {
 public:
  Remover(Registry& registry, RemovalOutcome& outcome) : registry_(registry), outcome_(outcome) {}

  std::optional<std::string> Read(RegistryRoot root, const std::string& path, const std::string& name) {
    ScopedKey key(registry_);
    if (!key.Open(root, path)) return std::nullopt;
    return registry_.ReadString(key.Get(), name);
  }

  // Deletes the value `name` of the key when it reads `expected`; a key that is left empty goes.
  void RemoveValue(RegistryRoot root, const std::string& path, const std::string& name, const std::string& expected) {
    {
      // The inner block ends this ScopedKey before RemoveIfEmpty works on the same key by its
      // path.
      ScopedKey key(registry_);
      if (!key.Open(root, path)) return;
      const std::optional<std::string> value = registry_.ReadString(key.Get(), name);
      // A missing or different value is not ours, so it counts as no failure, and its key is left
      // alone even if empty.
      if (!value || *value != expected) return;
      if (!registry_.DeleteValue(key.Get(), name)) {
        Unremoved(root, path);
        return;
      }
      outcome_.removedAnything = true;
    }
    RemoveIfEmpty(root, path);
  }

  // Deletes the key once it holds nothing; one that holds another program's values stays.
  void RemoveIfEmpty(RegistryRoot root, const std::string& path) {
    if (registry_.RemoveKeyIfEmpty(root, path) == KeyRemoval::Failed) Unremoved(root, path);
  }

 private:
  void Unremoved(RegistryRoot root, const std::string& path) {
    const std::string name = KeyName(root, path);
    // One key can fail more than once, as the FileExts key is tried in the loop and again at the
    // end; it is listed once.
    if (std::find(outcome_.unremovedKeys.begin(), outcome_.unremovedKeys.end(), name) == outcome_.unremovedKeys.end()) {
      outcome_.unremovedKeys.push_back(name);
    }
  }

  Registry& registry_;
  RemovalOutcome& outcome_;
};

}  // namespace

RemovalOutcome UnregisterApkAssociation(Registry& registry, const std::string& extension,
                                        const std::string& programPath) {
  RemovalOutcome outcome;
  Remover remover(registry, outcome);
  constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
  const std::optional<std::string> command = remover.Read(kUser, OpenCommandKey(), "");
  outcome.ours = command && SameIgnoringAsciiCase(*command, OpenCommandText(programPath));
  if (!outcome.ours) return outcome;

  const std::string progId(kProgId);
  // Passes the command as it was read: RemoveValue compares exactly, while the ownership test
  // above ignores case.
  remover.RemoveValue(kUser, OpenCommandKey(), "", *command);
  // The inner key goes first, since "shell" cannot be empty while "open" is still below it.
  for (const char* emptied : {"\\shell\\open", "\\shell"}) remover.RemoveIfEmpty(kUser, ProgIdKey() + emptied);
  if (const auto icon = remover.Read(kUser, DefaultIconKey(), "");
      icon && SameIgnoringAsciiCase(*icon, DefaultIconText(programPath))) {
    remover.RemoveValue(kUser, DefaultIconKey(), "", *icon);
  }
  remover.RemoveValue(kUser, ProgIdKey(), "", std::string(reinterpret_cast<const char*>(kTypeName.data()), kTypeName.size()));
  remover.RemoveIfEmpty(kUser, ProgIdKey());

  // The per-user class key first: on Windows HKEY_CLASSES_ROOT shows it where it exists.
  remover.RemoveValue(kUser, std::string(kUserClasses) + extension, "", progId);
  for (const Block& block : BlocksFor(extension)) {
    // For a named block the writer also made a subkey "Progid" whose default value is the ProgID.
    // It goes before the value beside it, so that the parent key can be found empty on the next
    // line.
    if (!block.name.empty()) remover.RemoveValue(block.root, block.path + "\\" + block.name, "", progId);
    remover.RemoveValue(block.root, block.path, block.name, progId);
  }
  // UserChoice lies below the FileExts key, which is visited last.
  remover.RemoveIfEmpty(kUser, BlocksFor(extension)[3].path);

  if (outcome.removedAnything) {
    registry.NotifyAssociationsChanged();
    registry.NotifyImagesChanged();
  }
  return outcome;
}

}  // namespace droplet
