// adb's answers to pair, connect and version (as adb 34 and 29 print them) and what they mean.
#include <gtest/gtest.h>

#include "wireless/wireless_answers.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

// Feeds captured adb output to the functions that judge it and compares the result, the cleaned
// text and the advice shown to the user. The small builders make the captures: text with exit code
// 0, a run that timed out, and a tool that was not found. As even the failure texts carry exit
// code 0, the judgement has to come from adb's words. No process is started; the tables are the
// record of which wording means what.
Capture Printed(std::string text) {
  Capture capture;
  capture.text = std::move(text);
  capture.exit = {ExitState::Exited, 0};
  return capture;
}

// Text and exit code look like a silent success; only the flag tells the timeout, so it has to be
// looked at before the text.
Capture Timeout() {
  Capture capture = Printed("");
  capture.timedOut = true;
  return capture;
}

// The text and exit state keep their defaults, as nothing ran; the start result alone decides.
Capture NoAdb() {
  Capture capture;
  capture.start = StartResult::ToolNotFound;
  return capture;
}

TEST(WirelessAnswers, Pair) {
  // Some wordings mislead. The "protocol fault" answer ends in "Success" and yet means not
  // accepted, so that word alone proves nothing. "Connection refused" counts as unreachable here,
  // whereas connecting has a result of its own for it. A success without the bracketed guid is
  // still a pairing, with an empty guid.
  const struct {
    Capture capture;
    PairResult result;
    const char* guid;
  } cases[] = {
      {Printed("Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]"), PairResult::Paired,
       "adb-R58M123-AbCdEf"},
      {Printed("Successfully paired to 192.168.1.20:37099"), PairResult::Paired, ""},
      {Printed("Failed: Wrong password or connection was dropped."), PairResult::WrongCode, ""},
      {Printed("Failed: Unable to start pairing client."), PairResult::Unreachable, ""},
      {Printed("error: unable to connect to 192.168.1.20:37099: Connection refused"), PairResult::Unreachable, ""},
      {Timeout(), PairResult::TimedOut, ""},
      {NoAdb(), PairResult::NotStarted, ""},
      {Printed("adb: usage: unknown command pair"), PairResult::Other, ""},
      // adb 30 and later ask for the code they read from their input, then answer on the same line.
      {Printed("Enter pairing code: Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]"),
       PairResult::Paired, "adb-R58M123-AbCdEf"},
      {Printed("Enter pairing code: Failed: Wrong password or connection was dropped."), PairResult::WrongCode, ""},
      {Printed("Enter pairing code: Failed: Unable to start pairing client."), PairResult::Unreachable, ""},
      // adb 34's answer when the port refused the pairing or the code was wrong, after the notes of
      // the server that the command started.
      {Printed("Enter pairing code: * daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
               "error: protocol fault (couldn't read status message): Success"),
       PairResult::NotAccepted, ""},
      {Printed("* daemon started successfully\r\nEnter pairing code: Successfully paired to 192.168.1.20:37099 "
               "[guid=adb-R58M123-AbCdEf]\r\n"),
       PairResult::Paired, "adb-R58M123-AbCdEf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capture.text);
    const PairAnswer answer = JudgePair(c.capture);
    EXPECT_EQ(answer.result, c.result);
    // Empty for each failure, and also for a success that names no guid.
    EXPECT_EQ(answer.guid, c.guid);
    // adb's words as the user may see them, without its question and its server's notes.
    EXPECT_FALSE(answer.text.starts_with("Enter")) << answer.text;
    EXPECT_EQ(answer.text.find("* daemon"), std::string::npos) << answer.text;
  }
  // The first server note stands on the same line as the question, so the question has to be
  // removed before the note can be recognised by its start. What is left loses its carriage return
  // and the second line's indent.
  EXPECT_EQ(JudgePair(Printed("Enter pairing code: * daemon not running; starting now at tcp:5037\n"
                              "* daemon started successfully\nadb: something new\r\n  more")).text,
            "adb: something new\nmore");
}

TEST(WirelessAnswers, Connect) {
  // "already connected to" contains "connected to", so a search for the shorter words alone would
  // mix up the two results. "failed to connect" is judged by the reason after it: a refused
  // connection is told apart, while a missing route or no reason at all means unreachable.
  const struct {
    Capture capture;
    ConnectResult result;
  } cases[] = {
      {Printed("connected to 192.168.1.20:41235"), ConnectResult::Connected},
      {Printed("already connected to 192.168.1.20:41235"), ConnectResult::AlreadyConnected},
      {Printed("failed to connect to '192.168.1.20:5555': Connection refused"), ConnectResult::Refused},
      {Printed("failed to connect to '192.168.1.99:5555': No route to host"), ConnectResult::Unreachable},
      {Printed("cannot connect to 192.168.1.99:5555: No route to host (113)"), ConnectResult::Unreachable},
      {Printed("failed to connect to 192.168.1.99:5555"), ConnectResult::Unreachable},
      {Printed("failed to authenticate to 192.168.1.20:41235"), ConnectResult::NotAllowed},
      {Timeout(), ConnectResult::TimedOut},
      {NoAdb(), ConnectResult::NotStarted},
      {Printed("something new"), ConnectResult::Other},
      // The command started adb's server, which said so first.
      {Printed("* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
               "connected to 192.168.1.20:41235"),
       ConnectResult::Connected},
      {Printed("* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
               "already connected to 192.168.1.20:41235"),
       ConnectResult::AlreadyConnected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capture.text);
    EXPECT_EQ(JudgeConnect(c.capture).result, c.result);
  }
}

TEST(WirelessAnswers, VersionDecidesWhetherPairingIsOffered) {
  // The first line's 1.0.41 is the same for adb 34 and adb 29, so only the second line can decide.
  // The suffix "-debian" stays in the text but does not disturb the major number.
  const auto v34 = ParseAdbVersion(
      "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n"
      "Running on Linux 6.1.0-18-amd64 (x86_64)\n");
  ASSERT_TRUE(v34.has_value());
  EXPECT_EQ(v34->major, 34);
  EXPECT_EQ(v34->text, "34.0.5-debian");
  EXPECT_TRUE(CanPair(v34));

  // With CRLF line ends the carriage return must not end up in the version text, which is put into
  // the message checked below.
  const auto v29 = ParseAdbVersion("Android Debug Bridge version 1.0.41\r\nVersion 29.0.6-debian\r\n");
  ASSERT_TRUE(v29.has_value());
  EXPECT_EQ(v29->major, 29);
  EXPECT_FALSE(CanPair(v29));
  EXPECT_EQ(wireless_texts::AdbTooOldText(v29->text),
            "无线配对需要 adb 30 或更新版本（当前：29.0.6-debian）。请安装新版 Android Platform-Tools；按地址连接仍可使用。");

  EXPECT_FALSE(ParseAdbVersion("Android Debug Bridge version 1.0.39\n").has_value());  // too old to say
  EXPECT_FALSE(ParseAdbVersion("Version x\n").has_value());
  // An unknown version counts as unable to pair.
  EXPECT_FALSE(CanPair(std::nullopt));
}

TEST(WirelessTexts, SayWhatToDoNext) {
  const NetworkAddress phone{"192.168.1.20", 37099};
  // For a wrong code the advice says enough, so adb's own words are left out; the two connection
  // texts below add them in brackets.
  EXPECT_EQ(wireless_texts::PairText({PairResult::WrongCode, "", "Failed: Wrong password or connection was dropped."}, phone),
            "配对码错误或已过期，请在手机上重新打开配对窗口。");
  EXPECT_EQ(wireless_texts::ConnectText({ConnectResult::Unreachable, "cannot connect: No route to host"}, phone),
            "找不到手机：请确认手机和电脑在同一网络（192.168.1.20:37099）。（adb：cannot connect: No route to host）");
  // A result without specific advice still names the address and passes on what adb said.
  EXPECT_EQ(wireless_texts::ConnectText({ConnectResult::Other, "unexpected"}, phone),
            "连接没有成功（192.168.1.20:37099）。（adb：unexpected）");
}

}  // namespace
}  // namespace droplet
