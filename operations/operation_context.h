#pragma once
// What an operation runs with: where it reports, what is known of the files, the code page of the
// tools' text, how long one tool may run, the stop that ends its tool when its device goes, and
// what runs its tools, and where its outcomes are kept.
#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>

#include "operations/install_progress.h"
#include "operations/known_packages.h"
#include "operations/operation_history.h"
#include "operations/operation_sink.h"
#include "operations/operation_texts.h"
#include "operations/tool_bound.h"
#include "tools/code_page.h"
#include "tools/command_runner.h"
#include "tools/tool_runner.h"

namespace droplet {

struct OperationContext {
  std::shared_ptr<OperationSink> sink;
  std::shared_ptr<KnownPackages> packages;
  CodePage codePage = SystemCodePage();
  std::chrono::milliseconds toolBound = kToolBound;  // how long one tool may run
  std::stop_token stop;  // the running operation's: its tool is ended when its device goes
  std::stop_token leave;  // the program ends: the worker stops waiting and the tool is left to finish
  std::shared_ptr<ToolRunner> tools = ProcessToolRunner();
  std::stop_token cancel;  // the user's cancel of the running install: its sessions are abandoned
  // Where an install tells how far it has come (none: nowhere), as this cell of the request.
  std::shared_ptr<InstallProgressTally> progress;
  std::size_t progressCell = 0;
  std::shared_ptr<OperationHistory> history;  // where each outcome is kept (none: nowhere)
};

// How the operation's captures are stopped.
inline CaptureStop StopOf(const OperationContext& context) { return CaptureStop(context.stop, context.leave); }
// Runs one of the operation's tools, bounded and stopped as the context says.
// A pipe that cannot be made is also told in a box with the exclamation icon, as the log says it.
inline Capture CaptureTool(const ToolCommand& command, const OperationContext& context) {
  Capture capture = context.tools->Run(command, context.toolBound, context.codePage, StopOf(context));
  if (capture.start == StartResult::PipeFailed) context.sink->ShowError(ToolNotRunText(capture.start, command.tool));
  return capture;
}
// The program ends: nothing more to run, judge or tell.
inline bool Leaving(const OperationContext& context) { return context.leave.stop_requested(); }

}  // namespace droplet
