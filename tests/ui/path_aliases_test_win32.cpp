// Files whose names the ANSI code page (936 here) cannot hold, through the real Win32 dialog: the
// fake tools receive a stand-in that opens the same bytes, the window shows the real name, and the
// copies go when they are no longer used.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"
#include "tests/support/fake_tools.h"
#include "tests/support/wide_env_var_win32.h"
#include "tests/tools/zip/zip_builder.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/message_box_watcher_win32.h"
#include "tools/bundle/bundle_kind.h"
#include "tools/unique_handle_win32.h"
#include "tools/wide_text_win32.h"
#include "ui/dialog_texts.h"
#include "ui/win32/main_dialog_win32.h"
#include "ui/win32/path_aliases_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

const std::wstring kEmoji = L"app\xD83D\xDE00.apk";     // an emoji: beyond any code page but UTF-8/16
// A hex escape takes in as many hex digits as follow it. The dot ends the last one here; a letter
// from a to f in its place would become part of the character.
const std::wstring kHangul = L"\xD55C\xAD6D\xC5B4.apk";  // Korean: not in code page 936
constexpr const char* kContent = "PK\x03\x04 the very bytes";

// The file argument of the last install that `tools` saw.
std::string InstalledFile(const FakeTools& tools) {
  // The search runs from the newest call back. Four arguments are -s, the serial, install and the
  // file, so an install with an extra option is passed over. An empty result means no such call
  // yet, which the copy test uses to wait for one.
  const auto calls = tools.Calls("adb");
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    if (call->size() == 4 && (*call)[2] == "install") return (*call)[3];
  }
  return {};
}

// A script's text takes escapes: a path's backslashes must stay backslashes.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return escaped;
}

// True for folders as well as files. A path whose attributes cannot be read for another reason
// also counts as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

enum class Way { Drop, Typed, Entered, Chosen, CommandLine };

class AliasDialogBase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = WidenAscii(dir_.Path());
    // This is just a path; the folder is not created here.
    aliasRoot_ = folder_ + L"\\aliases";
    tools_.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n");
  }
  // The dialog goes first, while the tools, the folder and the box watcher it may still need
  // exist.
  void TearDown() override { dialog_.reset(); }

  HWND Open(const std::wstring& startupPath = L"") {
    DialogOptions options = ScriptedDeviceOptions();
    options.keepHistory = keepHistory_;
    dialog_ = std::make_unique<MainDialog>(GetModuleHandleA(nullptr), std::move(options),
                                           PathAliasOptions{aliasRoot_, shortNames_});
    if (!startupPath.empty()) dialog_->SetStartupPath(startupPath);
    hwnd_ = dialog_->Create();
    EXPECT_TRUE(hwnd_);
    return hwnd_;
  }
  void Settle() { ASSERT_TRUE(PumpUntil([&] { return dialog_->Logic().WaitUntilIdle(0ms); }, 60s)); }
  void Click(int id) {
    SendMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd_, id)));
  }
  // The stand-in the tool got for the file, by the way it came in.
  std::string ToolArgument(Way way, const std::wstring& real, const FakeTools& tools) {
    switch (way) {
      case Way::CommandLine:
        Open(real);
        Settle();
        return tools.Calls("aapt").at(0).at(2);
      case Way::Entered:
        Open();
        SetDlgItemTextW(hwnd_, IDC_APK_PATH, real.c_str());
        PostMessageA(GetDlgItem(hwnd_, IDC_APK_PATH), WM_KEYDOWN, VK_RETURN, 1);
        Settle();
        return tools.Calls("aapt").at(0).at(2);
      case Way::Chosen: {
        Open();
        // The open-file dialog, from a double click on the empty path box, given the file's name.
        std::thread user([&] {
          HWND files = nullptr;
          const std::wstring title = WideFromAnsi(kOpenFilesTitle);
          ASSERT_TRUE(WaitUntil([&] { return (files = FindWindowW(L"#32770", title.c_str())) && IsWindowVisible(files); }, 60s));
          HWND name = GetDlgItem(files, cmb13) ? GetDlgItem(files, cmb13) : GetDlgItem(files, edt1);
          SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(real.c_str()));
          PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        SendMessageA(GetDlgItem(hwnd_, IDC_APK_PATH), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        user.join();
        Settle();
        return tools.Calls("aapt").at(0).at(2);
      }
      case Way::Drop:
        Open();
        SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);
        Settle();
        return tools.Calls("aapt").at(0).at(2);
      case Way::Typed:
        Open();
        SetDlgItemTextW(hwnd_, IDC_APK_PATH, (L"  \"" + real + L"\"\r\n").c_str());
        Click(IDC_INSTALL);
        EXPECT_EQ(ControlTextW(hwnd_, IDC_LOG), L"正在安装:" + real);
        Settle();
        SetDlgItemTextW(hwnd_, IDC_APK_PATH, real.c_str());  // the box as the user means it
        return InstalledFile(tools);
    }
    return {};
  }

  bool shortNames_ = false;
  bool keepHistory_ = false;
  FakeTools tools_;
  TempDir dir_;
  std::wstring folder_, aliasRoot_;
  MessageBoxWatcher boxes_;
  std::unique_ptr<MainDialog> dialog_;
  HWND hwnd_ = nullptr;
};

