#pragma once
// What became of one run of the association writer.
#include <string>
#include <vector>

namespace droplet {

struct AssociationOutcome {
  std::string extension;                   // ".apk"
  std::vector<std::string> unwrittenKeys;  // full key names ("HKEY_...\..."), in the order met
  bool wroteAnything = false;
  // The per-user class keys (the ProgID with its open command, and the extension) were written:
  // this user's files of the extension open with the program, unless a protected choice stands.
  bool userClassesWritten = false;
  // The ProgID of another program that the user chose in the system (UserChoice with the system's
  // hash, which no program can write): it stays in force. In the program's code page; empty when none.
  std::string protectedChoice;

  bool Succeeded() const { return unwrittenKeys.empty() && protectedChoice.empty(); }
};

// The line that tells the user: OutcomeLine (association_texts.h).

}  // namespace droplet
