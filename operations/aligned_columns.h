#pragma once
// A table in plain text that lines up in a proportional font: each cell but the last is followed by
// spaces up to its column's next start, as near as a space's width allows.
#include <functional>
#include <string>
#include <vector>

namespace droplet {

// How wide each text shows, in any one unit (pixels of the log's font, or a fixed-width font's
// columns); one width per text, in order.
using MeasureTexts = std::function<std::vector<int>(const std::vector<std::string>&)>;

// The rows (each with as many cells) as lines. A column starts two spaces' width past the widest
// line up to it, so that a column's starts differ by half a space's width at most; every cell is
// followed by two spaces at least. The last cell is not padded.
std::vector<std::string> AlignedColumns(const std::vector<std::vector<std::string>>& rows, const MeasureTexts& measure);

}  // namespace droplet
