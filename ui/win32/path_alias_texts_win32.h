#pragma once
// What the Windows window says when a file whose name the code page cannot hold gets no stand-in.
#include <string>

namespace droplet {

// A file for which no usable path could be made, and why.
std::string NoUsablePathText(const std::string& file, const std::string& why);
// The reasons: no temporary folder; a folder that could not be made (with the system's words); a
// temporary folder whose name the code page cannot hold; a copy that failed.
inline constexpr const char* kNoTemporaryFolderText = "找不到临时文件夹";
std::string FolderNotMadeText(const std::string& folder, const std::string& systemError);
std::string TemporaryFolderNameText(const std::string& folder);
std::string CopyFailedText(const std::string& systemError);
// A system error that the system has no words for.
std::string SystemErrorNumberText(unsigned long error);

}  // namespace droplet
