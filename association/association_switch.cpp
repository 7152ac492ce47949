/*
 * Turns a command-line switch into one run of the writer or the remover on ".apk", and the outcome
 * of that run into a single exit code for the calling process.
 */
#include "association/association_switch.h"

#include "association/association_writer.h"

namespace droplet {

AssociationSwitch ParseAssociationSwitch(const std::vector<std::wstring>& arguments) {
  if (arguments.size() != 1) return AssociationSwitch::None;
  if (arguments[0] == L"--associate") return AssociationSwitch::Associate;
  if (arguments[0] == L"--unassociate") return AssociationSwitch::Unassociate;
  return AssociationSwitch::None;
}

AssociationExit AssociateExit(const AssociationOutcome& outcome) {
  // One code stands for several findings, so the order ranks them: a protected choice together
  // with a skipped machine-wide key gives ChoiceProtected (2), not ForThisUser (1).
  if (!outcome.userClassesWritten) return AssociationExit::NotDone;
  if (!outcome.protectedChoice.empty()) return AssociationExit::ChoiceProtected;
  if (!outcome.unwrittenKeys.empty()) return AssociationExit::ForThisUser;
  return AssociationExit::Done;
}

AssociationExit UnassociateExit(const RemovalOutcome& outcome) {
  // A run that found another program's open command, or none, also ends as Done: it lists no
  // unremoved keys, and outcome.ours is not consulted.
  return outcome.Succeeded() ? AssociationExit::Done : AssociationExit::NotAllRemoved;
}

AssociationExit RunAssociationSwitch(AssociationSwitch which, Registry& registry, const std::string& programPath,
                                     CodePage codePage) {
  constexpr const char* kExtension = ".apk";
  switch (which) {
    case AssociationSwitch::Associate:
      if (programPath.empty()) return AssociationExit::NotDone;
      return AssociateExit(RegisterApkAssociation(registry, kExtension, programPath, codePage));
    case AssociationSwitch::Unassociate:
      if (programPath.empty()) return AssociationExit::NotAllRemoved;
      return UnassociateExit(UnregisterApkAssociation(registry, kExtension, programPath));
    case AssociationSwitch::None: break;
  }
  return AssociationExit::Done;
}

}  // namespace droplet
