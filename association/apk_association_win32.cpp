#include "association/apk_association.h"
#include "association/association_writer.h"
#include "association/registry.h"

namespace droplet {

std::string AssociateApkFiles(const std::string& programPath) {
  const auto registry = MakeSystemRegistry();
  return OutcomeLine(RegisterApkAssociation(*registry, ".apk", programPath, SystemCodePage()));
}

}  // namespace droplet
