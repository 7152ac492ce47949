// The association writer against the in-memory registry.
#include "association/association_texts.h"
#include "association/association_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/association/memory_registry.h"

namespace droplet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kProgram = "C:\\Program Files\\Droplet\\Droplet.exe";
const std::string kMachineKey = "SOFTWARE\\Classes\\.apk";
const std::string kProgIdData("VORNA", 6);

// The writes of a run on a clean registry, in order.
const std::vector<std::string> kClassKeyWrites = {
    "HKEY_CURRENT_USER\\Software\\Classes\\VORNA",
    "HKEY_CURRENT_USER\\Software\\Classes\\VORNA\\DefaultIcon",
    "HKEY_CURRENT_USER\\Software\\Classes\\VORNA\\shell\\open\\command",
    "HKEY_CURRENT_USER\\Software\\Classes\\.apk",
};
const std::vector<std::string> kBlock1Writes = {"HKEY_CLASSES_ROOT\\.apk", "HKEY_CLASSES_ROOT\\.apk"};
const std::vector<std::string> kBlock2Writes = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk",
                                                "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk"};
const std::vector<std::string> kBlock3Writes = {"HKEY_CURRENT_USER\\" + kUserChoice + "\\Progid",
                                                "HKEY_CURRENT_USER\\" + kUserChoice + " [Progid]"};
