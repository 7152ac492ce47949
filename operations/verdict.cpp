#include "operations/verdict.h"

#include <algorithm>
#include <vector>

#include "operations/apk_path.h"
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

// What stands in the text for a piece of ours: no word the verdict looks for, and no whitespace, so
// that a line with it is never exactly one of the tool's.
constexpr std::string_view kOurs = "<input>";

// Calls `take` with the index of each occurrence of `needle` that begins at a whole character at or
// after `start`, in one pass over the text (a tool's text may be long and hold many).
template <typename Take>
void ForEachOccurrence(std::string_view text, std::string_view needle, std::size_t start, CodePage codePage,
                       Take&& take) {
  if (needle.empty()) return;
  std::size_t boundary = 0;
  for (std::size_t hit = text.find(needle, start); hit != std::string_view::npos; hit = text.find(needle, hit + 1)) {
    while (boundary < hit) boundary += CharLength(codePage, text, boundary);
    if (boundary == hit) take(hit);
  }
}

std::ptrdiff_t FindLast(std::string_view text, std::string_view needle, std::size_t start, CodePage codePage) {
  std::ptrdiff_t last = -1;
  ForEachOccurrence(text, needle, start, codePage, [&](std::size_t at) { last = static_cast<std::ptrdiff_t>(at); });
  return last;
}

// Marks `length` bytes from `skip` on within every occurrence of `piece` in `text`.
void MarkOccurrences(std::string_view text, std::string_view piece, std::size_t skip, std::size_t length,
                     CodePage codePage, std::vector<bool>& ours) {
  ForEachOccurrence(text, piece, 0, codePage, [&](std::size_t at) {
    std::fill_n(ours.begin() + static_cast<std::ptrdiff_t>(at + skip), length, true);
  });
}

// The text with every run of what came from us replaced by kOurs: each argument wherever it
// stands, and a file's name too (a device names its copy "/data/local/tmp/NAME" or "0_NAME"); the
// serial only between adb's quotes, where it cannot be a piece of adb's own words.
std::string WithoutOurs(std::string_view text, const ToolInputs& inputs, CodePage codePage) {
  std::vector<bool> ours(text.size(), false);
  for (const std::string& argument : inputs.arguments) {
    MarkOccurrences(text, argument, 0, argument.size(), codePage, ours);
    const std::string_view name = FileNameOf(argument, codePage);
    MarkOccurrences(text, name, 0, name.size(), codePage, ours);
  }
  if (!inputs.serial.empty()) {
    MarkOccurrences(text, "'" + inputs.serial + "'", 1, inputs.serial.size(), codePage, ours);
  }
  std::string own;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!ours[at]) {
      own += text[at];
    } else if (at == 0 || !ours[at - 1]) {
      own += kOurs;
    }
  }
  return own;
}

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

// "... Failure [CODE]" or "... Failure [CODE: detail]"; the detail runs to the line's last ']'. adb
// puts its own "Failure [" after all else it repeats ("failed to install PATH: Failure [...]"), so
// the line's last one is read.
bool ReadFailureCode(const std::string& line, CodePage codePage, Verdict& verdict) {
  constexpr std::string_view kMarker = "Failure [";
  const std::ptrdiff_t at = FindLast(line, kMarker, 0, codePage);
  if (at < 0) return false;
  const std::ptrdiff_t begin = at + static_cast<std::ptrdiff_t>(kMarker.size());
  const std::ptrdiff_t close = FindLast(line, "]", static_cast<std::size_t>(begin), codePage);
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

ToolInputs InputsOf(const ToolCommand& command, CodePage codePage) {
  ToolInputs inputs;
  std::vector<std::string> args = command.args;
  for (const std::size_t index : command.utf8Args) {
    if (index < args.size()) ConvertUtf8ToAnsi(args[index], codePage);
  }
  std::size_t verb = 0;
  if (args.size() > 1 && args[0] == "-s") {
    inputs.serial = args[1];
    verb = 2;
  }
  if (verb < args.size()) inputs.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(verb) + 1, args.end());
  return inputs;
}

Verdict JudgeToolOutput(std::string_view text, const ExitStatus& exit, CodePage codePage, const ToolInputs& inputs) {
  Verdict verdict;
  verdict.exit = exit;
  const std::vector<std::string> lines = MeaningfulLines(WithoutOurs(text, inputs, codePage), codePage);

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

Verdict JudgeCapture(const Capture& capture, const ToolCommand& command, std::chrono::milliseconds bound,
                     CodePage codePage) {
  Verdict verdict;
  verdict.exit = capture.exit;
  if (capture.stopped) {
    verdict.cut = ToolCut::Stop;
  } else if (capture.timedOut) {
    verdict.cut = ToolCut::Bound;
    verdict.bound = bound;
  } else if (capture.overflowed) {
    verdict.cut = ToolCut::OutputLimit;
  } else {
    return JudgeToolOutput(capture.text, capture.exit, codePage, InputsOf(command, codePage));
  }
  verdict.kind = Verdict::Kind::CutOff;
  return verdict;
}

}  // namespace droplet
