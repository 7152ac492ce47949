#include "association/association_outcome.h"

#include <string_view>

#include "association/registry.h"

namespace droplet {
namespace {

bool IsMachineWide(const std::string& keyName) {
  const std::string_view root = RootName(RegistryRoot::LocalMachine);
  return keyName.compare(0, root.size(), root) == 0;
}

}  // namespace

std::string OutcomeLine(const AssociationOutcome& outcome) {
  if (outcome.Succeeded()) return "已将 " + outcome.extension + " 文件关联到本程序。";

  std::string line = "未能完成 " + outcome.extension + " 文件关联:无法写入注册表项 ";
  for (std::size_t i = 0; i < outcome.unwrittenKeys.size(); ++i) {
    if (i > 0) line += "、";
    line += outcome.unwrittenKeys[i];
    if (IsMachineWide(outcome.unwrittenKeys[i])) line += "(需要管理员权限)";
  }
  if (outcome.laterKeysSkipped) line += ",其后的注册表项均未写入";
  return line + "。";
}

}  // namespace droplet