// With the short-name step, and without it (so that copies are made).
class AliasDialogTest : public AliasDialogBase, public ::testing::WithParamInterface<bool> {
 protected:
  AliasDialogTest() { shortNames_ = GetParam(); }
};

// Several files dropped at once: each has its stand-in, the box and the log show the real names.
TEST_P(AliasDialogTest, SeveralDroppedFilesEachGetTheirOwnStandIn) {
  tools_.On("adb", "-s S1 install *", "out Success\\n");
  std::vector<std::wstring> real;
  std::vector<std::string> contents;
  for (const std::wstring& name : {kEmoji, kHangul, std::wstring(L"plain.apk")}) {
    real.push_back(folder_ + L"\\" + name);
    contents.push_back(kContent + std::to_string(real.size()));
    WriteWideNamedFile(real.back(), contents.back());
  }
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW(real)), 0);
  Settle();
  EXPECT_EQ(ControlTextW(hwnd_, IDC_APK_PATH), real[0] + L"\r\n" + real[1] + L"\r\n" + real[2]);
  const auto inspections = tools_.Calls("aapt");
  ASSERT_EQ(inspections.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadWholeFile(inspections[i].at(2)), contents[i]) << i;

  Click(IDC_INSTALL);
  Settle();
  std::vector<std::string> installed;
  for (const auto& call : tools_.Calls("adb")) {
    if (call.size() == 4 && call[2] == "install") installed.push_back(ReadWholeFile(call[3]));
  }
  EXPECT_EQ(installed, contents);
  const std::wstring log = ControlTextW(hwnd_, IDC_LOG);
  EXPECT_NE(log.find(L"【1/3】" + real[0] + L"\r\n"), std::wstring::npos);
  // The table names each file by its real name alone, in place of its stand-in's.
  const std::size_t row = log.find(L"\r\n" + kHangul + L"  ");
  ASSERT_NE(row, std::wstring::npos) << Utf8FromWide(log);
  EXPECT_EQ(log.compare(log.find_first_not_of(L' ', row + 2 + kHangul.size()), 2, L"成功"), 0) << Utf8FromWide(log);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The history file names each file by its real name, in UTF-8 that Notepad shows (a byte order mark
// and CR LF), and the log's last line names the history file.
TEST_F(AliasDialogBase, AnInstallOfSeveralFilesIsKeptInTheHistoryByTheirRealNames) {
  const std::wstring localData = folder_ + L"\\local";
  const ScopedWideEnvVar localDataVar(L"LOCALAPPDATA", localData);
  keepHistory_ = true;
  tools_.On("adb", "-s S1 install *", "out Success\\n");
  const std::vector<std::wstring> real = {folder_ + L"\\" + kHangul, folder_ + L"\\plain.apk"};
  for (const std::wstring& file : real) WriteWideNamedFile(file, kContent);
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW(real)), 0);
  Settle();
  Click(IDC_INSTALL);
  Settle();
  const std::wstring history = localData + L"\\Droplet\\操作记录.txt";
  const std::wstring log = ControlTextW(hwnd_, IDC_LOG);
  // The table first, by the files' real names; the history's line closes the part.
  EXPECT_NE(log.find(L"한국어.apk  成功  —\r\n"), std::wstring::npos) << Utf8FromWide(log);
  EXPECT_TRUE(log.ends_with(L"Success\r\n\r\n结果已记入操作记录：" + history)) << Utf8FromWide(log);

  std::string text;
  {
    const UniqueHandle file(CreateFileW(history.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    char buffer[4096];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr));
    text.assign(buffer, got);
  }
  const std::string bom = "\xEF\xBB\xBF";
  const std::string u8Header = Utf8FromWide(L"时间\t文件\t设备\t操作\t结果\t原因\r\n");
  EXPECT_EQ(text.rfind(bom + u8Header, 0), 0u) << text;
  for (const std::wstring& file : real) {
    const std::string line = Utf8FromWide(L"\t" + file + L"\tS1\t安装\t成功\t—\r\n");
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_P(AliasDialogTest, EveryWayInGivesTheToolsAStandInForTheSameBytes) {
  for (const std::wstring& name : {kEmoji, kHangul}) {
    for (const Way way : {Way::Drop, Way::Typed, Way::Entered, Way::Chosen, Way::CommandLine}) {
      SCOPED_TRACE(static_cast<int>(way));
      FakeTools tools;  // fresh records for each case
      tools.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n");
      const std::wstring real = folder_ + L"\\" + name;
      WriteWideNamedFile(real, kContent);
      const std::string argument = ToolArgument(way, real, tools);
      EXPECT_EQ(ReadWholeFile(argument), kContent) << argument;
      EXPECT_EQ(ControlTextW(hwnd_, IDC_APK_PATH), real);
      const bool copied = argument.rfind(dir_.Path() + "\\aliases\\", 0) == 0;
      if (!GetParam()) {
        EXPECT_TRUE(copied) << argument;
      }
      dialog_.reset();
      EXPECT_EQ(Exists(argument), !copied) << argument;  // a copy goes with the program
      EXPECT_TRUE(boxes_.Seen().empty());
    }
  }
}

TEST_P(AliasDialogTest, TheLogShowsTheRealNameWhereTheToolPrintsTheStandIn) {
  const std::wstring real = folder_ + L"\\" + kEmoji;
  WriteWideNamedFile(real, kContent);
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);
  Settle();
  const std::string alias = tools_.Calls("aapt").at(0).at(2);
  // The rule's pattern takes the path as it is, while the reply is script text and needs the
  // escaped form.
  tools_.On("aapt", "d badging " + alias, "out ERROR: dump failed: '" + Escaped(alias) + "' is no zip\\n");
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);  // the same stand-in again
  Settle();
  // If the second drop got another path, the rule above would not match and the log checks would
  // prove nothing.
  EXPECT_EQ(tools_.Calls("aapt").at(1).at(2), alias);
  const std::wstring log = ControlTextW(hwnd_, IDC_LOG);
  EXPECT_NE(log.find(L"ERROR: dump failed: '" + real + L"' is no zip"), std::wstring::npos) << alias;
  EXPECT_EQ(log.find(WidenAscii(alias)), std::wstring::npos);
}

