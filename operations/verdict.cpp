#include "operations/verdict.h"

#include <vector>

#include "tools/string_rules.h"

namespace droplet {
namespace {

struct ProblemMarker {
  std::string_view text;  // found anywhere in a line
  AdbProblem problem;
};

// adb words these with "error: " or "adb: " before them, by version. A mismatched server is named
// before the daemon that then cannot be reached.
constexpr ProblemMarker kProblemMarkers[] = {
    {"device offline", AdbProblem::DeviceOffline},
    {"device unauthorized", AdbProblem::DeviceUnauthorized},
    {"no devices/emulators found", AdbProblem::NoDevices},
    {"more than one device/emulator", AdbProblem::MoreThanOneDevice},
    {"doesn't match this client", AdbProblem::ServerVersionMismatch},
    {"cannot connect to daemon", AdbProblem::NoDaemon},
    {"failed to stat", AdbProblem::CannotReadFile},
    {"filename doesn't end .apk", AdbProblem::NotApkName},
    {"protocol fault", AdbProblem::ConnectionLost},
};

// The text's lines, each trimmed (CR included), without empty ones and adb's "* daemon ..." lines.
std::vector<std::string> MeaningfulLines(std::string_view text, CodePage codePage) {
  std::vector<std::string> lines;
  Tokenizer tokens(text, "\n", codePage);
  for (std::string token = tokens.Next(); !token.empty(); token = tokens.Next()) {
    std::string line = Trim(token);
    if (line.empty() || line.rfind("* daemon", 0) == 0) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

bool Contains(std::string_view line, std::string_view marker, CodePage codePage) {
  return Find(line, marker, 0, codePage) >= 0;
}

// "... Failure [CODE]" or "... Failure [CODE: detail]"; the detail runs to the line's last ']'.
bool ReadFailureCode(const std::string& line, CodePage codePage, Verdict& verdict) {
  constexpr std::string_view kMarker = "Failure [";
  const std::ptrdiff_t at = Find(line, kMarker, 0, codePage);
  if (at < 0) return false;
  const std::ptrdiff_t begin = at + static_cast<std::ptrdiff_t>(kMarker.size());
  std::ptrdiff_t close = -1;
  for (std::ptrdiff_t next = Find(line, "]", begin, codePage); next >= 0; next = Find(line, "]", next + 1, codePage)) {
    close = next;
  }
  const std::string inside = Mid(line, begin, (close < 0 ? static_cast<std::ptrdiff_t>(line.size()) : close) - begin);
  const std::ptrdiff_t colon = Find(inside, ":", 0, codePage);
  verdict.kind = Verdict::Kind::Failure;
  verdict.code = Trim(colon < 0 ? inside : Mid(inside, 0, colon));
  verdict.detail = colon < 0 ? std::string() : Trim(Mid(inside, colon + 1, static_cast<std::ptrdiff_t>(inside.size())));
  return true;
}

bool IsDeviceNotFound(const std::string& line, CodePage codePage) {
  const std::ptrdiff_t at = Find(line, "device '", 0, codePage);
  return at >= 0 && Find(line, "' not found", at + 8, codePage) >= 0;
}

bool IsInstallStart(const std::string& line) {
  return line == "Performing Streamed Install" || line == "Performing Push Install";
}

}  // namespace

Verdict JudgeToolOutput(std::string_view text, const ExitStatus& exit, CodePage codePage) {
  Verdict verdict;
  verdict.exit = exit;
  const std::vector<std::string> lines = MeaningfulLines(text, codePage);

  for (const std::string& line : lines) {
    if (ReadFailureCode(line, codePage, verdict)) return verdict;
  }
  for (const std::string& line : lines) {
    if (line == "Success") {
      verdict.kind = Verdict::Kind::Success;
      return verdict;
    }
  }
  for (const std::string& line : lines) {
    AdbProblem problem = IsDeviceNotFound(line, codePage) ? AdbProblem::DeviceNotFound : AdbProblem::None;
    for (const ProblemMarker& marker : kProblemMarkers) {
      if (problem == AdbProblem::None && Contains(line, marker.text, codePage)) problem = marker.problem;
    }
    if (problem != AdbProblem::None) {
      verdict.kind = Verdict::Kind::AdbError;
      verdict.problem = problem;
      return verdict;
    }
  }
  for (const std::string& line : lines) {
    const std::ptrdiff_t at = Find(line, "failed to install", 0, codePage);
    if (at < 0) continue;
    verdict.kind = Verdict::Kind::Failure;
    // "adb: failed to install PATH: reason"
    const std::ptrdiff_t reason = Find(line, ": ", at, codePage);
    if (reason >= 0) verdict.detail = Trim(Mid(line, reason + 2, static_cast<std::ptrdiff_t>(line.size())));
    return verdict;
  }
  if (!lines.empty() && IsInstallStart(lines.back())) {
    verdict.kind = Verdict::Kind::AdbError;
    verdict.problem = AdbProblem::ConnectionLost;
  }
  return verdict;
}

}  // namespace droplet
