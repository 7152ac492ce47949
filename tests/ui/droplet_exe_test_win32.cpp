// Droplet.exe as the shell starts it: the path on its command line, and how it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/startup_win32.h"
#include "app/usage_win32.h"
#include "res/resource.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"
#include "tests/support/process_probe.h"
#include "tests/support/system_owners_win32.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/droplet_process_win32.h"
#include "tests/ui/message_box_watcher_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// Upper limit for each wait for the dialog in this file. A wait ends as soon as the dialog is
// found, so a large value costs time only when a start fails.
constexpr auto kStartBound = 60s;
// Compared byte for byte with what GetWindowTextA returns, so the literal's bytes must be in the
// same code page as the window text.
constexpr const char* kDoneCaption = "处理完成";

// For a top-level window of another process, GetWindowTextA reads the caption the system keeps
// instead of sending a message, so polling does not hang on a busy dialog. At most 255 bytes are
// copied, and a failed call leaves the zeroed buffer, which gives an empty string.
std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class DropletExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The doubled backslash puts the two characters \n into the script, as part of the text to
    // print. A real line break in a script, used further down, separates one step from the next.
    tools_.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n\\n");
    tools_.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    // One name with a blank and one without, for the quoted and unquoted cases. The contents need
    // not be real packages because aapt is scripted.
    spaced_ = dir_.WriteFile("first app.apk", "not really a zip");
    plain_ = dir_.WriteFile("second.apk", "another");
  }

  FakeTools tools_;
  TempDir dir_;
  std::string spaced_, plain_;
  // The program keeps its history in the user's data folder: here, never the test user's own.
  TempDir localData_;
  ScopedEnvVar localDataVar_{"LOCALAPPDATA", localData_.Path()};
};

TEST_F(DropletExeTest, TakesEachArgumentWholeAsAPath) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.app'\\n");
  // With a blank in the temporary folder's path, the unquoted argument would split into two, and
  // the second case would fail for a reason unrelated to the program.
  ASSERT_EQ(plain_.find(' '), std::string::npos) << "the unquoted case needs a path without blanks";
  const struct {
    std::string arguments;
    Args paths;  // none: nothing is inspected
  } cases[] = {
      {"\"" + spaced_ + "\"", {spaced_}},                        // quotes removed, the blank kept
      {plain_, {plain_}},                                        // unquoted: kept whole
      {"\"" + plain_ + "\" \"" + spaced_ + "\"", {plain_, spaced_}},  // several: one per line, each inspected
      {"\"\"", {}},
      {"", {}},
  };
  // Running total over the cases, because tools_ outlives each process and its call log keeps
  // growing: 1, 2, 4, then still 4 for the two cases without a path.
  std::size_t inspected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    DropletProcess droplet(c.arguments);
    ASSERT_TRUE(droplet.Started());
    // Created between start and Resume, so that a box shown early in the program's run is not
    // missed.
    MessageBoxWatcher boxes(droplet.Id());
    droplet.Resume();
    HWND dialog = droplet.WaitForDialog(kStartBound);
    ASSERT_TRUE(dialog);
    std::string box;
    // Builds the expected text with \r\n between paths and none at the end. Without paths it stays
    // empty, so the empty argument "" must not leave a blank line or quotes in the control.
    for (const std::string& path : c.paths) box += (box.empty() ? "" : "\r\n") + path;
    EXPECT_EQ(ControlText(dialog, IDC_APK_PATH), box);
    if (!c.paths.empty()) {
      EXPECT_TRUE(WaitUntil([&] { return Caption(dialog) == kDoneCaption; }, 30s)) << Caption(dialog);
      inspected += c.paths.size();
      const auto calls = tools_.Calls("aapt");
      ASSERT_EQ(calls.size(), inspected);
      // The last call must carry the last path, which shows that the inspections follow the order
      // of the command line.
      EXPECT_EQ(calls.back(), (Args{"d", "badging", c.paths.back()}));
    }
    EXPECT_TRUE(boxes.Seen().empty());
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(droplet.WaitForExit(30s), 0u);
  }
  // The cases without paths have no finished caption to wait for, so the count is checked again
  // once their processes have ended.
  EXPECT_EQ(tools_.Calls("aapt").size(), inspected);
}

