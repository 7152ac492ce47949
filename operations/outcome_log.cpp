/*
 * Collects a log part by part and ends it with a summary and table. Next must precede each Add,
 * which files its text under the heading last set.
 */
#include "operations/outcome_log.h"

namespace droplet {

std::string OutcomeLog::Next(const std::string& heading) {
  heading_ = heading;
  // The heading is not stored in `text_` yet; Add does that.
  return text_ + heading_ + "\n";
}

void OutcomeLog::Add(const std::string& text, OutcomeRow row) {
  text_ += heading_ + "\n" + text + "\n\n";
  rows_.push_back(std::move(row));
}

std::size_t OutcomeLog::Succeeded() const {
  std::size_t succeeded = 0;
  for (const OutcomeRow& row : rows_) succeeded += row.succeeded;
  return succeeded;
}

std::string OutcomeLog::Text(const std::string& summary, const std::string& column) const {
  return text_ + summary + "\n" + OutcomeTable(rows_, column);
}

}  // namespace droplet
