#pragma once
// What became of one run of the association writer, and the line that tells the user.
#include <string>
#include <vector>

namespace droplet {

struct AssociationOutcome {
  std::string extension;                  // ".apk"
  std::vector<std::string> unwrittenKeys;  // full key names ("HKEY_...\..."), in the order met
  bool laterKeysSkipped = false;           // a key that could be neither opened nor created ended
                                           // the writer before the last key
  bool wroteAnything = false;

  bool Succeeded() const { return unwrittenKeys.empty(); }
};

// One or two sentences for the log box, in the program's own texts: success, or the keys that could
// not be written, the machine-wide ones marked as needing administrator rights.
std::string OutcomeLine(const AssociationOutcome& outcome);

}  // namespace droplet