TEST_F(DropletExeTest, APathThatCannotBeUsedIsReportedBeforeTheDialogShows) {
  const std::string text = dir_.WriteFile("readme.txt", "hello");
  // The name alone has 604 characters, well beyond MAX_PATH (260). No such file is created; the
  // length is what must be reported.
  const std::string longPath = dir_.Path() + "\\" + std::string(600, 'a') + ".apk";
  const struct {
    std::string arguments;
    std::string shownPath;
    std::string message;  // a part of it
  } cases[] = {
      {"\"" + text + "\"", text, "APK"},
      {"\"" + longPath + "\"", "", "过长"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownPath);
    DropletProcess droplet(c.arguments);
    ASSERT_TRUE(droplet.Started());
    MessageBoxWatcher boxes(droplet.Id());
    droplet.Resume();
    HWND dialog = droplet.WaitForDialog(kStartBound);
    ASSERT_TRUE(dialog);
    // Read without waiting: the report has to come before the dialog shows, so it must already be
    // recorded here. A box that came later would fail the count.
    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "友情提示");
    EXPECT_NE(seen[0].text.find(c.message), std::string::npos) << seen[0].text;
    // The owner was still hidden when the box appeared, which proves the order the test is named
    // for.
    EXPECT_FALSE(seen[0].ownerVisible);
    EXPECT_EQ(ControlText(dialog, IDC_APK_PATH), c.shownPath);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(droplet.WaitForExit(30s), 0u);
  }
  EXPECT_TRUE(tools_.Calls("aapt").empty());
}

TEST_F(DropletExeTest, ClosingWhileOperationsRunAndWaitEndsTheProgramAtOnceWhenConfirmed) {
  tools_.On("aapt", "d badging *", "hang");
  const struct {
    UINT message;
    WPARAM wParam;
    // Boxes expected on closing: one confirmation for the close button or Cancel, none when the
    // session is ending.
    std::size_t questions;
  } closings[] = {{WM_CLOSE, 0, 1}, {WM_COMMAND, IDCANCEL, 1}, {WM_ENDSESSION, TRUE, 0}};
  for (const auto& closing : closings) {
    // The sum merely labels the case: 16 for WM_CLOSE, 273 + 2 = 275 for Cancel, 22 + 1 = 23 for
    // the ending session.
    SCOPED_TRACE(closing.message + closing.wParam);
    // Calls from earlier cases stay in the log, so the wait below needs this baseline to recognise
    // this process's own inspection.
    const std::size_t inspectionsBefore = tools_.Calls("aapt").size();
    DropletProcess droplet("\"" + spaced_ + "\"");
    ASSERT_TRUE(droplet.Started());
    MessageBoxWatcher boxes(droplet.Id());
    boxes.Answer({true});
    droplet.Resume();
    HWND dialog = droplet.WaitForDialog(kStartBound);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return tools_.Calls("aapt").size() > inspectionsBefore; }, 30s));
    // An install waits behind the hung inspection.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, BN_CLICKED), 0);
    // The log must begin with the install text before the closing message is posted. This makes
    // sure that one operation is running and another is waiting at that moment.
    ASSERT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_LOG).find("正在安装") == 0; }, 30s));

    PostMessageA(dialog, closing.message, closing.wParam, 0);
    EXPECT_EQ(droplet.WaitForExit(30s), 0u);  // the hung tool never ends
    EXPECT_EQ(boxes.Seen().size(), closing.questions);
  }
  // In a call such as "-s S1 install ..." the command is at index 2. Shorter calls, such as
  // "devices", have no such element and count as empty.
  for (const Args& call : tools_.Calls("adb")) EXPECT_NE(call.size() > 2 ? call[2] : "", "install");
}

// A second start with a file, as a file manager makes one while Droplet runs, hands the file to the
// window that is open and ends by itself (a window of its own would stay until it was closed); the
// open window takes the file as a drop, behind the inspection that runs. A start without files
// ends too: the open window comes forward.
TEST_F(DropletExeTest, ASecondStartHandsItsFileToTheRunningWindow) {
  tools_.On("aapt", "d badging " + plain_, "await first-inspection\nout package: name='com.example.first'\\n");
  tools_.On("aapt", "d badging *", "out package: name='com.example.app'\\n");
  DropletProcess running("\"" + plain_ + "\"");
  ASSERT_TRUE(running.Started());
  MessageBoxWatcher boxes(running.Id());
  running.Resume();
  HWND dialog = running.WaitForDialog(kStartBound);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(WaitUntil([&] { return tools_.Calls("aapt").size() == 1; }, 30s));  // its own file's inspection runs

  for (const std::string& arguments : {"\"" + spaced_ + "\"", std::string()}) {
    SCOPED_TRACE(arguments);
    DropletProcess again(arguments);
    ASSERT_TRUE(again.Started());
    MessageBoxWatcher againBoxes(again.Id());
    again.Resume();
    EXPECT_EQ(again.WaitForExit(30s), 0u);
    EXPECT_TRUE(againBoxes.Seen().empty());
  }
  EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_APK_PATH) == spaced_; }, 30s));
  EXPECT_EQ(tools_.Calls("aapt").size(), 1u);  // the handed file waits its turn
  tools_.Signal("first-inspection");
  EXPECT_TRUE(WaitUntil([&] { return tools_.Calls("aapt").size() == 2 && Caption(dialog) == kDoneCaption; }, 30s));
  EXPECT_EQ(tools_.Calls("aapt").back(), (Args{"d", "badging", spaced_}));
  EXPECT_TRUE(boxes.Seen().empty());
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.WaitForExit(30s), 0u);
}

