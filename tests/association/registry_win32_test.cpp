// The association writer against the real registry of the Windows build (Wine's, in the tests).
// Every test deletes the keys the writer makes, before and after, as the registry outlives the test.
#include <windows.h>

#include <gtest/gtest.h>

#include "association/apk_association.h"
#include "association/association_writer.h"
#include "association/registry.h"

namespace droplet {
namespace {

const std::string kProgram = "C:\\Program Files\\Droplet\\Droplet.exe";
const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk";
const std::string kUserChoice = kFileExts + "\\UserChoice";
const std::string kProgIdData("VORNA", 6);

struct StoredValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::string data;
};

StoredValue Read(HKEY root, const std::string& path, const char* name) {
  StoredValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  char buffer[512] = {};
  DWORD size = sizeof buffer;
  value.found = RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS;
  value.data.assign(buffer, size);
  RegCloseKey(key);
  return value;
}

void Write(HKEY root, const std::string& path, const char* name, const std::string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(root, path.c_str(), &key), ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

void ExpectProgId(HKEY root, const std::string& path, const char* name) {
  SCOPED_TRACE(path + " / " + (name == nullptr ? "(default)" : name));
  const StoredValue value = Read(root, path, name);
  ASSERT_TRUE(value.found);
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value.data, kProgIdData);
}

class WindowsRegistryAssociation : public ::testing::Test {
 protected:
  void SetUp() override { DeleteKeys(); }
  void TearDown() override { DeleteKeys(); }

  static void DeleteKeys() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\.apk");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\VORNA");
    RegDeleteTreeA(HKEY_CURRENT_USER, kFileExts.c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".apk");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk");
  }

  static AssociationOutcome RunWriter() {
    const auto registry = MakeSystemRegistry();
    return RegisterApkAssociation(*registry, ".apk", kProgram, SystemCodePage());
  }
};

TEST_F(WindowsRegistryAssociation, CleanRegistryGetsEveryKey) {
  EXPECT_EQ(AssociateApkFiles(kProgram).line, "已将 .apk 文件关联到本程序。");

  ExpectProgId(HKEY_CLASSES_ROOT, ".apk", nullptr);
  ExpectProgId(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr);
  for (const std::string& key : {kUserChoice, kFileExts}) {
    ExpectProgId(HKEY_CURRENT_USER, key, "Progid");
    ExpectProgId(HKEY_CURRENT_USER, key + "\\Progid", nullptr);
  }

  const struct {
    std::string path;
    std::string text;
  } classKeys[] = {
      {"Software\\Classes\\VORNA", "Android 应用安装包"},
      {"Software\\Classes\\VORNA\\DefaultIcon", "\"C:\\Program Files\\Droplet\\Droplet.exe\",0"},
      {"Software\\Classes\\VORNA\\shell\\open\\command", "\"C:\\Program Files\\Droplet\\Droplet.exe\" \"%1\""},
      {"Software\\Classes\\.apk", "VORNA"},
  };
  for (const auto& classKey : classKeys) {
    SCOPED_TRACE(classKey.path);
    const StoredValue value = Read(HKEY_CURRENT_USER, classKey.path, nullptr);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.data, classKey.text + '\0');
  }
}

// Blocks 1 and 2 are tested through the machine-wide key: HKEY_CLASSES_ROOT\.apk shows the per-user
// class key where one exists (Windows), or is the machine-wide key itself (Wine).
TEST_F(WindowsRegistryAssociation, SecondRunRewritesBlocks3And4AndLeaves1And2) {
  ASSERT_TRUE(RunWriter().Succeeded());
  Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr, std::string("xVORNAx", 8));
  for (const std::string& key : {kUserChoice, kFileExts}) {
    Write(HKEY_CURRENT_USER, key, "Progid", std::string("Other", 6));
    Write(HKEY_CURRENT_USER, key + "\\Progid", nullptr, std::string("Other", 6));
  }
  const std::string classesRootBefore = Read(HKEY_CLASSES_ROOT, ".apk", nullptr).data;

  EXPECT_TRUE(RunWriter().Succeeded());

  EXPECT_EQ(Read(HKEY_CLASSES_ROOT, ".apk", nullptr).data, classesRootBefore);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr).data, std::string("xVORNAx", 8));
  for (const std::string& key : {kUserChoice, kFileExts}) {
    ExpectProgId(HKEY_CURRENT_USER, key, "Progid");
    ExpectProgId(HKEY_CURRENT_USER, key + "\\Progid", nullptr);
  }
}

// A value counts as ours when it holds the ProgId in its own case, anywhere in it.
TEST_F(WindowsRegistryAssociation, AValueHoldingTheProgIdIsKeptOneInAnotherCaseIsRewritten) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {std::string("vorna", 6), kProgIdData},
      {std::string("xVORNAx", 8), std::string("xVORNAx", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    DeleteKeys();
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr, c.before);
    RunWriter();
    const StoredValue value = Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.data, c.after);
  }
}

}  // namespace
}  // namespace droplet
