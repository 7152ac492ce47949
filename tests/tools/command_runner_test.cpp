#include "tools/command_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/support/process_probe.h"
#include "tools/tool_locator.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;
using test::FakeTools;
using test::ProcessExists;
using test::WaitUntil;

const ToolCommand kAdbDevices{"adb", {"devices"}};

unsigned long FirstLineNumber(const std::string& text) { return std::stoul(text.substr(0, text.find('\n'))); }

// What both captures share is tested on both.
struct CaptureKind {
  const char* name;
  Capture (*run)(const ToolCommand&, CaptureBound);
};

class BothCaptures : public ::testing::TestWithParam<CaptureKind> {
 protected:
  Capture Run(const std::string& script, CaptureBound bound = std::nullopt) {
    fake_.On("adb", "devices", script);
    return GetParam().run(kAdbDevices, bound);
  }
  FakeTools fake_;
};

INSTANTIATE_TEST_SUITE_P(
    Captures, BothCaptures,
    ::testing::Values(
        CaptureKind{"Plain", [](const ToolCommand& c, CaptureBound b) { return RunCommandCapture(c, b); }},
        CaptureKind{"Utf8", [](const ToolCommand& c, CaptureBound b) { return RunCommandCaptureUtf8(c, b); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(BothCaptures, MissingToolIsToldApartFromOneThatPrintsNothing) {
  const Capture missing = GetParam().run({"droplet-no-such-tool", {"devices"}}, std::nullopt);
  EXPECT_EQ(missing.start, StartResult::ToolNotFound);
  EXPECT_EQ(missing.text, "");

  const Capture silent = GetParam().run(kAdbDevices, std::nullopt);  // no rule: the fake prints nothing
  EXPECT_EQ(silent.start, StartResult::Started);
  EXPECT_EQ(silent.text, "");
  EXPECT_FALSE(silent.timedOut);
  EXPECT_EQ(fake_.Calls("adb").size(), 1u);
}

TEST_P(BothCaptures, WhitespaceAloneGivesTheEmptyText) {
  EXPECT_EQ(Run("out  \\r\\n\\t \nsleep 50\nerr \\n\\x0B\\x0C\\n").text, "");
}

TEST_P(BothCaptures, OutputOfManyReadsComesWholeAndInOrder) {
  const Capture capture = Run("out begin\\n\nfill 30000 a\nout \\nmiddle\\n\nfill 30000 b\nout \\nend\\n");
  const std::string expected = "begin\n" + std::string(30000, 'a') + "\nmiddle\n" + std::string(30000, 'b') + "\nend";
  ASSERT_GT(expected.size(), 2 * kCaptureBufferSize);
  EXPECT_EQ(capture.text.size(), expected.size());
  EXPECT_TRUE(capture.text == expected);  // not EXPECT_EQ: 60 KB of difference helps no one
}

// Each pause makes the next write arrive in a read of its own.
TEST_P(BothCaptures, LinesThatMeetAtAReadBoundaryStayApart) {
  const Capture capture = Run("out emulator-5554\\tdevice\\n\nsleep 100\nout R58M\\tdevice\nsleep 100\nout \\nLAST\\tdevice\\n");
  EXPECT_EQ(capture.text, "emulator-5554\tdevice\nR58M\tdevice\nLAST\tdevice");
}

TEST_P(BothCaptures, StandardErrorAndOutputArriveInWriteOrder) {
  EXPECT_EQ(Run("out 1\\n\nerr 2\\n\nout 3\\n\nerr 4").text, "1\n2\n3\n4");
}

TEST_P(BothCaptures, NulBytesAreDroppedAndTheRestOfTheirReadKept) {
  const Capture capture = Run("out A\\0B\\0\\0C\\n\nsleep 50\nout \\0D\\0");
  EXPECT_EQ(capture.start, StartResult::Started);
  EXPECT_EQ(capture.text, "ABC\nD") << "exit " << static_cast<int>(capture.exit.state) << " " << capture.exit.code;
}

TEST(RunCommandCapture, KeepsTheBytesAsTheyCame) {
  FakeTools fake;
  fake.On("adb", "devices", "out \\xE4\\xB8\\xAD\\xFF\\x81\\x5C");
  EXPECT_EQ(RunCommandCapture(kAdbDevices).text, "\xE4\xB8\xAD\xFF\x81\x5C");
}

// 中 is E4 B8 AD and 文 is E6 96 87 in UTF-8; the pauses split both characters between reads.
TEST(RunCommandCaptureUtf8, CharacterSplitBetweenReadsComesOutWhole) {
  const struct {
    CodePage codePage;
    std::string expected;
  } cases[] = {
      {CodePage::Utf8, reinterpret_cast<const char*>(u8"中文 ok")},
      {CodePage::Gbk, "\xD6\xD0\xCE\xC4 ok"},
  };
  FakeTools fake;
  fake.On("adb", "devices", "out \\xE4\\xB8\nsleep 100\nout \\xAD\\xE6\nsleep 100\nout \\x96\\x87 ok\\n");
  for (const auto& c : cases) {
    const Capture capture = RunCommandCaptureUtf8(kAdbDevices, std::nullopt, c.codePage);
    EXPECT_EQ(capture.text, c.expected) << "code page " << static_cast<int>(c.codePage) << ", start "
                                        << static_cast<int>(capture.start) << ", exit "
                                        << static_cast<int>(capture.exit.state) << " " << capture.exit.code;
  }
}

// ASCII that follows an unfinished character breaks it, and comes after what stands for it.
TEST(RunCommandCaptureUtf8, AsciiAfterAnUnfinishedCharacterComesAfterIt) {
  FakeTools fake;
  fake.On("adb", "devices", "out ok \\xE4\nsleep 100\nout abc\\n");
  EXPECT_EQ(RunCommandCaptureUtf8(kAdbDevices, std::nullopt, CodePage::Gbk).text, "ok ?abc");
  EXPECT_EQ(RunCommandCaptureUtf8(kAdbDevices, std::nullopt, CodePage::Utf8).text, "ok \xEF\xBF\xBD" "abc");
}

TEST(RunCommandCaptureUtf8, IncompleteCharacterAtTheEndIsNotLost) {
  FakeTools fake;
  fake.On("adb", "devices", "out ok \\xE4\\xB8");
  const std::string text = RunCommandCaptureUtf8(kAdbDevices, std::nullopt, CodePage::Gbk).text;
  EXPECT_EQ(text.substr(0, 3), "ok ");
  EXPECT_GT(text.size(), 3u) << "the malformed tail became nothing";
}

TEST(CaptureBound, HungToolIsEndedAndWhatCameBeforeIsKept) {
  FakeTools fake;
  fake.On("adb", "devices", "pid\nout partial\\n\nhang");
  // The bound must outlast the tool's start and its first line: a longer one where starting is slow
  // (Wine under load). The hang never ends by itself: a capture that waited for it would not return.
  Capture capture;
  for (const auto bound : {1s, 5s, 30s}) {
    capture = RunCommandCapture(kAdbDevices, bound);
    if (capture.text.find("\npartial") != std::string::npos) break;
  }
  EXPECT_TRUE(capture.timedOut);
  EXPECT_EQ(capture.exit.state, ExitState::Ended);
  EXPECT_EQ(capture.start, StartResult::Started);
  ASSERT_NE(capture.text.find("\npartial"), std::string::npos) << capture.text;
  const unsigned long pid = FirstLineNumber(capture.text);
  EXPECT_TRUE(WaitUntil([pid] { return !ProcessExists(pid); }, 30s)) << "the hung child still runs";
}

// Output past the limit is not kept: the capture keeps the limit's worth and ends the child.
TEST(CaptureLimit, OutputPastTheLimitEndsTheChild) {
  FakeTools fake;
  fake.On("adb", "devices", "pid\nfill 300000 x\nhang");
  const Capture captures[] = {RunCommandCapture(kAdbDevices, std::nullopt, {}, 100000),
                              RunCommandCaptureUtf8(kAdbDevices, std::nullopt, SystemCodePage(), {}, 100000)};
  for (const Capture& capture : captures) {
    EXPECT_TRUE(capture.overflowed);
    EXPECT_FALSE(capture.timedOut);
    EXPECT_EQ(capture.text.size(), 100000u);
    const unsigned long pid = FirstLineNumber(capture.text);
    EXPECT_TRUE(WaitUntil([pid] { return !ProcessExists(pid); }, 30s)) << "the child still runs";
  }
  fake.On("adb", "exact", "fill 100000 x");
  const Capture exact = RunCommandCapture({"adb", {"exact"}}, std::nullopt, {}, 100000);
  EXPECT_FALSE(exact.overflowed);
  EXPECT_EQ(exact.text.size(), 100000u);
}

// A read whose caller leaves, or asks for its end, returns at once, whether it waits already or not;
// the read itself ends no child: a left one goes on to its end, when it is reaped.
TEST(CaptureLeave, ALeftOrStoppedReadReturnsAndTheChildGoesOn) {
  for (const auto& [bounded, leaving] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
    SCOPED_TRACE(std::string(bounded ? "with a deadline, " : "without one, ") + (leaving ? "left" : "stopped"));
    FakeTools fake;
    fake.On("adb", "devices", "pid\nawait end");
    StartedCommand started = StartCommand(kAdbDevices);
    ASSERT_TRUE(started.output);
    std::string text;
    std::array<char, 64> buffer;
    while (text.find('\n') == std::string::npos) {
      const auto [status, count] = started.output->Read(buffer, std::nullopt, {});
      ASSERT_EQ(status, CommandOutput::ReadStatus::Data);
      text.append(buffer.data(), count);
    }
    const unsigned long pid = FirstLineNumber(text);
    std::stop_source request;
    const CaptureStop stop = leaving ? CaptureStop({}, request.get_token()) : CaptureStop(request.get_token());
    std::jthread requester([&] { request.request_stop(); });
    const auto deadline = bounded ? std::optional(Clock::now() + 60s) : std::nullopt;
    EXPECT_EQ(started.output->Read(buffer, deadline, stop).status,
              leaving ? CommandOutput::ReadStatus::Left : CommandOutput::ReadStatus::Stopped);
    EXPECT_TRUE(ProcessExists(pid)) << "leaving ended the child";
    started.output.reset();
    EXPECT_TRUE(ProcessExists(pid)) << "letting the output go ended the child";
    fake.Signal("end");
    EXPECT_TRUE(WaitUntil([pid] { return !ProcessExists(pid); }, 30s)) << "the child was never reaped";
  }
}

// A capture that is left while its tool runs returns without ending it; once left, a capture starts
// no tool.
TEST(CaptureLeave, ALeftCaptureReturnsAndStartsNoMoreTools) {
  FakeTools fake;
  fake.On("adb", "devices", "await end");
  std::stop_source leave;
  Capture capture;
  std::jthread capturing([&] { capture = RunCommandCapture(kAdbDevices, 60s, CaptureStop({}, leave.get_token())); });
  ASSERT_TRUE(WaitUntil([&] { return !fake.Calls("adb").empty(); }, 30s));
  leave.request_stop();
  capturing.join();
  EXPECT_TRUE(capture.left);
  EXPECT_FALSE(capture.timedOut) << "the capture waited for the tool";
  EXPECT_FALSE(capture.stopped);
  EXPECT_EQ(capture.exit.state, ExitState::NotWaited);

  const Capture later = RunCommandCaptureUtf8(kAdbDevices, 60s, SystemCodePage(), CaptureStop({}, leave.get_token()));
  EXPECT_TRUE(later.left);
  EXPECT_EQ(fake.Calls("adb").size(), 1u);
  fake.Signal("end");
}

// Bytes held in memory reach the child's input whole and nowhere else: a line the child reads (a
// pairing code) and, past one chunk, all of a larger feed; then the input ends.
TEST(BytesFeed, TheChildReadsTheBytesAndThenTheEndOfItsInput) {
  FakeTools fake;
  fake.On("adb", "pair 192.168.1.20:37099", "out Enter pairing code: \nline code\nout Successfully paired\n");
  const std::string code = "482913\n";
  const Capture paired = RunCommandFedUtf8({"adb", {"pair", "192.168.1.20:37099"}}, BytesFeed(code), 60s);
  EXPECT_EQ(paired.text, "Enter pairing code: Successfully paired");
  EXPECT_EQ(fake.InputLines("code"), code);
  EXPECT_EQ(paired.fed, code.size());
  EXPECT_FALSE(paired.feedFailed);
  EXPECT_EQ(fake.Calls("adb"), (std::vector<std::vector<std::string>>{{"pair", "192.168.1.20:37099"}}));

  fake.On("adb", "drain", "drain");
  const std::string large(3 * kFeedChunkSize + 17, 'x');
  std::vector<std::uint64_t> told;
  InputFeed feed = BytesFeed(large);
  feed.progress = [&](std::uint64_t given) { told.push_back(given); };
  const Capture drained = RunCommandFedUtf8({"adb", {"drain"}}, feed, 60s);
  EXPECT_EQ(drained.text, "Success: streamed " + std::to_string(large.size()) + " bytes");
  EXPECT_EQ(drained.fed, large.size());
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told.back(), large.size());
}

TEST(CaptureBound, QuickToolEndsBeforeTheBound) {
  FakeTools fake;
  fake.On("adb", "devices", "out List of devices attached\\n");
  const Capture capture = RunCommandCapture(kAdbDevices, 30s);
  EXPECT_FALSE(capture.timedOut);
  EXPECT_EQ(capture.text, "List of devices attached");
}

TEST(CommandRunner, ExitCodeComesWithTheText) {
  struct Case {
    const char* script;
    ExitStatus exit;
  } cases[] = {
      {"out Success\\n", {ExitState::Exited, 0}},
      {"out adb: failed to stat x.apk\\n\nexit 1", {ExitState::Exited, 1}},
      {"exit 255", {ExitState::Exited, 255}},
  };
  for (const Case& c : cases) {
    FakeTools fake;
    fake.On("adb", "devices", c.script);
    const Capture capture = RunCommandCapture(kAdbDevices);
    EXPECT_EQ(capture.start, StartResult::Started) << c.script;  // else the exit is NotWaited too
    EXPECT_EQ(capture.exit, c.exit) << c.script;
  }
}

// A child that closes its output and then writes its pid, with a capture of it left once it has: the
// capture returns, and the child goes on until the test signals `serial`. Gives the child's pid.
unsigned long LeftOnceItsOutputHasClosed(FakeTools& fake, const std::string& serial, Capture& capture) {
  const std::string pidFile = serial + ".pid";
  fake.On("adb", "-s " + serial + " *", "close\npidfile " + pidFile + "\nawait " + serial);
  std::stop_source leave;
  std::jthread capturing([&] {
    capture = RunCommandCapture({"adb", {"-s", serial, "shell", "getprop"}}, 600s, CaptureStop({}, leave.get_token()));
  });
  EXPECT_TRUE(WaitUntil([&] { return !fake.Pids(pidFile).empty(); }, 60s)) << serial << " never closed its output";
  leave.request_stop();
  capturing.join();
  return fake.Pids(pidFile).empty() ? 0 : fake.Pids(pidFile).front();
}

// A tool can end well after it closed its output (a loaded machine, Wine's process teardown): its
// exit code is still waited for, within the capture's bound.
TEST(CommandRunner, ChildThatEndsAfterClosingItsOutputGivesItsExitCode) {
  FakeTools fake;
  fake.On("adb", "devices", "out Success\\n\nclose\npidfile closed\nawait end\nexit 3");
  Capture capture;
  std::jthread capturing([&] { capture = RunCommandCapture(kAdbDevices, 600s); });
  ASSERT_TRUE(WaitUntil([&] { return !fake.Pids("closed").empty(); }, 60s));
  fake.Signal("end");
  capturing.join();
  EXPECT_FALSE(capture.timedOut);
  EXPECT_EQ(capture.text, "Success");
  EXPECT_EQ(capture.exit, (ExitStatus{ExitState::Exited, 3}));
}

// A capture left while it waits for such a child returns at once; the child goes on, and is
// neither ended nor left a zombie.
TEST(CommandRunner, ChildThatClosesItsOutputAndGoesOnDoesNotHoldALeavingCaller) {
  FakeTools fake;
  Capture capture;
  const unsigned long pid = LeftOnceItsOutputHasClosed(fake, "lingering", capture);
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(capture.left);
  EXPECT_FALSE(capture.timedOut);
  EXPECT_EQ(capture.exit.state, ExitState::NotWaited);
  EXPECT_TRUE(ProcessExists(pid)) << "the capture ended the child";
  fake.Signal("lingering");
  EXPECT_TRUE(WaitUntil([pid] { return !ProcessExists(pid); }, 30s)) << "the child was never reaped";
}

// Children that outlive their output are waited for together: each is reaped when it ends, not
// after the one before it.
TEST(CommandRunner, ChildrenThatOutliveTheirOutputAreReapedAsEachEnds) {
  FakeTools fake;
  Capture capture;
  const unsigned long longer = LeftOnceItsOutputHasClosed(fake, "long", capture);
  const unsigned long shorter = LeftOnceItsOutputHasClosed(fake, "short", capture);
  ASSERT_TRUE(longer != 0 && shorter != 0);
  fake.Signal("short");  // the child started last ends first, while the one before it still runs
  EXPECT_TRUE(WaitUntil([shorter] { return !ProcessExists(shorter); }, 30s)) << "the short child was not reaped";
  EXPECT_TRUE(ProcessExists(longer)) << "the long child ended early";
  fake.Signal("long");
  EXPECT_TRUE(WaitUntil([longer] { return !ProcessExists(longer); }, 30s)) << "the long child was never reaped";
}

// As adb starts its server: the server outlives the tool and holds none of its handles, so the
// capture ends with the tool (the bound is far shorter than the server's life).
TEST(CommandRunner, ToolThatStartsALongLivedServerEndsItsCaptureWithItself) {
  FakeTools fake;
  fake.On("adb", "start-server", "spawn fork-server\nout started\\n");
  fake.On("adb", "fork-server", "hang");
  const Capture capture = RunCommandCapture({"adb", {"start-server"}}, 20s);
  const unsigned long server = FirstLineNumber(capture.text);
  ASSERT_NE(server, 0u) << capture.text;
  EXPECT_TRUE(ProcessExists(server)) << "the server did not outlive the tool";
  test::EndProcess(server);
  EXPECT_FALSE(capture.timedOut) << "the capture waited for the server";
  EXPECT_EQ(capture.text.substr(capture.text.find('\n') + 1), "started");
}

// A child started while another capture's child runs: neither holds the other's pipe.
TEST(CommandRunner, QuickCaptureEndsWhileAnotherCapturesChildStillRuns) {
  FakeTools fake;
  fake.On("adb", "-s slow *", "await slow\nout slow\\n");
  fake.On("adb", "-s quick *", "out quick\\n");
  std::atomic<bool> slowEnded{false};
  std::thread slow([&] {
    EXPECT_EQ(RunCommandCapture({"adb", {"-s", "slow", "shell", "getprop"}}).text, "slow");
    slowEnded = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return !fake.Calls("adb").empty(); }, 20s));

  EXPECT_EQ(RunCommandCapture({"adb", {"-s", "quick", "shell", "getprop"}}).text, "quick");
  EXPECT_FALSE(slowEnded) << "the slow child ended before it was let go";
  fake.Signal("slow");
  slow.join();
}

TEST(CommandRunner, ChildInheritsNoHandleOfTheCallerButItsOwn) {
  FakeTools fake;
  fake.On("adb", "devices", "await end");
  test::InheritablePipe probe;
  std::thread capture([] { RunCommandCapture(kAdbDevices); });
  const bool started = WaitUntil([&] { return !fake.Calls("adb").empty(); }, 20s);
  EXPECT_TRUE(started);
  // The child runs until the signal: a copy it held would keep the pipe from ending.
  EXPECT_TRUE(probe.EndsWithin(20s)) << "the child holds a copy of a handle it was not given";
  fake.Signal("end");
  capture.join();
}

TEST(CommandRunner, FoundFileThatCannotStartIsReported) {
  FakeTools fake;
  test::TempDir folder;
  const std::string fakeAdb = LocateTool("adb").value();
  const std::string suffix = fakeAdb.substr(fakeAdb.rfind("adb") + 3);  // ".exe" on Windows
  const std::string broken = folder.WriteFile("droplet-broken" + suffix, "this is not a program\n");
  std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
  test::ScopedEnvVar path("PATH", folder.Path());

  const Capture capture = RunCommandCapture({"droplet-broken", {}});
  EXPECT_EQ(capture.start, StartResult::StartFailed);
  EXPECT_EQ(capture.text, "");
}

// Each argument arrives whole, whatever it holds, with no shell between.
TEST(CommandRunner, EveryArgumentArrivesAsOneArgument) {
  const std::vector<std::string> args = {
      "install",
      "C:\\Users\\测试 用户\\My Apps\\app (1).apk",
      "",
      "two  spaces",
      "tab\there",
      "line\nbreak",
      "say \"hi\"",
      "\"",
      "trailing\\",
      "trailing two\\\\",
      "back\\\\\"quote",
      "& | < > ^ % !",
      "%PATH%",
      "$(whoami) `id` ;*?",
      "\x81\x5C\"",  // a GBK character whose trail byte is 0x5C, then a quote
      "-s",
  };
  FakeTools fake;
  const Capture capture = RunCommandCapture({"adb", args});
  EXPECT_EQ(capture.start, StartResult::Started);
  const auto calls = fake.Calls("adb");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), args.size());
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(calls[0][i], args[i]) << "argument " << i;
}

std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

// A serial as adb printed it (UTF-8) and a path in the program's code page both reach the tool
// whole, as a tool that reads its arguments in Unicode (adb) sees them.
TEST(CommandRunner, EachArgumentArrivesWholeFromItsOwnEncoding) {
  const std::string pathUtf8 = Utf8(u8"C:\\测试\\应用 1.apk");
  std::string path = pathUtf8;
  ConvertUtf8ToAnsi(path);  // GBK bytes on Windows
  const struct {
    const char* name;
    std::string serial;
  } serials[] = {
      {"Chinese", Utf8(u8"序列号")},
      {"ending in the byte 0x81", Utf8(u8"xぁ")},
      {"GBK bytes 茅 if taken as ANSI", Utf8(u8"é1")},
      {"outside code page 936", Utf8(u8"한국")},
  };
  FakeTools fake;
  for (const auto& s : serials) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(RunCommandCapture(InstallCommand(s.serial, path)).start, StartResult::Started);
    const auto calls = fake.UnicodeCalls("adb");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::vector<std::string>{"-s", s.serial, "install", pathUtf8}));
  }
}

}  // namespace
}  // namespace droplet
