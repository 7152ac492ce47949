#include "ui/win32/path_aliases_win32.h"

#include "ui/win32/path_alias_texts_win32.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "operations/apk_path.h"
#include "operations/operation_texts.h"
#include "tools/file_search_win32.h"
#include "tools/folder_tree.h"
#include "tools/short_path_win32.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

constexpr const wchar_t* kRunPrefix = L"run-";
constexpr const wchar_t* kLockName = L"in-use";

// A run folder whose lock file can be deleted belongs to a run that has ended.
void RemoveEndedRuns(const std::wstring& root) {
  FileSearch search(root + L"\\" + kRunPrefix + L"*");
  for (WIN32_FIND_DATAW entry; search.Next(entry);) {
    // A link is no run's folder: its lock and files are another folder's.
    const DWORD attributes = entry.dwFileAttributes;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::wstring folder = root + L"\\" + entry.cFileName;
    if (!DeleteFileW((folder + L"\\" + kLockName).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) continue;
    RemoveFolderTree(folder);
  }
}

std::wstring TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  std::wstring folder(buffer, length > 0 && length <= MAX_PATH ? length : 0);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

// The extension of a file's name (".apks"), as it is; empty when the name has none in plain ASCII.
std::wstring ExtensionOf(const std::wstring& path) {
  const std::size_t dot = path.find_last_of(L".\\/");
  if (dot == std::wstring::npos || path[dot] != L'.') return {};
  const std::wstring extension = path.substr(dot);
  for (wchar_t c : extension) {
    if (c >= 0x80 || c <= 0x20) return {};
  }
  return extension;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", length);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
                              message.back() == L'.' || message.back() == L'\u3002')) {
    message.pop_back();
  }
  if (message.empty()) return SystemErrorNumberText(error);
  return AnsiFromWideLossy(message);
}

// 64-bit FNV-1a over the real name and the version of its content.
std::uint64_t NameHash(const std::wstring& real, std::uint64_t size, std::int64_t modified) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  for (wchar_t c : real) mix(static_cast<std::uint16_t>(c), 2);
  mix(size, 8);
  mix(static_cast<std::uint64_t>(modified), 8);
  return hash;
}

// `value` in lower-case hexadecimal, at least `digits` digits long.
std::wstring Hex(std::uint64_t value, int digits) {
  std::wstring text;
  for (int i = 0; i < digits || value != 0; ++i, value >>= 4) text.insert(text.begin(), L"0123456789abcdef"[value & 0xF]);
  return text;
}

std::atomic<unsigned> runsInThisProcess{0};

}  // namespace

// One copy of this run; removed when the last holder lets it go.
class PathAliasesWin32::CopiedFile {
 public:
  explicit CopiedFile(std::wstring path) : path_(std::move(path)) {}
  ~CopiedFile() { Remove(); }
  CopiedFile(const CopiedFile&) = delete;
  CopiedFile& operator=(const CopiedFile&) = delete;
  // Fails, harmlessly, while a tool still has the file open, and once it has gone.
  void Remove() const { DeleteFileW(path_.c_str()); }

 private:
  std::wstring path_;
};

