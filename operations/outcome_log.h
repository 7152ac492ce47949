#pragma once
// The log of an operation on several files or devices: while it runs, each item's part under its
// heading as it comes; once it ends, the overall line and the table of the outcomes first, then
// every item's part.
#include <cstddef>
#include <string>
#include <vector>

#include "operations/outcome_table.h"

namespace droplet {

class OutcomeLog {
 public:
  // Starts the next part; gives what the log shows while it runs (the parts done, then its heading).
  std::string Next(const std::string& heading);
  void Add(const std::string& text, OutcomeRow row);

  std::size_t Items() const { return rows_.size(); }
  std::size_t Succeeded() const;
  // The files of all items, and of those that succeeded.
  std::size_t Files() const;
  std::size_t SucceededFiles() const;
  // `summary`, the table (OutcomeTable), a blank line and every part; it ends with the last part's
  // last line, so that a line can follow.
  std::string Text(const std::string& summary, OutcomeColumns columns, const MeasureTexts& measure) const;

 private:
  std::string text_, heading_;
  std::vector<OutcomeRow> rows_;
};

}  // namespace droplet
