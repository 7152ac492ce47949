// Start-up on Linux: from starting the Qt program until its window is mapped on the X server, with
// 0, 1 and 8 fake devices whose every answer (the listing and each getprop) comes after 100 ms,
// against an empty Qt dialog started the same way plus the slowest tool chain (the listing, then
// every device's properties at once) run through the program's runner. Prints one table of
// medians (the figures go into bench/README.md). Then the hung-device case: 2 devices, one of which
// never answers getprop, against the same 2 both answering, in turn in each round; it ends with the
// goal's ratio. Needs an X display (Xvfb will do).
//
//   startup_qt_bench [--hung-device] [DROPLET [EMPTY_DIALOG]]   the programs default to the ones
//   built beside it; --hung-device runs the hung-device case alone
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/startup_script.h"
#include "tests/support/fake_tools.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"

extern char** environ;

namespace droplet::test {
namespace {

using Millis = std::chrono::duration<double, std::milli>;

constexpr int kRounds = 9;
constexpr int kDeviceCounts[] = {0, 1, 8};

// Watches the X server's top-level windows for the first one that a given process maps.
class MapWatch {
 public:
  MapWatch() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    if (atom) pidAtom_ = atom->atom;
    std::free(atom);
    xcb_flush(connection_);
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  bool Ok() const { return !xcb_connection_has_error(connection_) && pidAtom_ != XCB_NONE; }

  // Waits until `pid` maps a window (true), or the process ends first (false).
  bool WaitForMap(pid_t pid) {
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                            PidOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid;
        std::free(event);
        if (mapped) return true;
      }
      if (xcb_connection_has_error(connection_) || waitpid(pid, nullptr, WNOHANG) != 0) return false;
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(fd, &ready);
      timeval pause{0, 20000};
      select(fd + 1, &ready, nullptr, nullptr, &pause);
    }
  }

 private:
  pid_t PidOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = XCB_NONE;
};

// From starting the program until its window is mapped; the program is then ended. -1: it never showed.
double StartUpToWindow(MapWatch& watch, const std::string& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  const bool shown = watch.WaitForMap(pid);
  const double elapsed = Millis(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return shown ? elapsed : -1;
}

// The listing, then every device's properties at once, through the program's runner.
double SlowestToolChain(int devices) {
  const auto start = std::chrono::steady_clock::now();
  RunCommandCapture(DeviceListCommand());
  {
    std::vector<std::jthread> queries;
    for (int i = 0; i < devices; ++i) {
      queries.emplace_back([i] { RunCommandCapture(DevicePropertiesCommand(BenchSerial(i))); });
    }
  }
  return Millis(std::chrono::steady_clock::now() - start).count();
}

std::string Beside(const char* self, const char* name) {
  std::string path = self;
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Droplet's start-up with one of two devices hung, against the same start-up with both answering.
int RunHungDevice(MapWatch& watch, const std::string& droplet) {
  const auto startUp = [&](bool hung) {
    FakeTools tools;
    if (hung) {
      ScriptBenchDevicesOneHung(tools, kHungCaseDevices);
    } else {
      ScriptBenchDevices(tools, kHungCaseDevices);
    }
    return StartUpToWindow(watch, droplet);
  };
  startUp(false);  // warm-up
  std::vector<double> answering, hung, ratio;
  for (int round = 0; round < kRounds; ++round) {
    answering.push_back(startUp(false));
    hung.push_back(startUp(true));
    if (answering.back() < 0 || hung.back() < 0) {
      std::fprintf(stderr, "startup_qt_bench: a window did not show\n");
      return 1;
    }
    ratio.push_back(hung.back() / answering.back());
  }
  std::printf("\nstart-up with one hung device: %.0f ms; with both devices answering: %.0f ms (medians)\n",
              Median(hung), Median(answering));
  std::printf("start-up with one hung device / with every device answering: %.2f (min %.2f, max %.2f)\n",
              Median(ratio), *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  return 0;
}

int Run(const std::string& droplet, const std::string& emptyDialog) {
  MapWatch watch;
  if (!watch.Ok()) {
    std::fprintf(stderr, "startup_qt_bench: no X display (set DISPLAY)\n");
    return 1;
  }
  std::printf("| devices | empty dialog (ms) | tool chain (ms) | Droplet to window (ms) | ratio |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (const int devices : kDeviceCounts) {
    FakeTools tools;
    ScriptBenchDevices(tools, devices);
    StartUpToWindow(watch, emptyDialog);  // warm-up: file caches, fonts
    StartUpToWindow(watch, droplet);
    std::vector<double> empty, chain, shown, ratio;
    for (int round = 0; round < kRounds; ++round) {
      empty.push_back(StartUpToWindow(watch, emptyDialog));
      chain.push_back(SlowestToolChain(devices));
      shown.push_back(StartUpToWindow(watch, droplet));
      if (empty.back() < 0 || shown.back() < 0) {
        std::fprintf(stderr, "startup_qt_bench: a window did not show\n");
        return 1;
      }
      ratio.push_back(shown.back() / (empty.back() + chain.back()));
    }
    std::printf("| %d | %.0f | %.0f | %.0f | %.2f |\n", devices, Median(empty), Median(chain), Median(shown),
                Median(ratio));
  }
  return RunHungDevice(watch, droplet);
}

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  // --hung-device: the hung-device case alone.
  const char* self = argv[0];
  const bool hungOnly = argc > 1 && std::strcmp(argv[1], "--hung-device") == 0;
  if (hungOnly) --argc, ++argv;
  const std::string droplet = argc > 1 ? argv[1] : droplet::test::Beside(self, "../app/droplet");
  const std::string empty = argc > 2 ? argv[2] : droplet::test::Beside(self, "empty_dialog_qt");
  if (hungOnly) {
    droplet::test::MapWatch watch;
    if (!watch.Ok()) return 1;
    return droplet::test::RunHungDevice(watch, droplet);
  }
  return droplet::test::Run(droplet, empty);
}
