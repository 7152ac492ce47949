#pragma once
// The history as a text file a user can read ("操作记录.txt" in the user's data folder, see
// tools/user_data_file.h): a line for each outcome, in UTF-8 with the file names as the window shows
// them; past kHistoryBound the file is moved to "操作记录.1.txt" (replacing that one) and a new one
// begun. A file that cannot be written is said in the log, never stops an operation.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "operations/operation_history.h"
#include "tools/code_page.h"
#include "tools/user_data_file.h"

namespace droplet {

inline constexpr std::uint64_t kHistoryBound = 1u << 20;

struct HistoryFileOptions {
  // The folder of the files (UTF-8); nothing: the user's data folder, as the environment names it now.
  std::optional<std::string> folder;
  std::uint64_t bound = kHistoryBound;
  CodePage codePage = SystemCodePage();  // of the entries and of the log's lines
  // An entry's text (in `codePage`) in UTF-8, with the real names where the window shows them in
  // place of stand-ins; empty: only converted.
  std::function<std::string(const std::string&)> toUtf8;
  std::function<LocalTime()> now = LocalTimeNow;
};

// "2027-01-04 09:05:03".
std::string LocalTimeText(const LocalTime& time);

// The file's path and its rotated one (UTF-8); nothing when there is no user's data folder.
struct HistoryFilePaths {
  std::string file, rotated;
};
std::optional<HistoryFilePaths> HistoryFilePathsIn(const std::optional<std::string>& folder);

std::shared_ptr<OperationHistory> HistoryFile(HistoryFileOptions options = {});

namespace history_texts {
// "结果已记入操作记录：PATH".
std::string KeptText(const std::string& path);
std::string NotRegularText(const std::string& path);
std::string NotWrittenText(const std::string& path);
std::string NoFolderText();
}  // namespace history_texts

}  // namespace droplet
