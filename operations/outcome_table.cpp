#include "operations/outcome_table.h"

#include "operations/apk_path.h"
#include "operations/operation_texts.h"
#include "tools/display_width.h"
#include "tools/string_rules.h"

namespace droplet {

std::string PathsText(const std::vector<std::string>& paths) { return JoinedList(paths); }

std::string ResultText(const OutcomeRow& row) {
  using namespace outcome_table_texts;
  return row.succeeded ? kSucceeded : !row.result.empty() ? row.result : kFailed;
}

std::string FileNamesText(const std::vector<std::string>& paths, CodePage codePage) {
  std::vector<std::string> names;
  for (const std::string& path : paths) names.emplace_back(FileNameOf(path, codePage));
  return JoinedList(names);
}

std::string OutcomeTable(const std::vector<OutcomeRow>& rows, OutcomeColumns columns, const MeasureTexts& measure) {
  using namespace outcome_table_texts;
  const auto names = [columns](const std::string& file, const std::string& device) {
    switch (columns) {
      case OutcomeColumns::File: return std::vector<std::string>{file};
      case OutcomeColumns::Device: return std::vector<std::string>{device};
      case OutcomeColumns::DeviceAndFile: break;
    }
    return std::vector<std::string>{device, file};
  };
  std::vector<std::vector<std::string>> cells;
  cells.push_back(names(kFileColumn, kDeviceColumn));
  cells.back().insert(cells.back().end(), {kResultColumn, kCauseColumn});
  for (const OutcomeRow& row : rows) {
    const std::string result = ResultText(row);
    cells.push_back(names(row.file, row.device));
    cells.back().insert(cells.back().end(), {result, row.succeeded ? kNoCause : row.cause});
  }
  std::string text;
  for (const std::string& line : AlignedColumns(cells, measure)) text += (text.empty() ? "" : "\n") + line;
  return text;
}

MeasureTexts MeasureInLog(OperationSink& sink, CodePage codePage) {
  return [&sink, codePage](const std::vector<std::string>& texts) {
    std::vector<int> widths = sink.LogTextWidths(texts);
    if (widths.size() == texts.size()) return widths;
    widths.clear();
    for (const std::string& text : texts) widths.push_back(DisplayColumns(text, codePage));
    return widths;
  };
}

}  // namespace droplet