// aapt printing a package name of a million characters on one line: the dialog keeps answering
// while the output is shown (the bound only tells a dialog that answers from one that froze, as it
// did for minutes; the speed goal is measured by bench/log_box_bench), the log box gets a bounded
// text, and the whole output is saved in the temporary folder.
TEST_F(DropletExeTest, AMillionCharacterLineIsShownBoundedWhileTheDialogAnswers) {
  TempDir temp;
  // Both variables are set because GetTempPath looks at TMP before TEMP. The saved output can then
  // be recognised by its folder.
  const ScopedEnvVar tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
  // Three steps print a single line: the first "out" has no \\n, so the million letters and the
  // closing quote continue the same package name.
  tools_.On("aapt", "d badging *", "out package: name='com.\nfill 1000000 a\nout ' versionCode='1'\\n");
  DropletProcess droplet("\"" + plain_ + "\"");
  ASSERT_TRUE(droplet.Started());
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(kStartBound);
  ASSERT_TRUE(dialog);
  // WM_NULL does nothing in the dialog, so a nonzero result means just that its thread handled a
  // message within 10 seconds.
  const auto answers = [&] {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &ignored) != 0;
  };
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(answers()) << "the dialog did not answer for 10 s";
    done = Caption(dialog) == kDoneCaption;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(done) << Caption(dialog);
  const std::string shown = ControlText(dialog, IDC_LOG);
  EXPECT_LT(shown.size(), 40000u);
  EXPECT_NE(shown.find("com.aaa"), std::string::npos);
  const std::string marker = "字节，完整输出见 ";
  const std::size_t note = shown.find(marker);
  ASSERT_NE(note, std::string::npos) << shown.substr(0, 300);
  const std::size_t pathBegin = note + marker.size();
  // The path lies between the marker and the closing "）…". Were the closing part absent, the count
  // would be huge and substr would take the rest of the text, which the file check below would
  // then reject.
  const std::string saved = shown.substr(pathBegin, shown.find("）…", pathBegin) - pathBegin);
  // rfind with position 0 tests for a prefix: the saved file must lie under the folder set in TMP
  // and TEMP.
  EXPECT_EQ(saved.rfind(temp.Path(), 0), 0u) << saved;
  WIN32_FILE_ATTRIBUTE_DATA facts{};
  ASSERT_TRUE(GetFileAttributesExA(saved.c_str(), GetFileExInfoStandard, &facts)) << saved;
  EXPECT_GT(facts.nFileSizeLow, 1000000u);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(droplet.WaitForExit(30s), 0u);
}