PathAliasesWin32::PathAliasesWin32(PathAliasOptions options) : options_(std::move(options)) {
  std::wstring root = options_.folder;
  if (root.empty()) {
    const std::wstring temporary = TemporaryFolder();
    if (!temporary.empty()) root = temporary + L"\\Droplet";
  }
  if (root.empty()) {
    runFolderProblem_ = kNoTemporaryFolderText;
    return;
  }
  CreateDirectoryW(root.c_str(), nullptr);
  RemoveEndedRuns(root);
  runFolder_ = root + L"\\" + kRunPrefix + Hex(GetCurrentProcessId(), 1) + L"-" + Hex(GetTickCount64(), 1) + L"-" +
               Hex(runsInThisProcess++, 1);
  if (!CreateDirectoryW(runFolder_.c_str(), nullptr)) {
    runFolderProblem_ = FolderNotMadeText(AnsiFromWideLossy(runFolder_), SystemErrorText(GetLastError()));
    return;
  }
  // Opened without sharing: no later run can delete it, and so none removes this run's copies.
  runLock_.Reset(CreateFileW((runFolder_ + L"\\" + kLockName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  const std::optional<std::string> narrow = AnsiPathOf(runFolder_);
  if (narrow) {
    narrowRunFolder_ = *narrow;
  } else {
    runFolderProblem_ = TemporaryFolderNameText(AnsiFromWideLossy(runFolder_));
  }
}

PathAliasesWin32::~PathAliasesWin32() {
  std::lock_guard lock(mutex_);
  for (const auto& [alias, entry] : entries_) {
    if (const auto copy = entry.copy.lock()) copy->Remove();
  }
  if (runFolder_.empty()) return;
  runLock_.Reset();
  DeleteFileW((runFolder_ + L"\\" + kLockName).c_str());
  RemoveDirectoryW(runFolder_.c_str());  // only once empty: a copy a tool still reads stays for the next start
}

PathAliasesWin32::Alias PathAliasesWin32::ForPath(const std::wstring& real) {
  if (std::optional<std::string> narrow = AnsiFromWide(real)) return {std::move(*narrow), nullptr};

  WIN32_FILE_ATTRIBUTE_DATA data{};
  std::optional<FileFacts> facts;
  if (GetFileAttributesExW(real.c_str(), GetFileExInfoStandard, &data)) {
    const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    facts = FileFacts{isDirectory, join(data.nFileSizeHigh, data.nFileSizeLow),
                      static_cast<std::int64_t>(join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime))};
    facts->isRegularFile = !isDirectory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  }
  // A short name keeps only three letters of an extension (GAME~1.APK for a .apks): it is taken
  // only where it keeps the kind of file, which is read from the extension.
  const std::wstring extension = ExtensionOf(real);
  if (facts && options_.shortNames) {
    std::optional<std::string> shortPath = AsciiShortPath(real);
    if (shortPath && SameIgnoringCase(ExtensionOf(std::wstring(shortPath->begin(), shortPath->end())), extension)) {
      std::lock_guard lock(mutex_);
      entries_[*shortPath] = Entry{real, {}, std::nullopt};
      return {std::move(*shortPath), nullptr};
    }
  }
  // Only an APK that the check would take is worth a copy; for anything else the check's own
  // sentence is said at once. The content of a file whose name does not say what it is cannot be
  // read by this name: the core's check reads it from the copy.
  const PathProblem problem = ExamineApkFacts(Utf8FromWide(real), facts, CodePage::Utf8,
                                              [](const std::string&) { return BundleKind::Apk; });
  if (problem != PathProblem::None) {
    const std::string token = TokenFor(real);
    return Unusable(real, PathProblemText(problem, token), token);
  }
  return Copy(real, extension, facts->size, facts->modified);
}

PathAliasesWin32::Alias PathAliasesWin32::Copy(const std::wstring& real, const std::wstring& extension,
                                               std::uint64_t size, std::int64_t modified) {
  const auto cannot = [&](const std::string& why) {
    const std::string token = TokenFor(real);
    return Unusable(real, NoUsablePathText(token, why), token);
  };
  if (!runFolderProblem_.empty()) return cannot(runFolderProblem_);

  const std::wstring name = Hex(NameHash(real, size, modified), 16) + extension;  // the same kind of file
  const std::string alias = narrowRunFolder_ + "\\" + std::string(name.begin(), name.end());
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(alias);
    if (found != entries_.end()) {
      if (auto copy = found->second.copy.lock()) return {alias, copy};
    }
  }
  const std::wstring target = runFolder_ + L"\\" + name;
  const std::wstring partial = target + L".part";  // never handed out half written
  if (!CopyFileW(real.c_str(), partial.c_str(), FALSE) ||
      !MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileW(partial.c_str());
    return cannot(CopyFailedText(SystemErrorText(error)));
  }
  auto copy = std::make_shared<CopiedFile>(target);
  std::lock_guard lock(mutex_);
  entries_[alias] = Entry{real, copy, std::nullopt};
  return {alias, copy};
}

PathAliasesWin32::Alias PathAliasesWin32::Unusable(const std::wstring& real, const std::string& problemWithToken,
                                                   const std::string& token) {
  std::lock_guard lock(mutex_);
  entries_[token] = Entry{real, {}, problemWithToken};
  return {token, nullptr};
}

std::string PathAliasesWin32::TokenFor(const std::wstring& real) {
  std::lock_guard lock(mutex_);
  for (const auto& [alias, entry] : entries_) {
    if (entry.problem && entry.real == real) return alias;  // the same file asked about again
  }
  // '|' can be in no Windows file name: a token never names a file.
  return "|unusable-" + std::to_string(++tokens_) + "|";
}

std::wstring PathAliasesWin32::ForWindow(const std::string& text) const {
  std::wstring wide = WideFromAnsi(text);
  std::lock_guard lock(mutex_);
  const auto replace = [&wide](const std::wstring& from, const std::wstring& to) {
    for (std::size_t at = wide.find(from); at != std::wstring::npos; at = wide.find(from, at + to.size())) {
      wide.replace(at, from.size(), to);
    }
  };
  for (const auto& [alias, entry] : entries_) replace(WideFromAnsi(alias), entry.real);
  // Then a stand-in's file name alone (a table names files so): a short name or a copy's hashed
  // name, neither of which a real name in the text would hold.
  for (const auto& [alias, entry] : entries_) {
    const std::wstring from = WideFromAnsi(alias);
    const std::size_t slash = from.find_last_of(L"\\/");
    const std::size_t realSlash = entry.real.find_last_of(L"\\/");
    if (slash == std::wstring::npos || realSlash == std::wstring::npos) continue;  // a token: no file
    replace(from.substr(slash + 1), entry.real.substr(realSlash + 1));
  }
  return wide;
}

std::string PathAliasesWin32::Utf8ForWindow(const std::string& text) const { return Utf8FromWide(ForWindow(text)); }

std::optional<std::string> PathAliasesWin32::Problem(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(path);
  return found == entries_.end() ? std::nullopt : found->second.problem;
}

std::shared_ptr<const void> PathAliasesWin32::Hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : found->second.copy.lock();
}

}  // namespace droplet
