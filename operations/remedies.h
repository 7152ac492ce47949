#pragma once
// The remedies an install's failure offers: a question, and when the user says Yes, new operations
// on the same file and device. An install that already tried a remedy is not offered it again.
#include <optional>
#include <string>
#include <vector>

#include "operations/pending_operation.h"
#include "operations/verdict.h"

namespace droplet {

struct Remedy {
  std::string question;
  bool defaultYes = true;
  std::vector<PendingOperation> operations;  // queued in this order on Yes
};

// `install`: one device's install of one file (or one app's APKs). `package`: the APK's package name
// when it is known (the uninstall of a signature conflict needs it; without it, the file is
// inspected first).
std::optional<Remedy> RemedyFor(const Verdict& verdict, const InstallRequest& install, const std::string& package);

}  // namespace droplet
