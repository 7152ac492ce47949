#pragma once
// The association as a command-line switch of the Windows program, for its setup program:
//
//   Droplet.exe --associate     what "关联文件" does, with no window
//   Droplet.exe --unassociate   takes back what it wrote for this Droplet.exe (the uninstaller)
//
// The exit code is the outcome (AssociationExit), so that the setup program can say what holds.
#include <string>
#include <vector>

#include "association/association_outcome.h"
#include "association/association_remover.h"
#include "association/registry.h"
#include "tools/code_page.h"

namespace droplet {

enum class AssociationSwitch { None, Associate, Unassociate };

// The switch when it is the command line's only argument (after the program's name); a file that
// the shell opens is always passed by its full path, so it is never taken for one.
AssociationSwitch ParseAssociationSwitch(const std::vector<std::wstring>& arguments);

enum class AssociationExit : int {
  Done = 0,             // --associate: every key written; --unassociate: nothing of ours is left
  ForThisUser = 1,      // --associate: holds for this user, some keys skipped (machine-wide, without the rights)
  ChoiceProtected = 2,  // --associate: registered, but the user's protected choice of another program stands
  NotDone = 3,          // --associate: the per-user keys could not be written
  NotAllRemoved = 4,    // --unassociate: some keys of ours stay
};

AssociationExit AssociateExit(const AssociationOutcome& outcome);
AssociationExit UnassociateExit(const RemovalOutcome& outcome);

// Runs the switch for the program at `programPath` (UTF-8; empty when unknown, which does nothing
// and reports NotDone or NotAllRemoved) on ".apk", with the same keys and rules as the button.
AssociationExit RunAssociationSwitch(AssociationSwitch which, Registry& registry, const std::string& programPath,
                                     CodePage codePage);

}  // namespace droplet
