/*
 * Turns the outcome of one install or uninstall into a history entry and the entry into one
 * tab-separated line, and counts what a recorder could keep. HistoryEntryOf leaves the time empty
 * for the store to fill in; HistoryLine writes its columns in the order HistoryHeader names them,
 * so the two must change together.
 */
#include "operations/operation_history.h"

#include "operations/operation_texts.h"

namespace droplet {
namespace {

// One field of a line: control characters escaped, so that a field never ends a line or a field.
std::string Field(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string field;
  for (const char c : text) {
    // A plain char may be signed; without the cast, bytes from 0x80 up, as in Chinese text, would
    // be negative and pass for control characters below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      field += "\\t";
    } else if (c == '\n') {
      field += "\\n";
    } else if (c == '\r') {
      field += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      // The high four bits give the first digit and the low four the second: 0x7F becomes \x7F.
      field += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    } else {
      field += c;
    }
  }
  return field;
}

}  // namespace

HistoryEntry HistoryEntryOf(const TargetDevice& device, const std::vector<std::string>& files, const std::string& package,
                            const std::string& operation, const OutcomeRow& row) {
  HistoryEntry entry;
  entry.file = files.empty() ? package : PathsText(files);
  entry.device = device.Name();
  entry.serial = device.serial;
  entry.operation = operation;
  entry.result = ResultText(row);
  entry.cause = row.succeeded ? std::string() : row.cause;
  return entry;
}

std::string HistoryHeader() { return "时间\t文件\t设备\t操作\t结果\t原因"; }

std::string HistoryLine(const HistoryEntry& entry) {
  // The serial is added in brackets only when it says more than the name does, so a device shown
  // by its serial is not named twice.
  const std::string device = entry.device == entry.serial || entry.serial.empty()
                                 ? entry.device
                                 : entry.device + "（" + entry.serial + "）";
  const std::string cause = entry.cause.empty() ? outcome_table_texts::kNoCause : entry.cause;
  std::string line = Field(entry.time);
  for (const std::string* field : {&entry.file, &device, &entry.operation, &entry.result, &cause}) line += "\t" + Field(*field);
  return line;
}

void HistoryRecorder::Keep(HistoryEntry entry) {
  if (!history_) return;
  const std::string problem = history_->Keep(std::move(entry));
  // The lock covers only the counters; the store is called before it, so one slow write does not
  // make LogEnd wait.
  std::lock_guard lock(mutex_);
  if (problem.empty()) {
    ++kept_;
  } else if (problem_.empty()) {
    // The first problem stays; later ones are dropped, so the log tells of one.
    problem_ = problem;
  }
}

std::string HistoryRecorder::LogEnd(bool several) const {
  std::lock_guard lock(mutex_);
  if (!problem_.empty()) return "\n\n" + problem_;
  // A count above zero also proves that history_ is set, since Keep returns early without one.
  if (several && kept_ > 0) return "\n\n" + history_->KeptText();
  return {};
}

}  // namespace droplet
