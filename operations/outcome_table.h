#pragma once
// The table that heads the log of an operation on several files or devices: one row for each, with
// its result and, when it failed, why. Its columns line up in the log box's font.
#include <cstddef>
#include <string>
#include <vector>

#include "operations/aligned_columns.h"
#include "operations/operation_sink.h"
#include "tools/code_page.h"

namespace droplet {

struct OutcomeRow {
  std::string file;    // the file names of the install (or of the file uninstalled), not their paths
  std::string device;  // the device's label
  bool succeeded = false;
  std::string cause;   // one line; empty after a success
  std::string result;  // said in place of "失败" where the failure was only in part; else empty
  std::size_t files = 1;  // how many files it installed together
};

// Which of the row's names the table shows, in this order before the result and the cause.
enum class OutcomeColumns { File, Device, DeviceAndFile };

// The paths of one row or heading, whole: the window shows the real name of a file it gave the
// core a stand-in for.
std::string PathsText(const std::vector<std::string>& paths);
// Their file names alone, in the same way.
std::string FileNamesText(const std::vector<std::string>& paths, CodePage codePage);

// What a row's result column says: "成功", "失败" or the result of a failure in part.
std::string ResultText(const OutcomeRow& row);

// "文件  结果  原因" (or 设备, or both) and one line per row, aligned by `measure`.
std::string OutcomeTable(const std::vector<OutcomeRow>& rows, OutcomeColumns columns, const MeasureTexts& measure);

// Measures in the log box's font (OperationSink::LogTextWidths); where the sink cannot, counts the
// columns of a fixed-width font.
MeasureTexts MeasureInLog(OperationSink& sink, CodePage codePage);

}  // namespace droplet
