#pragma once
// The table at the end of the log of an operation on several files or devices: one row for each,
// with its result and, when it failed, why.
#include <string>
#include <vector>

namespace droplet {

struct OutcomeRow {
  std::string name;  // the device's label, or the file's name
  bool succeeded = false;
  std::string cause;  // one line; empty after a success
  std::string result;  // said in place of "失败" where the failure was only in part; else empty
};

// The paths of one row or heading, whole: the window shows the real name of a file it gave the
// core a stand-in for.
std::string PathsText(const std::vector<std::string>& paths);

// What a row's result column says: "成功", "失败" or the result of a failure in part.
std::string ResultText(const OutcomeRow& row);

// "COLUMN\t结果\t原因" and one line per row.
std::string OutcomeTable(const std::vector<OutcomeRow>& rows, const std::string& column);

}  // namespace droplet
