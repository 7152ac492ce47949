#include "tools/file_io.h"

namespace droplet {

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxSize) {
  InputFile file(path);
  if (!file.IsOpen() || file.Size() > maxSize) return std::nullopt;
  std::string text(static_cast<std::size_t>(file.Size()), '\0');
  if (file.ReadAt(0, text.data(), text.size()) != text.size()) return std::nullopt;
  return text;
}

}  // namespace droplet
