#pragma once
// What the operations take from Droplet's own APK reader: the facts in the program's code page, in
// the form the summary and the checks before an install use, and an APK's package name.
#include <optional>
#include <string>
#include <vector>

#include "apk/apk_facts.h"
#include "operations/operation_context.h"
#include "tools/apk_badging.h"

namespace droplet {

// The facts as the summary and the checks use them, their texts converted from UTF-8 into `codePage`
// as names from a file are shown (ShownName).
ApkBadging BadgingOf(const ApkFacts& facts, CodePage codePage);

// The package of an APK file: read by the reader, without a process; asked of aapt only when the
// reader cannot read the file (and aapt is there). Nothing when neither gives a name.
std::optional<std::string> PackageOf(const std::string& apkFile, const OperationContext& context);

// Before an install: the facts of each file that no inspection has read (or that has changed since),
// read by the reader from the file itself (a bundle's from its base APK), without aapt, and kept in
// the context's known packages as an inspection keeps them. The checks before the install, the
// version question and the verdict's name of the app use them. A file the reader cannot read stays
// unknown: the install's tool says what is wrong with it.
void ReadUninspectedFiles(const std::vector<std::string>& files, const OperationContext& context);

}  // namespace droplet
