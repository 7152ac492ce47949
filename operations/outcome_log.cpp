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

std::size_t OutcomeLog::Files() const {
  std::size_t files = 0;
  for (const OutcomeRow& row : rows_) files += row.files;
  return files;
}

std::size_t OutcomeLog::SucceededFiles() const {
  std::size_t files = 0;
  for (const OutcomeRow& row : rows_) files += row.succeeded ? row.files : 0;
  return files;
}

std::string OutcomeLog::Text(const std::string& summary, OutcomeColumns columns, const MeasureTexts& measure) const {
  std::string parts = text_;
  while (!parts.empty() && parts.back() == '\n') parts.pop_back();
  return summary + "\n" + OutcomeTable(rows_, columns, measure) + (parts.empty() ? "" : "\n\n" + parts);
}

}  // namespace droplet
