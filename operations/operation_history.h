#pragma once
// The history of outcomes beyond the log box: one entry for each install or uninstall of each file
// on each device, kept as it comes (by default in a file of the user's: operations/history_file.h).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "operations/outcome_table.h"
#include "operations/pending_operation.h"

namespace droplet {

// One outcome, in the program's code page as the core has it (the window's names put in later).
struct HistoryEntry {
  std::string time;       // "2027-01-04 11:27:08", local time; filled in where it is kept
  std::string file;       // the file's path (one install's files joined), or the package of an uninstall by package
  std::string device;     // its label; its serial when it has none
  std::string serial;
  std::string operation;  // "安装" or "卸载"
  std::string result;     // as a table's result column says it
  std::string cause;      // empty after a success
};

// The entry for an outcome of `operation` of `files` (none: of `package`) on `device`.
HistoryEntry HistoryEntryOf(const TargetDevice& device, const std::vector<std::string>& files, const std::string& package,
                            const std::string& operation, const OutcomeRow& row);

// The first line of a history ("时间\t文件\t…") and one entry's line (without its line end): its
// fields in that order, separated by tabs; a tab, line break or other control character inside a
// field is written as an escape ("\t", "\n", "\x1B"), so that every entry stays one line.
std::string HistoryHeader();
std::string HistoryLine(const HistoryEntry& entry);

class OperationHistory {
 public:
  virtual ~OperationHistory() = default;
  // Keeps one outcome; any thread. Empty when it was kept, else the log's line that says why not.
  virtual std::string Keep(HistoryEntry entry) = 0;
  // The log's line that names where the outcomes are kept.
  virtual std::string KeptText() const = 0;
};

// The outcomes of one operation, each kept as it comes (from any of the operation's threads).
class HistoryRecorder {
 public:
  explicit HistoryRecorder(std::shared_ptr<OperationHistory> history) : history_(std::move(history)) {}
  void Keep(HistoryEntry entry);
  // What the log adds at the end of the operation's part: after several outcomes the line that
  // names where they are kept; a failure to keep one at any time, once; else nothing.
  std::string LogEnd(bool several) const;

 private:
  std::shared_ptr<OperationHistory> history_;
  mutable std::mutex mutex_;
  std::size_t kept_ = 0;
  std::string problem_;
};

}  // namespace droplet