using CopyDialogTest = AliasDialogBase;

TEST_F(CopyDialogTest, ACopyStaysWhileAnOperationNeedsItAndGoesWhenReplaced) {
  // The fake adb records its call and then waits for the signal, which holds the install open
  // while the box changes.
  tools_.On("adb", "-s S1 install *", "await installed\nout Success\\n");
  const std::wstring first = folder_ + L"\\" + kEmoji;
  const std::wstring second = folder_ + L"\\" + kHangul;
  WriteWideNamedFile(first, kContent);
  WriteWideNamedFile(second, "other bytes");
  Open();
  SetDlgItemTextW(hwnd_, IDC_APK_PATH, first.c_str());
  Click(IDC_INSTALL);
  // Another file takes the box while the install still waits for its tool.
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({second})), 0);
  // The call has to be recorded before its argument can be read; this also shows that adb has
  // started.
  ASSERT_TRUE(PumpUntil([&] { return !InstalledFile(tools_).empty(); }, 30s));
  const std::string installed = InstalledFile(tools_);
  EXPECT_EQ(ReadWholeFile(installed), kContent);  // still there while adb runs
  tools_.Signal("installed");
  Settle();
  EXPECT_FALSE(Exists(installed));  // replaced and finished with: gone before the program ends
  // The first file was typed and not dropped, so the first inspection belongs to the second file.
  EXPECT_EQ(ReadWholeFile(tools_.Calls("aapt").at(0).at(2)), "other bytes");
}

