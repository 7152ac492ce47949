#pragma once
// Reading and replacing small text files. Built where the association writes files (Linux).
#include <string>

namespace droplet {

enum class ReadResult { Read, Missing, Failed };

// The whole file into `content`; Missing (content empty) when there is no such file.
ReadResult ReadTextFile(const std::string& path, std::string& content);

// Makes the folder and any missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Replaces the file's content in one step: a temporary file beside it is written, flushed and renamed
// over it, so a reader sees the old content or the new one, never a part. A symbolic link is
// followed, so the file it points at gets the content and the link stays. An existing file keeps
// its permissions; a new one is readable by all.
bool ReplaceTextFile(const std::string& path, const std::string& content);

}  // namespace droplet
