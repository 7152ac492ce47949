#pragma once
// The path check that guards every request: the path names an existing regular file whose last
// extension is ".apk" or a bundle's (in any letter case), or whose content is an APK or a bundle
// whatever its name ends with (a chat program's "Weather.apk.1", a browser's "Weather.apk(1)").
#include <optional>
#include <string>
#include <string_view>

#include "operations/file_probe.h"
#include "tools/bundle/bundle_kind.h"
#include "tools/code_page.h"

namespace droplet {

enum class PathProblem { None, Empty, NotUtf8, TooLong, NotFound, Wildcard, Folder, NotApk, NotRegularFile };

// The path box's text as a path: the text itself when it names an existing file or folder (the
// exact path that was shown and inspected); otherwise surrounding whitespace and line breaks off,
// and one pair of surrounding double quotes (as a path copied from the file manager has).
std::string NormalizePathText(std::string_view text);

// The path's last part, after its last separator ('/' or '\\').
std::string_view FileNameOf(std::string_view path, CodePage codePage);
// The file name's last extension in lower case ("apk"); empty when it has none.
std::string LastExtension(std::string_view path, CodePage codePage);
// Whether the file name's last extension is ".apk", in any letter case.
bool HasApkExtension(std::string_view path, CodePage codePage);
// Whether it names a file Droplet installs: an APK or a bundle (.apks, .xapk, .apkm, .zip).
bool HasAppFileExtension(std::string_view path, CodePage codePage);

// What a file holds, read from its zip's end record and central directory alone, both bounded (no
// entry's bytes, no local header): Apk when its root holds AndroidManifest.xml, a bundle's kind
// when it holds APKs (BundleKindOfContent), Unknown for anything else and for a file not read.
BundleKind FileKindByContent(const std::string& path);
using ContentKindReader = BundleKind (*)(const std::string& path);

// The kind a regular file must be given to the core as, by a stand-in with that kind's extension:
// none when its name already says what its content is (an APK's ".apk", a bundle's extension for a
// bundle) or its content is neither (the tools then say what it is); else its content's kind, as for
// a bundle named "Weather.apk" or an APK named "Weather.apks".
std::optional<BundleKind> StandInKind(const std::string& path, CodePage codePage,
                                      ContentKindReader kindOf = FileKindByContent);

PathProblem ExamineApkPath(const std::string& path, CodePage codePage);

// The same check over what is known of the file (nothing: there is none), for a path whose facts
// come from elsewhere; `kindOf` reads the content of a regular file whose name does not say what
// it is. The length is not checked here.
PathProblem ExamineApkFacts(const std::string& path, const std::optional<FileFacts>& facts, CodePage codePage,
                            ContentKindReader kindOf = FileKindByContent);

// The path with every byte that is not part of a whole UTF-8 character written as \xHH, so that a
// message can name it.
std::string ShowableUtf8(std::string_view text);

// The message for a problem: PathProblemText (operation_texts.h).

}  // namespace droplet
