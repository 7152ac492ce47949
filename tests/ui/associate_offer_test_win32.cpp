// The association button when the user's own choice of another program stands (UserChoice with the
// system's hash): the dialog offers to open the system's default-apps settings. Under Wine, whose
// registry the test writes and cleans up; Wine has no handler for ms-settings:, so opening fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "association/default_apps_texts_win32.h"
#include "tests/support/system_owners_win32.h"
#include "tests/ui/recording_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

const wchar_t* const kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk";

// Results are ignored because a key that is not there is fine. The keys lie in the real registry
// of whoever runs the test, in the user's part and the machine's; HKEY_CLASSES_ROOT is the merged
// view of both.
void DeleteKeys() {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.apk");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\VORNA");
  RegDeleteTreeW(HKEY_CURRENT_USER, kFileExts);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".apk");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\.apk");
}

void ChooseAnotherProgram() {
  RegistryKey key;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, (std::wstring(kFileExts) + L"\\UserChoice").c_str(), key.Receive()),
            ERROR_SUCCESS);
  // REG_SZ data is measured in bytes and includes the closing null: the ten characters of the
  // Progid take (10 + 1) * 2 = 22 bytes.
  for (const auto& [name, data] : {std::pair{L"Progid", std::wstring(L"WinRAR.apk")}, {L"Hash", std::wstring(L"q3X1hA==")}}) {
    RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
}

class AssociationOfferTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteKeys(); }
  // Runs after a failed ASSERT too, so no association outlives the test.
  void TearDown() override { DeleteKeys(); }
};

TEST_F(AssociationOfferTest, OfferedOnlyWhileAnotherProgramsChoiceStands) {
  const struct {
    const char* name;
    bool otherChoice;
    bool answer;
  } cases[] = {{"declined", true, false}, {"accepted", true, true}, {"no other choice", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteKeys();
    if (c.otherChoice) ChooseAnotherProgram();
    RecordingView view;
    DialogOptions options;
    options.programPath = "C:\\Droplet\\Droplet.exe";
    CDropletDlg dialog(view, options);
    view.Answer({c.answer});

    dialog.OnAssociateClicked();

    const std::string log = view.Text(IDC_LOG);
    const auto questions = view.Questions();
    if (!c.otherChoice) {
      EXPECT_TRUE(questions.empty());
      EXPECT_EQ(log, "已将 .apk 文件关联到本程序。");
      continue;
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, kDefaultAppsQuestion);
    EXPECT_TRUE(questions[0].defaultYes);
    EXPECT_NE(log.find("WinRAR.apk"), std::string::npos) << log;
    EXPECT_EQ(log.find(kDefaultAppsNotOpened) != std::string::npos, c.answer) << log;
    EXPECT_TRUE(view.Messages().empty());
  }
}

}  // namespace
}  // namespace droplet::test
