#include "operations/aligned_columns.h"

#include <algorithm>
#include <cmath>

namespace droplet {

std::vector<std::string> AlignedColumns(const std::vector<std::vector<std::string>>& rows, const MeasureTexts& measure) {
  std::vector<std::string> lines;
  std::size_t columns = 0;
  for (const std::vector<std::string>& row : rows) {
    lines.push_back(row.empty() ? std::string() : row.front());
    columns = std::max(columns, row.size());
  }
  if (columns < 2) return lines;
  // Eight spaces measured at once: a font's fractional advance adds up.
  const std::vector<int> spaces = measure({std::string(8, ' ')});
  const double space = !spaces.empty() && spaces.front() > 0 ? spaces.front() / 8.0 : 1.0;
  for (std::size_t column = 1; column < columns; ++column) {
    // Each line as it stands: a line's own width, not the sum of its cells', places the next start.
    const std::vector<int> widths = measure(lines);
    if (widths.size() != lines.size()) return lines;
    const double start = *std::max_element(widths.begin(), widths.end()) + 2 * space;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const long pad = std::max(2L, std::lround((start - widths[r]) / space));
      lines[r] += std::string(static_cast<std::size_t>(pad), ' ');
      if (column < rows[r].size()) lines[r] += rows[r][column];
    }
  }
  return lines;
}

}  // namespace droplet