const std::vector<std::string> kBlock4Writes = {"HKEY_CURRENT_USER\\" + kFileExts + "\\Progid",
                                                "HKEY_CURRENT_USER\\" + kFileExts + " [Progid]"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Values reach the registry in UTF-8, whatever the build's narrow character set.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

AssociationOutcome RunWriter(MemoryRegistry& registry, CodePage codePage = CodePage::Gbk) {
  return RegisterApkAssociation(registry, ".apk", kProgram, codePage);
}

TEST(AssociationWriter, CleanRegistryGetsClassKeysAndAllFourBlocksInOrder) {
  MemoryRegistry registry;
  const AssociationOutcome outcome = RunWriter(registry);

  EXPECT_EQ(registry.Writes(), Concat({kClassKeyWrites, kBlock1Writes, kBlock2Writes, kBlock3Writes, kBlock4Writes}));
  EXPECT_EQ(registry.Value(kHkcr, ".apk", ""), kProgIdData);
  EXPECT_EQ(registry.Value(kHklm, kMachineKey, ""), kProgIdData);
  for (const std::string& key : {kUserChoice, kFileExts}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(registry.Value(kHkcu, key, "Progid"), kProgIdData);
    EXPECT_EQ(registry.Value(kHkcu, key + "\\Progid", ""), kProgIdData);
    EXPECT_EQ(registry.Value(kHkcu, key, ""), std::nullopt);
  }

  EXPECT_EQ(registry.Value(kHkcu, "Software\\Classes\\VORNA", ""), Utf8(u8"Android 应用安装包") + '\0');
  EXPECT_EQ(registry.Value(kHkcu, "Software\\Classes\\VORNA\\DefaultIcon", ""),
            std::string("\"C:\\Program Files\\Droplet\\Droplet.exe\",0") + '\0');
  EXPECT_EQ(registry.Value(kHkcu, "Software\\Classes\\VORNA\\shell\\open\\command", ""),
            std::string("\"C:\\Program Files\\Droplet\\Droplet.exe\" \"%1\"") + '\0');
  EXPECT_EQ(registry.Value(kHkcu, "Software\\Classes\\.apk", ""), kProgIdData);

  EXPECT_THAT(registry.Notifications(),
              ElementsAre(ShellNotification::AssociationsChanged, ShellNotification::ImagesChanged));
  EXPECT_EQ(registry.OpenKeyCount(), 0u);
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(OutcomeLine(outcome), "已将 .apk 文件关联到本程序。");
}

TEST(AssociationWriter, SecondRunRewritesBlocks3And4AndLeaves1And2) {
  MemoryRegistry registry;
  RunWriter(registry);
  registry.PutValue(kHkcu, kUserChoice, "Progid", std::string("Other", 6));
  registry.PutValue(kHkcu, kFileExts + "\\Progid", "", std::string("Other", 6));

  const std::size_t firstRunWrites = registry.Writes().size();
  const AssociationOutcome outcome = RunWriter(registry);

  const std::vector<std::string> secondRun(registry.Writes().begin() + static_cast<std::ptrdiff_t>(firstRunWrites),
                                           registry.Writes().end());
  EXPECT_EQ(secondRun, Concat({kClassKeyWrites, kBlock3Writes, kBlock4Writes}));
  EXPECT_EQ(registry.Value(kHkcu, kUserChoice, "Progid"), kProgIdData);
  EXPECT_EQ(registry.Value(kHkcu, kFileExts + "\\Progid", ""), kProgIdData);
  EXPECT_TRUE(outcome.Succeeded());
}

// Whether a block writes depends only on the text before the first NUL of what the 80-byte read
// left, searched for "VORNA" case-sensitively over whole characters.
struct DefaultValueCase {
  const char* label;
  std::string defaultValue;  // as stored, NUL included where there is one
  CodePage codePage;
  bool blockWrites;
};

class ExistingDefaultValue : public ::testing::TestWithParam<DefaultValueCase> {};

TEST_P(ExistingDefaultValue, DecidesWhetherEveryBlockWrites) {
  const DefaultValueCase& c = GetParam();
  for (const auto& [root, path] : {std::pair{kHkcr, std::string(".apk")}, std::pair{kHklm, kMachineKey},
                                   std::pair{kHkcu, kUserChoice}, std::pair{kHkcu, kFileExts}}) {
    SCOPED_TRACE(path);
    MemoryRegistry registry;
    registry.PutValue(root, path, "", c.defaultValue);
    RunWriter(registry, c.codePage);

    EXPECT_EQ(registry.Value(root, path, ""), c.blockWrites && root != kHkcu ? kProgIdData : c.defaultValue);
    if (root == kHkcu) {
      EXPECT_EQ(registry.Value(root, path, "Progid").has_value(), c.blockWrites);
      EXPECT_EQ(registry.HasKey(root, path + "\\Progid"), c.blockWrites);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AssociationWriter, ExistingDefaultValue,
    ::testing::Values(
        DefaultValueCase{"Exact", std::string("VORNA", 6), CodePage::Gbk, false},
        DefaultValueCase{"Inside", std::string("xVORNAx", 8), CodePage::Gbk, false},
        DefaultValueCase{"OtherCase", std::string("vorna", 6), CodePage::Gbk, true},
        DefaultValueCase{"OtherProgId", std::string("apkfile", 8), CodePage::Gbk, true},
        DefaultValueCase{"Empty", std::string(1, '\0'), CodePage::Gbk, true},
        DefaultValueCase{"AfterNul", std::string("x\0VORNA", 8), CodePage::Gbk, true},
        // 0xD6 0xD0 is one GBK character; "VORNA" starts on the next character.
        DefaultValueCase{"AfterGbkCharacter", std::string("\xD6\xD0VORNA", 8), CodePage::Gbk, false},
        // 0x81 'V' is one GBK character, so no "VORNA" starts at a character boundary there...
        DefaultValueCase{"VAsGbkTrailByte", std::string("\x81VORNA", 7), CodePage::Gbk, true},
        // ...while in UTF-8 the stray 0x81 is a character of its own.
        DefaultValueCase{"StrayByteInUtf8", std::string("\x81VORNA", 7), CodePage::Utf8, false},
        // 80 bytes fill the buffer without a NUL: all of them are the text.
        DefaultValueCase{"FillsBuffer", std::string(75, 'a') + "VORNA", CodePage::Gbk, false},
        // Longer than the buffer: the read copies nothing, so the text is empty.
        DefaultValueCase{"TooLongToRead", std::string(90, 'a') + "VORNA" + '\0', CodePage::Gbk, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Block 1's read leaves "VORNA" in the buffer; block 2's value is too long to be copied, so only a
// cleared buffer makes block 2 write.
TEST(AssociationWriter, BufferIsClearedBeforeEveryRead) {
  MemoryRegistry registry;
  registry.PutValue(kHkcr, ".apk", "", kProgIdData);
  registry.PutValue(kHklm, kMachineKey, "", std::string(90, 'a') + '\0');
  RunWriter(registry);
  EXPECT_EQ(registry.Value(kHklm, kMachineKey, ""), kProgIdData);
}

TEST(AssociationWriter, KeyWithoutDefaultValueGetsWritten) {
  MemoryRegistry registry;
  registry.PutValue(kHkcr, ".apk", "Content Type", std::string("application/vnd.android.package-archive") + '\0');
  RunWriter(registry);
  EXPECT_EQ(registry.Value(kHkcr, ".apk", ""), kProgIdData);
  EXPECT_EQ(registry.Value(kHkcr, ".apk", "Content Type"),
            std::string("application/vnd.android.package-archive") + '\0');
}

TEST(AssociationWriter, KeyNamesIgnoreCaseAsInTheRegistry) {
  MemoryRegistry registry;
  registry.PutValue(kHklm, "software\\classes\\.APK", "", kProgIdData);
  RunWriter(registry);
  EXPECT_EQ(registry.Writes(), Concat({kClassKeyWrites, kBlock1Writes, kBlock3Writes, kBlock4Writes}));
}

// Without administrator rights the machine-wide key is refused; the per-user blocks after it still
// run, and the line says what holds.
TEST(AssociationWriter, RefusedMachineKeyLeavesTheUserBlocksWritten) {
  MemoryRegistry registry;
  registry.DenyCreate(kHklm, kMachineKey);
  const AssociationOutcome outcome = RunWriter(registry);

  EXPECT_EQ(registry.Writes(), Concat({kClassKeyWrites, kBlock1Writes, kBlock3Writes, kBlock4Writes}));
  EXPECT_EQ(registry.Value(kHkcu, kFileExts, "Progid"), kProgIdData);
  EXPECT_EQ(registry.Value(kHkcu, kUserChoice, "Progid"), kProgIdData);
  EXPECT_THAT(registry.Notifications(),
              ElementsAre(ShellNotification::AssociationsChanged, ShellNotification::ImagesChanged));
  EXPECT_EQ(registry.OpenKeyCount(), 0u);
  EXPECT_EQ(OutcomeLine(outcome),
            "已为当前用户将 .apk 文件关联到本程序。全机范围的注册表项 HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk "
            "需要管理员权限，已跳过（不影响当前用户；如需为所有用户关联，请以管理员身份运行本程序后再点“关联文件”）。");
}

// Windows 8 and later keep the user's own choice with a hash no program can write: when it names
// another program it stays in force, and the line says where to choose Droplet.
TEST(AssociationWriter, ProtectedChoiceOfAnotherProgramIsReported) {
  const struct {
    const char* name;
    std::string progId;  // empty: no UserChoice key
    bool hash;
    std::string protectedChoice;
  } cases[] = {
      {"another program, with the system's hash", "WinRAR.apk", true, "WinRAR.apk"},
      {"another program, no hash (before Windows 8)", "WinRAR.apk", false, ""},
      {"ours, with a hash", "VORNA", true, ""},
      {"no choice made", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry;
    if (!c.progId.empty()) registry.PutValue(kHkcu, kUserChoice, "Progid", c.progId + '\0');
    if (c.hash) registry.PutValue(kHkcu, kUserChoice, "Hash", std::string("q3X1hA==", 9));
    const AssociationOutcome outcome = RunWriter(registry);
    EXPECT_EQ(outcome.protectedChoice, c.protectedChoice);
    EXPECT_EQ(registry.Value(kHkcu, kFileExts, "Progid"), kProgIdData);
    if (c.protectedChoice.empty()) {
      EXPECT_EQ(OutcomeLine(outcome), "已将 .apk 文件关联到本程序。");
    } else {
      EXPECT_EQ(OutcomeLine(outcome),
                "已为当前用户注册本程序，.apk 文件的“打开方式”中可以选择它。但 .apk 文件的默认程序仍是你此前在系统中选定的 "
                "WinRAR.apk：这一选择受 Windows 保护，程序无法更改。请在系统设置的“默认应用”中为 .apk 文件选择 Droplet。");
    }
  }
}

TEST(AssociationWriter, NothingWrittenMeansNoNotification) {
  MemoryRegistry registry;
  registry.DenyWrite(kHkcu, "Software\\Classes");
  registry.DenyCreate(kHkcr, ".apk");
  registry.DenyCreate(kHklm, kMachineKey);
  registry.DenyCreate(kHkcu, kFileExts);
  const AssociationOutcome outcome = RunWriter(registry);

  EXPECT_THAT(registry.Writes(), IsEmpty());
  EXPECT_THAT(registry.Notifications(), IsEmpty());
  EXPECT_EQ(OutcomeLine(outcome),
            "未能完成 .apk 文件关联：无法写入注册表项 HKEY_CURRENT_USER\\Software\\Classes\\VORNA、"
            "HKEY_CURRENT_USER\\Software\\Classes\\VORNA\\DefaultIcon、"
            "HKEY_CURRENT_USER\\Software\\Classes\\VORNA\\shell\\open\\command、"
            "HKEY_CURRENT_USER\\Software\\Classes\\.apk、HKEY_CLASSES_ROOT\\.apk、"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk（需要管理员权限）、HKEY_CURRENT_USER\\" + kUserChoice + "、"
            "HKEY_CURRENT_USER\\" + kFileExts + "。");
}

// Windows guards an existing UserChoice key against writes: the failure is reported and block 4
// still runs.
TEST(AssociationWriter, FailedWriteIsReportedAndTheNextBlockRuns) {
  MemoryRegistry registry;
  registry.PutKey(kHkcu, kUserChoice);
  registry.DenyWrite(kHkcu, kUserChoice);
  const AssociationOutcome outcome = RunWriter(registry);

  EXPECT_EQ(registry.Value(kHkcu, kFileExts, "Progid"), kProgIdData);
  EXPECT_EQ(OutcomeLine(outcome),
            "已为当前用户将 .apk 文件关联到本程序。未能写入注册表项 HKEY_CURRENT_USER\\" + kUserChoice + "。");
}

}  // namespace
}  // namespace droplet
