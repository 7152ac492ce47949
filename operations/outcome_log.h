#pragma once
// The log of an operation on several files or devices: each part under its heading, then a summary
// and the table of the outcomes.
#include <cstddef>
#include <string>
#include <vector>

#include "operations/outcome_table.h"

namespace droplet {

class OutcomeLog {
 public:
  // Starts the next part; gives what the log shows above a question asked during it.
  std::string Next(const std::string& heading);
  void Add(const std::string& text, OutcomeRow row);

  std::size_t Items() const { return rows_.size(); }
  std::size_t Succeeded() const;
  // Every part, `summary` and the table, whose first column is `column`.
  std::string Text(const std::string& summary, const std::string& column) const;

 private:
  std::string text_, heading_;
  std::vector<OutcomeRow> rows_;
};

}  // namespace droplet
