/*
 * Installs one app's files through a session on the device: create, one fed write per file, then
 * commit, with each step's capture turned into the fields of a SessionRun. The files are probed
 * first, because create needs their total size and each write its own. The ID read from create's
 * output goes into each later command. A write that fails or is cut short ends in Abandon, while a
 * cancel during the commit is only reported as too late.
 */
#include "operations/install_session.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <stop_token>

#include "operations/file_probe.h"
#include "operations/operation_texts.h"

namespace droplet {
namespace {

constexpr int kFirstSessionSdk = 24;
// After a cancel or as the program ends, the abandon may take this long.
constexpr std::chrono::milliseconds kAbandonBound{5000};

// A stop when either token asks for it: the device went, or the user cancelled.
class EitherStop {
 public:
  EitherStop(std::stop_token a, std::stop_token b)
      : onA_(std::move(a), [this] { source_.request_stop(); }), onB_(std::move(b), [this] { source_.request_stop(); }) {}
  std::stop_token Token() const { return source_.get_token(); }

 private:
  // Declared before the callbacks: a token that has already stopped calls back during
  // construction, and the source must exist by then and outlive both callbacks.
  std::stop_source source_;
  std::stop_callback<std::function<void()>> onA_;
  std::stop_callback<std::function<void()>> onB_;
};

void Append(std::string& text, const std::string& more) {
  if (more.empty()) return;
  if (!text.empty()) text += "\n";
  text += more;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Whether one line of `text` begins with `prefix`.
bool HasLineStarting(const std::string& text, std::string_view prefix) {
  for (std::size_t at = 0; at <= text.size();) {
    // A last line without a newline ends at the text's size; `at` then passes the size and the
    // loop ends.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StartsWith(line, prefix)) return true;
    at = end + 1;
  }
  return false;
}

void Abandon(const std::string& serial, const std::string& session, const OperationContext& context, SessionRun& run) {
  if (context.stop.stop_requested()) return;  // the device has gone, and the session with it
  const ToolCommand command = SessionAbandonCommand(serial, session);
  // Neither cancel nor leave is handed on here: one of them may be the reason for the abandon and
  // would cut it short too. The bound limits the wait instead.
  const Capture capture = context.tools->Run(command, kAbandonBound, context.codePage, CaptureStop(context.stop));
  Append(run.toolText, capture.text);
}

}  // namespace

namespace install_session_texts {
std::string FileNotReadText(const std::string& path) {
  return "无法读取文件：" + path + "（它可能已被移动或正在被改写）。请检查文件后重新安装。";
}
}  // namespace install_session_texts

bool TakesInstallSession(const TargetDevice& device) { return device.sdk >= kFirstSessionSdk; }

// "Success: created install session [1234]" gives "1234". A missing bracket, or content that
// IsSessionId turns down, gives nothing, so no odd text gets into the later commands.
std::optional<std::string> CreatedSessionId(const std::string& text) {
  constexpr std::string_view kCreated = "Success: created install session [";
  const std::size_t at = text.find(kCreated);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t begin = at + kCreated.size();
  const std::size_t end = text.find(']', begin);
  if (end == std::string::npos) return std::nullopt;
  std::string id = text.substr(begin, end - begin);
  if (!IsSessionId(id)) return std::nullopt;
  return id;
}

SessionRun RunInstallSession(const std::vector<std::string>& files, const std::string& serial,
                             const InstallOptions& options, const OperationContext& context) {
  SessionRun run;
  // Measured once, before any tool runs: the sum goes to create, and each write must later be fed
  // exactly the size noted here.
  std::vector<std::uint64_t> sizes;
  std::uint64_t total = 0;
  for (const std::string& file : files) {
    const std::optional<FileFacts> facts = ProbePath(file);
    if (!facts || !facts->isRegularFile) return run.refused = true, run;  // adb's own install says why
    sizes.push_back(facts->size);
    total += facts->size;
  }
  const EitherStop stopOrCancel(context.stop, context.cancel);
  const CaptureStop stoppable(stopOrCancel.Token(), context.leave);
  // A device that has gone outweighs the user's cancel, so such a run is judged by its capture and
  // not told as cancelled.
  const auto cancelled = [&] { return context.cancel.stop_requested() && !context.stop.stop_requested(); };

  // The session.
  const ToolCommand create = SessionCreateCommand(serial, total, options);
  const Capture created = context.tools->Run(create, context.toolBound, context.codePage, stoppable);
  if (created.left) return run.left = true, run;
  if (created.start != StartResult::Started) return run.refused = true, run;
  if (cancelled()) return run.cancelled = true, run;
  const std::optional<std::string> session = CreatedSessionId(created.text);
  if (!session) {
    // Without an ID, an Unknown verdict or a Success leaves the decision to the ordinary install;
    // any other verdict stands as the result.
    const Verdict verdict = JudgeCapture(created, create, context.toolBound, context.codePage);
    // adb's own failures and the package manager's refusals decide; a device whose shell knows no
    // session (no `cmd`, another package manager) is installed as before.
    if (verdict.kind == Verdict::Kind::Unknown || verdict.kind == Verdict::Kind::Success) return run.refused = true, run;
    run.toolText = LogTextFor(created, create.tool, context.toolBound);
    run.verdict = verdict;
    return run;
  }
  run.toolText = created.text;

  // Its files, each fed from here.
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ToolCommand write = SessionWriteCommand(serial, sizes[i], *session, i + 1);
    InputFeed feed{files[i], sizes[i], {}};
    if (context.progress) {
      // `before` is copied, which fixes this file's offset: with files of 100 and 50 bytes, 20
      // bytes into the second are told as 120 of 150.
      feed.progress = [&, before](std::uint64_t given) {
        context.progress->Sent(context.progressCell, before + given, total);
      };
    }
    const Capture written = context.tools->RunFed(write, feed, context.toolBound, context.codePage, stoppable);
    if (written.left) {
      Abandon(serial, *session, context, run);
      return run.left = true, run;
    }
    // Asked before the capture is judged, since a write cut short by the cancel would otherwise
    // read as a failure. A cancel that comes just as the last write ends still counts, because
    // nothing is committed yet.
    if (cancelled()) {
      Abandon(serial, *session, context, run);
      run.cancelled = true;
      return run;
    }
    Append(run.toolText, LogTextFor(written, write.tool, context.toolBound));
    // The success line alone is not enough: the whole measured size must have been fed, with no
    // stop or timeout. The line is searched for because other output may stand before it.
    if (written.start == StartResult::Started && !written.feedFailed && written.fed == sizes[i] &&
        !written.stopped && !written.timedOut && HasLineStarting(written.text, "Success: streamed")) {
      before += sizes[i];
      continue;
    }
    run.verdict = JudgeCapture(written, write, context.toolBound, context.codePage);
    // The checks above have failed, so a capture that still reads as Success, for example after a
    // short feed, must not pass for a finished install.
    if (run.verdict->kind == Verdict::Kind::Success) run.verdict->kind = Verdict::Kind::Unknown;
    if (written.feedFailed) Append(run.toolText, install_session_texts::FileNotReadText(files[i]));
    Abandon(serial, *session, context, run);
    return run;
  }

  // The commit: the device installs, and a cancel can no longer stop it.
  if (context.progress) context.progress->Installing(context.progressCell);
  // Registered after Installing is told, so the notice follows that phase. If the cancel has
  // already been asked for, the callback runs right here; otherwise it runs on the thread that
  // asks, until this function returns.
  const std::stop_callback tellCannotCancel(context.cancel, [&] {
    if (context.progress) context.progress->CannotCancel();
  });
  const ToolCommand commit = SessionCommitCommand(serial, *session);
  // The cancel token is left out on purpose of the wait: the device's answer is still needed to
  // know how the install ended.
  const Capture committed = context.tools->Run(commit, context.toolBound, context.codePage, CaptureStop(context.stop, context.leave));
  if (committed.left) return run.left = true, run;
  Append(run.toolText, LogTextFor(committed, commit.tool, context.toolBound));
  // The verdict stays empty here, and `problem` alone carries the reason.
  if (committed.start != StartResult::Started) return run.problem = ToolNotRunText(committed.start, commit.tool), run;
  run.verdict = JudgeCapture(committed, commit, context.toolBound, context.codePage);
  return run;
}

}  // namespace droplet