// Reading the path box again keeps the copy that it names: none is made again.
TEST_F(CopyDialogTest, ReadingThePathBoxAgainKeepsTheCopyItNames) {
  const std::wstring real = folder_ + L"\\" + kEmoji;
  WriteWideNamedFile(real, kContent);
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);
  Settle();
  const std::string copy = tools_.Calls("aapt").at(0).at(2);
  ASSERT_EQ(ReadWholeFile(copy), kContent);
  WriteWideNamedFile(WidenAscii(copy), "the copy as it was made");
  EXPECT_EQ(dialog_->View().PathText(), copy);
  EXPECT_EQ(dialog_->View().PathText(), copy);
  EXPECT_EQ(ReadWholeFile(copy), "the copy as it was made");
}

// Without a usable stand-in the check's own sentence names the real file.
TEST_P(AliasDialogTest, WhatCannotBeUsedIsNamedByItsRealName) {
  const std::wstring folder = folder_ + L"\\\xD55C\xAD6D";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring text = folder_ + L"\\notes\xD83D\xDE00.txt";
  WriteWideNamedFile(text, "hello");
  const std::wstring missing = folder_ + L"\\gone\xD83D\xDE00.apk";
  const struct {
    std::wstring path, message;
  } cases[] = {
      // A folder by its short name is looked into (and it is empty); without one it cannot be.
      {folder, GetParam() ? L"文件夹“" + folder +
                                L"”里没有 APK 文件。本程序只看文件夹里直接放着的 APK 文件和安装包（.apks、.xapk、.apkm、.zip），"
                                L"不看子文件夹；请把 APK 文件拖进窗口，或拖入装有 APK 文件的文件夹。"
                          : L"“" + folder + L"”是文件夹，请指定其中的 APK 文件。"},
      {text, L"“" + text + L"”不是 APK 文件。它里面既没有 AndroidManifest.xml，也没有 APK 文件，不是应用或安装包（.apks、.xapk、.apkm、.zip）。请指定 APK 文件或安装包。"},
      {missing, L"指定文件不存在：“" + missing + L"”，请检查路径是否正确。"},
  };
  Open();
  for (const auto& c : cases) {
    const std::size_t before = boxes_.Seen().size();
    SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({c.path})), 0);
    EXPECT_EQ(ControlTextW(hwnd_, IDC_APK_PATH), c.path);
    ASSERT_EQ(boxes_.Seen().size(), before + 1);
    EXPECT_EQ(boxes_.Seen().back().wideText, c.message);
  }
  Settle();
  EXPECT_TRUE(tools_.Calls("aapt").empty());
}

// Bool gives false and then true, so the instance ending in 0 makes copies and the one ending in 1
// may use short names.
INSTANTIATE_TEST_SUITE_P(ShortNamesOrCopies, AliasDialogTest, ::testing::Bool());

