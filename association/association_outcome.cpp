/*
 * Turns the result of an association run into one line of Chinese text. Unwritten keys are sorted
 * by root into machine-wide and per-user ones, and the wording then depends on whether the user's
 * class keys were written. A protected choice adds a closing sentence in either case.
 */
#include "association/association_outcome.h"

#include <string_view>

#include "association/registry.h"

namespace droplet {
namespace {

bool IsMachineWide(const std::string& keyName) {
  const std::string_view root = RootName(RegistryRoot::LocalMachine);
  // compare stops at the name's end, so a name shorter than the root is simply unequal.
  return keyName.compare(0, root.size(), root) == 0;
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys) joined += (joined.empty() ? "" : "、") + key;
  return joined;
}

}  // namespace

std::string OutcomeLine(const AssociationOutcome& outcome) {
  const std::string& ext = outcome.extension;
  if (outcome.Succeeded()) return "已将 " + ext + " 文件关联到本程序。";

  // From here on at least one key is unwritten or a protected choice stands.
  std::vector<std::string> machineKeys;
  std::vector<std::string> userKeys;
  for (const std::string& key : outcome.unwrittenKeys) (IsMachineWide(key) ? machineKeys : userKeys).push_back(key);

  std::string line;
  if (!outcome.userClassesWritten) {
    line = "未能完成 " + ext + " 文件关联：无法写入注册表项 ";
    for (std::size_t i = 0; i < outcome.unwrittenKeys.size(); ++i) {
      if (i > 0) line += "、";
      line += outcome.unwrittenKeys[i];
      // The note follows each machine-wide key by itself, since this list keeps the order met and
      // mixes both kinds.
      if (IsMachineWide(outcome.unwrittenKeys[i])) line += "（需要管理员权限）";
    }
    line += "。";
  } else {
    line = outcome.protectedChoice.empty()
               ? "已为当前用户将 " + ext + " 文件关联到本程序。"
               : "已为当前用户注册本程序，" + ext + " 文件的“打开方式”中可以选择它。";
    if (!machineKeys.empty()) {
      line += "全机范围的注册表项 " + Joined(machineKeys) +
              " 需要管理员权限，已跳过（不影响当前用户；如需为所有用户关联，请以管理员身份运行本程序后再点“关联文件”）。";
    }
    if (!userKeys.empty()) line += "未能写入注册表项 " + Joined(userKeys) + "。";
  }
  if (!outcome.protectedChoice.empty()) {
    line += "但 " + ext + " 文件的默认程序仍是你此前在系统中选定的 " + outcome.protectedChoice +
            "：这一选择受 Windows 保护，程序无法更改。请在系统设置的“默认应用”中为 " + ext + " 文件选择 Droplet。";
  }
  return line;
}

}  // namespace droplet
