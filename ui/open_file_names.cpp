#include "ui/open_file_names.h"

namespace droplet {

std::vector<std::wstring> OpenFileNames(std::wstring_view buffer) {
  std::vector<std::wstring_view> parts;
  for (std::size_t at = 0; at < buffer.size();) {
    const std::size_t end = buffer.find(L'\0', at);
    if (end == std::wstring_view::npos || end == at) break;  // cut short, or the closing NUL
    parts.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  if (parts.size() == 1) return {std::wstring(parts.front())};
  std::vector<std::wstring> paths;
  if (parts.empty()) return paths;
  std::wstring folder(parts.front());
  // A drive's root ("C:\") already ends with its separator.
  if (!folder.ends_with(L'\\') && !folder.ends_with(L'/')) folder += L'\\';
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + std::wstring(parts[i]));
  return paths;
}

}  // namespace droplet