// A program folder outside code page 936 ("app한국"): the tools beside the program are found, and
// the association's open command and icon name the program's whole path.
TEST_F(DropletExeTest, FolderOutsideTheAnsiCodePageIsUsedWhole) {
  // Widens each char by itself, which is right for ASCII only. The Korean letters are therefore
  // appended as a wide literal.
  const auto wide = [](const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); };
  const std::wstring folder = wide(dir_.Path()) + L"\\app\uD55C\uAD6D";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring exe = folder + L"\\Droplet.exe";
  ASSERT_TRUE(CopyFileW(wide(DropletExePath()).c_str(), exe.c_str(), FALSE));
  for (const wchar_t* tool : {L"\\adb.exe", L"\\aapt.exe"}) {
    ASSERT_TRUE(CopyFileW((wide(FakeToolsBinDir()) + tool).c_str(), (folder + tool).c_str(), FALSE));
  }
  ScopedEnvVar path("PATH", "C:\\windows\\system32");  // only the program's own folder holds the tools
  // Runs before the test, so that old values cannot satisfy the checks, and again after it.
  // Results are ignored because a key that does not exist is a normal case.
  const auto deleteKeys = [] {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\VORNA");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\.apk");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".apk");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk");
  };
  deleteKeys();

  DropletProcess droplet(exe, "");
  ASSERT_TRUE(droplet.Started());
  MessageBoxWatcher boxes(droplet.Id());
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(kStartBound);
  ASSERT_TRUE(dialog);
  ASSERT_FALSE(tools_.Calls("adb").empty()) << "adb beside the program was not found";
  EXPECT_EQ(tools_.Calls("adb").front(), Args{"devices"});
  EXPECT_EQ(ControlText(dialog, IDC_LOG).find("adb"), std::string::npos) << ControlText(dialog, IDC_LOG);

  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ASSOCIATE, BN_CLICKED), 0);
  ASSERT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_LOG).find(".apk") != std::string::npos; }, 30s));
  EXPECT_EQ(ControlText(dialog, IDC_LOG), "已将 .apk 文件关联到本程序。");
  // A null value name reads the key's default value. The size is in bytes, not characters, and a
  // missing key leaves the buffer empty, so the comparison fails.
  const auto value = [](const wchar_t* key) {
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    RegGetValueW(HKEY_CURRENT_USER, key, nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size);
    return std::wstring(buffer);
  };
  // Program and %1 are quoted separately, so blanks in either path do not split the command when
  // the shell puts the file's path in place of %1.
  EXPECT_EQ(value(L"Software\\Classes\\VORNA\\shell\\open\\command"), L"\"" + exe + L"\" \"%1\"");
  EXPECT_EQ(value(L"Software\\Classes\\VORNA\\DefaultIcon"), L"\"" + exe + L"\",0");
  deleteKeys();
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(droplet.WaitForExit(30s), 0u);
  EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(DropletExeTest, ClosingEndsTheDeviceTrackerItStarted) {
  // The script records its process id, reports one device and then hangs, so the tracker does not
  // end by itself while the test watches it.
  tools_.On("adb", "track-devices", "pidfile tracker\n" + TrackerFrame({"S1\tdevice"}) + "\nhang");
  DropletProcess droplet("");
  ASSERT_TRUE(droplet.Started());
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(kStartBound);
  ASSERT_TRUE(dialog);
  // Closing earlier could end the program before the tracker has written its id, and there would
  // be nothing to check.
  ASSERT_TRUE(WaitUntil([&] { return tools_.Pids("tracker").size() == 1; }, 30s));
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(droplet.WaitForExit(30s), 0u);
  const unsigned long tracker = tools_.Pids("tracker")[0];
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(tracker); }, 30s)) << "the tracker " << tracker << " is still there";
}

// The setup program's switches: no window, no device list, the outcome as the exit code; the keys
// name this Droplet.exe, and the second switch takes them back.
TEST_F(DropletExeTest, AssociationSwitchesRunWithoutAWindowAndExitWithTheOutcome) {
  const auto deleteKeys = [] {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\VORNA");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\.apk");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk");
  };
  deleteKeys();
  const auto command = [] {
    char text[1024] = {};
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Classes\\VORNA\\shell\\open\\command", nullptr, RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS) {
      return std::string();
    }
    return std::string(text);
  };

  for (const char* which : {"--associate", "--unassociate"}) {
    SCOPED_TRACE(which);
    DropletProcess droplet(which);
    ASSERT_TRUE(droplet.Started());
    droplet.Resume();
    EXPECT_EQ(droplet.WaitForExit(kStartBound), 0u);  // Wine's user may write the machine-wide key too
    EXPECT_EQ(command(), which == std::string("--associate") ? "\"" + DropletExePath() + "\" \"%1\"" : "");
  }
  EXPECT_TRUE(tools_.AllCalls("adb").empty()) << "a switch started the device list";
  deleteKeys();
}

