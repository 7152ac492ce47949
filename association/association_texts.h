#pragma once
// The texts of the association that the user reads, in one place: the Windows outcome's line and
// the Linux association's report.
#include <string>

#include "association/association_outcome.h"
#include "association/text_file.h"
#include "tools/command_runner.h"

namespace droplet {

// The log box's line, in the program's own texts: what holds for this user, which keys were
// skipped and why, and, when the user's protected choice stands, where to change it.
std::string OutcomeLine(const AssociationOutcome& outcome);

// Linux: the association holds.
inline constexpr const char* kXdgAssociatedText = "已将 .apk 文件关联到本程序。";
// Linux: the association failed; `what` says where.
std::string XdgAssociationFailedText(const std::string& what);
// Linux: the desktop entry holds, but Droplet could not be made the default: `problem` says why.
std::string XdgNotDefaultText(const std::string& desktopEntry, const std::string& problem);
// Linux: the desktop's own list (`path`) names another application (`other`) first.
std::string XdgOverriddenText(const std::string& mimeAppsList, const std::string& path, const std::string& other);
// Linux: after the .apk line, what holds for the bundles' kinds; `problem` (empty when they were
// registered) says why they were not.
std::string XdgBundlesText(const std::string& problem);
// Why the MIME database could not be rebuilt, from what its tool did; empty when it was.
std::string MimeDatabaseProblemText(const Capture& update);
inline constexpr const char* kNoHomeText = "找不到用户主目录（HOME 未设置）。请设置 HOME 后再试";
// Why a settings file could not be read or written, or a folder made.
std::string ReadProblemText(ReadResult result, const std::string& path);
std::string WriteProblemText(WriteResult result, const std::string& path);
std::string XdgFolderNotMadeText(const std::string& folder);

}  // namespace droplet