// A dropped folder gives the APK files it can name; those whose names the code page cannot hold
// are counted and the user is told to drop them themselves (which the stand-ins then carry).
TEST_F(AliasDialogBase, ADroppedFolderSaysWhichApkFilesItCannotName) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.plain' versionCode='1'\\n");
  const std::wstring folder = folder_ + L"\\apps";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  WriteWideNamedFile(folder + L"\\" + kHangul, kContent);
  WriteWideNamedFile(folder + L"\\notes\xD83D\xDE00.txt", "not named like an APK: not counted");
  const std::string plain = dir_.WriteFile("apps\\plain.apk", kContent);
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({folder})), 0);
  EXPECT_EQ(ControlTextW(hwnd_, IDC_APK_PATH), WidenAscii(plain));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].wideText, L"文件夹“" + folder +
                                           L"”里有 1 个文件的名字含有本程序无法使用的字符，没有列出；"
                                           L"要处理它们，请把这些文件直接拖进窗口。");
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", plain}}));
}

TEST(PathAliases, ACopyThatCannotBeMadeIsReportedWithTheReason) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\n");
  TempDir dir;
  const std::wstring notAFolder = WidenAscii(dir.WriteFile("aliases", "a file where the folder would be"));
  const std::wstring real = WidenAscii(dir.Path()) + L"\\" + kHangul;
  WriteWideNamedFile(real, kContent);
  MessageBoxWatcher boxes;
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions(), PathAliasOptions{notAFolder, false});
  HWND hwnd = dialog.Create();
  SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);
  ASSERT_EQ(boxes.Seen().size(), 1u);
  const std::wstring said = boxes.Seen()[0].wideText;
  // Just the beginning is compared; the reason after the colon is left open.
  EXPECT_EQ(said.rfind(L"无法为文件“" + real + L"”创建可用的路径：", 0), 0u) << boxes.Seen()[0].text;
  EXPECT_TRUE(tools.Calls("aapt").empty());
}

TEST(PathAliases, CopiesOfEndedRunsAreRemovedAtStartAndThoseOfLiveOnesKept) {
  TempDir dir;
  const std::wstring root = WidenAscii(dir.Path()) + L"\\aliases";
  CreateDirectoryW(root.c_str(), nullptr);
  // This folder is built by hand and no PathAliasesWin32 object owns it, which makes it the
  // leftover of an ended run.
  const std::wstring ended = root + L"\\run-ended";
  CreateDirectoryW(ended.c_str(), nullptr);
  WriteWideNamedFile(ended + L"\\in-use", "");
  WriteWideNamedFile(ended + L"\\0123456789abcdef.apk", kContent);
  // Constructing the object is what clears the leftovers. It is held by pointer so that this run
  // can be ended in the middle of the test.
  auto live = std::make_unique<PathAliasesWin32>(PathAliasOptions{root, false});
  const std::wstring real = WidenAscii(dir.Path()) + L"\\" + kEmoji;
  WriteWideNamedFile(real, kContent);
  const PathAliasesWin32::Alias copy = live->ForPath(real);
  ASSERT_EQ(ReadWholeFile(copy.path), kContent);
  EXPECT_EQ(GetFileAttributesW(ended.c_str()), INVALID_FILE_ATTRIBUTES);

  PathAliasesWin32 next(PathAliasOptions{root, false});  // a second run while the first goes on
  EXPECT_EQ(ReadWholeFile(copy.path), kContent);
  // Ending the first run must not take the second one's folder with it, although both lie under
  // the same root.
  live.reset();
  EXPECT_NE(GetFileAttributesW(next.RunFolder().c_str()), INVALID_FILE_ATTRIBUTES);
}

