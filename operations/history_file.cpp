#include "operations/history_file.h"

#include <mutex>

namespace droplet {
namespace {

// The files' names, the same in UTF-8 on every platform (the program's own texts are in its code
// page).
constexpr char8_t kFileName[] = u8"操作记录.txt";
constexpr char8_t kRotatedName[] = u8"操作记录.1.txt";

std::string_view Utf8Of(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string TwoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

class HistoryFileWriter final : public OperationHistory {
 public:
  explicit HistoryFileWriter(HistoryFileOptions options)
      : options_(std::move(options)), paths_(HistoryFilePathsIn(options_.folder)) {
    if (!options_.toUtf8) options_.toUtf8 = [page = options_.codePage](const std::string& text) { return Utf8FromAnsi(text, page); };
  }

  std::string Keep(HistoryEntry entry) override {
    if (!paths_) return history_texts::NoFolderText();
    entry.time = LocalTimeText(options_.now());
    const std::string header = options_.toUtf8(HistoryHeader()) + "\n";
    const std::string line = options_.toUtf8(HistoryLine(entry)) + "\n";
    std::lock_guard lock(mutex_);  // one line after the other, and one move aside at a time
    switch (AppendLines(paths_->file, paths_->rotated, header, line, options_.bound)) {
      case AppendOutcome::Appended:
        return {};
      case AppendOutcome::NotRegular:
        return history_texts::NotRegularText(ForLog(paths_->file));
      case AppendOutcome::Failed:
        break;
    }
    return history_texts::NotWrittenText(ForLog(paths_->file));
  }

  std::string KeptText() const override {
    return paths_ ? history_texts::KeptText(ForLog(paths_->file)) : history_texts::NoFolderText();
  }

 private:
  std::string ForLog(std::string path) const {
    ConvertUtf8ToAnsi(path, options_.codePage);
    return path;
  }

  HistoryFileOptions options_;
  std::optional<HistoryFilePaths> paths_;
  std::mutex mutex_;
};

}  // namespace

std::string LocalTimeText(const LocalTime& time) {
  return std::to_string(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " + TwoDigits(time.hour) +
         ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::optional<HistoryFilePaths> HistoryFilePathsIn(const std::optional<std::string>& folder) {
  const std::optional<std::string> base = folder ? folder : UserDataFolder();
  if (!base || base->empty()) return std::nullopt;
  return HistoryFilePaths{UserDataPath(*base, Utf8Of(kFileName)), UserDataPath(*base, Utf8Of(kRotatedName))};
}

std::shared_ptr<OperationHistory> HistoryFile(HistoryFileOptions options) {
  return std::make_shared<HistoryFileWriter>(std::move(options));
}

namespace history_texts {
std::string KeptText(const std::string& path) { return "结果已记入操作记录：" + path; }
std::string NotRegularText(const std::string& path) {
  return "操作记录没有写入：“" + path + "”不是普通文件（可能是链接）。请把它移走或删除，下次的结果就会记入。";
}
std::string NotWrittenText(const std::string& path) {
  return "操作记录没有写入“" + path + "”。请检查磁盘空间和该文件夹的权限，下次的结果就会记入。";
}
std::string NoFolderText() { return "操作记录没有写入：找不到本用户的数据文件夹（请检查环境变量 HOME 或 LOCALAPPDATA）。"; }
}  // namespace history_texts

}  // namespace droplet
