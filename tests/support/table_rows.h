#pragma once
// Reads the table that heads a batch's part of the log, as a user reads its columns: its lines from
// the first that begins with the first column's name and two spaces to the first blank line, each cut into cells at
// runs of two spaces or more (a single space stays within a cell).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace droplet::test {

struct TableRow {
  std::string line;
  std::vector<std::string> cells;
  std::vector<std::size_t> starts;  // where each cell begins in the line, in bytes
};

inline std::vector<TableRow> TableRows(std::string_view text, std::string_view firstColumn) {
  std::vector<TableRow> rows;
  const std::string header = std::string(firstColumn) + "  ";  // a column's name, then the space to the next
  std::size_t at = 0;
  if (!text.starts_with(header)) {
    const std::size_t found = text.find("\n" + header);
    if (found == std::string_view::npos) return rows;
    at = found + 1;
  }
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.empty()) break;
    TableRow row{std::string(line), {}, {}};
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      std::size_t stop = i;
      while (stop < line.size() && !(line[stop] == ' ' && stop + 1 < line.size() && line[stop + 1] == ' ')) ++stop;
      std::size_t last = stop;
      while (last > i && line[last - 1] == ' ') --last;
      row.cells.emplace_back(line.substr(i, last - i));
      row.starts.push_back(i);
      i = stop;
    }
    rows.push_back(std::move(row));
    at = end + 1;
  }
  return rows;
}

// The cells alone.
inline std::vector<std::vector<std::string>> TableCells(std::string_view text, std::string_view firstColumn) {
  std::vector<std::vector<std::string>> cells;
  for (TableRow& row : TableRows(text, firstColumn)) cells.push_back(std::move(row.cells));
  return cells;
}

}  // namespace droplet::test