// A bundle whose name is outside the code page, with the temporary folder outside it too: the
// bundle is taken as one, unpacked there, and its splits installed together.
TEST_P(AliasDialogTest, ABundleWithANameOutsideTheCodePageInstallsItsSplits) {
  const std::wstring temp = folder_ + L"\\\xD55C\xAD6D";
  // The folder must exist before its short path can be asked for.
  ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
  // Both variables are set because Windows looks at TMP before TEMP, and they are set before the
  // dialog opens.
  const ScopedWideEnvVar tmp(L"TMP", temp), tempVar(L"TEMP", temp);
  wchar_t shortTemp[MAX_PATH + 1] = {};
  ASSERT_NE(GetShortPathNameW(temp.c_str(), shortTemp, MAX_PATH + 1), 0u);
  tools_.On("adb", "-s S1 shell getprop ro.product.cpu.abilist", "out arm64-v8a\\n");
  tools_.On("adb", "-s S1 shell getprop ro.sf.lcd_density", "out 420\\n");
  tools_.On("adb", "-s S1 install-multiple *", "out Success\\n");
  const std::wstring real = folder_ + L"\\game\xD83D\xDE00.apks";
  WriteWideNamedFile(real, BuildZip({{"splits/base-master.apk", "base"}, {"splits/base-arm64_v8a.apk", "arm"}}));
  // The tools' arguments are compared with this prefix, so a split unpacked anywhere else fails
  // the test.
  const std::string unpacked = Utf8FromWide(shortTemp) + "\\";  // the private folder, by its short path

  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropW({real})), 0);
  Settle();
  const std::string inspected = tools_.Calls("aapt").at(0).at(2);
  EXPECT_EQ(inspected.rfind(unpacked, 0), 0u) << inspected;  // the base, unpacked
  Click(IDC_INSTALL);
  Settle();
  std::vector<std::string> installed;
  for (const auto& call : tools_.Calls("adb")) {
    // Skips -s, the serial and install-multiple, which leaves the split paths. A later call would
    // overwrite an earlier one.
    if (call.size() > 3 && call[2] == "install-multiple") installed.assign(call.begin() + 3, call.end());
  }
  ASSERT_EQ(installed.size(), 2u) << ::testing::PrintToString(tools_.Calls("adb"));
  for (const std::string& split : installed) EXPECT_EQ(split.rfind(unpacked, 0), 0u) << split;
  EXPECT_NE(ControlTextW(hwnd_, IDC_LOG).find(L"Success"), std::wstring::npos);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The kind of file is read from its extension: a stand-in, short name or copy, keeps the real one.
TEST(PathAliases, AStandInKeepsTheKindOfBundleItStandsFor) {
  const struct {
    const wchar_t* extension;
    BundleKind kind;
  } kinds[] = {
      {L".apks", BundleKind::Apks}, {L".xapk", BundleKind::Xapk}, {L".apkm", BundleKind::Apkm},
      {L".APKS", BundleKind::Apks}, {L".apk", BundleKind::Apk},
  };
  TempDir dir;
  for (const bool shortNames : {true, false}) {
    PathAliasesWin32 aliases(PathAliasOptions{WidenAscii(dir.Path()) + L"\\aliases", shortNames});
    for (const std::wstring stem : {L"game\xD55C\xAD6D", L"\xD83D\xDE00"}) {
      for (const auto& [extension, kind] : kinds) {
        const std::wstring real = WidenAscii(dir.Path()) + L"\\" + stem + extension;
        SCOPED_TRACE(Utf8FromWide(real) + (shortNames ? " (short names)" : " (copies)"));
        const std::string content = kContent + Utf8FromWide(real);
        WriteWideNamedFile(real, content);
        const PathAliasesWin32::Alias alias = aliases.ForPath(real);
        EXPECT_EQ(BundleKindFromName(alias.path), kind) << alias.path;
        EXPECT_EQ(ReadWholeFile(alias.path), content) << alias.path;
        EXPECT_FALSE(aliases.Problem(alias.path));
        EXPECT_EQ(aliases.ForWindow(alias.path), real);
      }
    }
  }
}

}  // namespace
}  // namespace droplet::test
