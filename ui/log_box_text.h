#pragma once
// The log box is a plain edit control: it lays out its whole text whenever the text is set, on the
// window's thread, and a long line costs it time that grows with the square of the line's length.
// So it is given a bounded text: long lines broken, and a long output shown as its beginning and
// its end, with the whole output saved to a file.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/code_page.h"

namespace droplet {

// The most the log box shows of an output: its beginning and its end, half of this each. Under
// Wine the edit control takes about 30-60 ms to take and paint 16 KiB, twice that for 32 KiB and
// about 300 ms for 256 KiB (bench/README.md), so the dialog keeps answering within 100 ms; the
// box shows a few lines at a time, and the whole output is in the saved file.
inline constexpr std::size_t kLogBoxBytes = 16 * 1024;
// A longer line is broken into lines of at most this many bytes (at character boundaries); the
// control's own wrapping of a line costs it time that grows with the square of its length.
inline constexpr std::size_t kLogBoxLineBytes = 256;

// Saves the whole output somewhere the user can read it; the file's path, or nothing when it could
// not be saved.
using SaveWholeOutput = std::function<std::optional<std::string>(std::string_view)>;

// `text` as the log box shows it. An output of more than kLogBoxBytes is saved with `save` and
// shown as its beginning, a line "…（已省略 N 字节，完整输出见 FILE）…" and its end.
std::string LogBoxText(std::string_view text, CodePage codePage, const SaveWholeOutput& save);

}  // namespace droplet
