#pragma once
// Why an APK, or one of its parts, could not be read. Turned into a sentence for the user only at
// the edge (apk_texts.h).
namespace droplet {

enum class ApkError {
  None,
  CannotOpen,    // the file cannot be opened
  NotZip,        // not a zip archive, or a broken one
  NoManifest,    // no AndroidManifest.xml
  BadManifest,   // the manifest's binary XML does not hold together
  BadResources,  // resources.arsc does not hold together, or a reference in it never ends
  BadEntry,      // an entry's bytes do not inflate to its recorded size and CRC-32
  TooLarge,      // a part beyond the reader's limits
};

}  // namespace droplet
