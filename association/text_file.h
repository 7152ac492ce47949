#pragma once
// Reading and replacing small text files of the user's own settings. Built where the association
// writes files (Linux). Only regular files are ever read or written: a FIFO, a device node or a
// folder at the path is left untouched and reported.
#include <cstddef>
#include <string>

namespace droplet {

// A settings file larger than this is not one that Droplet edits.
inline constexpr std::size_t kMaxTextFileSize = 1u << 20;

enum class ReadResult {
  Read,
  Missing,     // no such file; content empty
  NotRegular,  // a FIFO, a device, a folder...: not opened
  TooLarge,    // more than kMaxTextFileSize bytes
  Failed,
};

// The whole file into `content`. A symbolic link is followed to a regular file.
ReadResult ReadTextFile(const std::string& path, std::string& content);

enum class WriteResult {
  Written,
  NotRegular,  // something other than a regular file is there (or the link points at one): untouched
  ReadOnly,    // the file may not be written: untouched
  Failed,
};

// Makes the folder and any missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Replaces the file's content. A symbolic link is followed, so the file it points at gets the
// content and the link stays. A file with one name is replaced in one step (a temporary file
// beside it, flushed and renamed over it), so a reader sees the old content or the new one; a file
// with several names (hard links) is rewritten in place, so that every name shows the new content.
// An existing file keeps its permissions; a new one is readable by all.
WriteResult ReplaceTextFile(const std::string& path, const std::string& content);

}  // namespace droplet