TEST_F(DropletExeTest, ANameTheCodePageLacksArrivesWholeAndReachesTheToolAsAStandIn) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.app'\\n");
  const std::wstring temporary = WidenAscii(dir_.Path()) + L"\\temp";
  CreateDirectoryW(temporary.c_str(), nullptr);
  const ScopedEnvVar tmp("TMP", dir_.Path() + "\\temp");  // where the program makes its copies
  // Korean letters and a surrogate pair (one character in two units). A \x escape takes in all hex
  // digits that follow, so the blank and the dot after them are what end these escapes.
  const std::wstring real = WidenAscii(dir_.Path()) + L"\\\xD55C\xAD6D app\xD83D\xDE00.apk";
  WriteWideNamedFile(real, "PK the bytes");
  DropletProcess droplet(L"\"" + real + L"\"");
  ASSERT_TRUE(droplet.Started());
  MessageBoxWatcher boxes(droplet.Id());
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(kStartBound);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(WaitUntil([&] { return Caption(dialog) == kDoneCaption; }, 30s)) << Caption(dialog);
  EXPECT_EQ(ControlTextW(dialog, IDC_APK_PATH), real);
  ASSERT_EQ(tools_.Calls("aapt").size(), 1u);
  // Compares contents, not names, since the tool gets a copy under another name. It must be read
  // before the dialog closes, because the run's folder is expected to be gone afterwards.
  EXPECT_EQ(ReadWholeFile(tools_.Calls("aapt")[0][2]), "PK the bytes");
  EXPECT_TRUE(boxes.Seen().empty());
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(droplet.WaitForExit(30s), 0u);
  // Nothing of the run is left in its temporary folder.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((temporary + L"\\Droplet\\run-*").c_str(), &found);
  const FindHandle closed(search);
  // An invalid handle means that nothing matched run-*, whether the Droplet folder is empty or
  // absent.
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
}

// The program name is dropped and quotes are removed. An empty quoted argument stays as an empty
// path here, although the program itself inspects nothing for it.
TEST(StartupPaths, AreTheArgumentsOfTheWideCommandLine) {
  using Paths = std::vector<std::wstring>;
  const struct {
    std::wstring commandLine;
    Paths paths;
  } cases[] = {
      {L"\"C:\\Program Files\\Droplet\\Droplet.exe\" \"C:\\a b\\\xD55C.apk\"", {L"C:\\a b\\\xD55C.apk"}},
      {LR"(Droplet.exe C:\x.apk)", {LR"(C:\x.apk)"}},
      {LR"(Droplet.exe "C:\x.apk" C:\y.apk)", {LR"(C:\x.apk)", LR"(C:\y.apk)"}},
      {LR"(Droplet.exe "")", {L""}},
      {L"Droplet.exe", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(StartupPathArguments(c.commandLine), c.paths);
}

// What the restart registration hands back to the program: the arguments, without its name.
TEST(RestartArguments, AreWhatFollowsTheProgramName) {
  const struct {
    std::wstring commandLine, arguments;
  } cases[] = {
      {LR"("C:\Program Files\Droplet\Droplet.exe" "C:\a b.apk")", LR"("C:\a b.apk")"},
      {LR"(Droplet.exe C:\x.apk)", LR"(C:\x.apk)"},
      {L"Droplet.exe \t  x  y", L"x  y"},
      {LR"("C:\My Apps"\Droplet.exe x)", L"x"},  // quotes anywhere in the name
      {L"Droplet.exe", L""},
      {LR"("C:\unterminated x)", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsAfterProgramName(c.commandLine), c.arguments);
}

// The usage in place of the window: a GUI program has no console of its own, so it comes in a message
// box, or into the file that standard output was redirected to.
TEST_F(DropletExeTest, AHelpArgumentShowsTheUsageInsteadOfTheWindow) {
  const std::string usage = UsageText(kWindowsUsage);
  EXPECT_NE(usage.find("Droplet.exe /?"), std::string::npos);
  EXPECT_NE(usage.find(".xapk"), std::string::npos);
  for (const char* argument : {"/?", "-h", "--help"}) {
    SCOPED_TRACE(argument);
    DropletProcess droplet(argument);
    ASSERT_TRUE(droplet.Started());
    MessageBoxWatcher boxes(droplet.Id());
    droplet.Resume();
    EXPECT_EQ(droplet.WaitForExit(60s), 0u);
    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "友情提示");
    EXPECT_EQ(seen[0].text, usage);
    EXPECT_TRUE(seen[0].hasIcon);
  }
  EXPECT_TRUE(tools_.Calls("aapt").empty());

  // "Droplet.exe /? > usage.txt": the text with CR LF line ends, and no box.
  const std::string file = dir_.Path() + "\\usage.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output =
      CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  PROCESS_INFORMATION info{};
  std::string commandLine = "\"" + DropletExePath() + "\" /?";
  ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                             &startup, &info));
  CloseHandle(output);
  MessageBoxWatcher boxes(info.dwProcessId);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  std::string expected;
  for (char c : usage) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadWholeFile(file), expected);
  EXPECT_TRUE(boxes.Seen().empty());
}

}  // namespace
}  // namespace droplet::test
