#include "operations/outcome_table.h"

#include "operations/operation_texts.h"
#include "tools/string_rules.h"

namespace droplet {

std::string PathsText(const std::vector<std::string>& paths) { return JoinedList(paths); }

std::string ResultText(const OutcomeRow& row) {
  using namespace outcome_table_texts;
  return row.succeeded ? kSucceeded : !row.result.empty() ? row.result : kFailed;
}

std::string OutcomeTable(const std::vector<OutcomeRow>& rows, const std::string& column) {
  using namespace outcome_table_texts;
  std::string text = column + "\t" + kResultColumns;
  for (const OutcomeRow& row : rows) {
    const std::string result = row.succeeded ? kSucceeded : !row.result.empty() ? row.result : kFailed;
    text += "\n" + row.name + "\t" + result + "\t" + (row.succeeded ? kNoCause : row.cause);
  }
  return text;
}

}  // namespace droplet
