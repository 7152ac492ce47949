#pragma once
// Where the window system names a file that the program's code page cannot hold, the window gives
// the core a stand-in path (an alias) that the tools can open, and shows the real name wherever the
// core shows the alias. A stand-in that could not be made names no file: the core asks why.
#include <memory>
#include <optional>
#include <string>

namespace droplet {

class PathAliases {
 public:
  virtual ~PathAliases() = default;
  // Why the file that `path` stands for cannot be used (a sentence that names it); nothing for
  // every path that can.
  virtual std::optional<std::string> Problem(const std::string& path) const = 0;
  // Keeps the stand-in `path` in place while the returned object lives (an operation holds it
  // until its tools have finished); empty for an ordinary path.
  virtual std::shared_ptr<const void> Hold(const std::string& path) = 0;
  // `text` (in the code page) in UTF-8 with every stand-in replaced by its real name, as the window
  // shows it; any thread.
  virtual std::string Utf8ForWindow(const std::string& text) const = 0;
};

}  // namespace droplet
