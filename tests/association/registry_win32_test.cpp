// The association writer against the real registry of the Windows build (Wine's, in the tests).
// Every test deletes the keys the writer makes, before and after, as the registry outlives the test.
#include <windows.h>

#include <gtest/gtest.h>

#include "association/apk_association.h"
#include "association/association_remover.h"
#include "association/association_texts.h"
#include "association/association_writer.h"
#include "association/registry.h"
#include "tests/support/system_owners_win32.h"

namespace droplet {
namespace {

const std::string kProgram = "C:\\Program Files\\Droplet\\Droplet.exe";
const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.apk";
const std::string kUserChoice = kFileExts + "\\UserChoice";
// Five letters and the terminating NUL. The explicit length is needed because construction from
// the literal alone stops before the NUL, and the stored bytes are compared with it included.
const std::string kProgIdData("VORNA", 6);

struct StoredValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::string data;
};

// A null name reads the key's default value. A key that cannot be opened gives the same result as
// an absent value: found is false and the type stays REG_NONE.
StoredValue Read(HKEY root, const std::string& path, const char* name) {
  StoredValue value;
  test::RegistryKey key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return value;
  char buffer[512] = {};
  // Goes in as the buffer's capacity and comes back as the number of bytes stored, so the data
  // keeps its terminating NUL and tests can check for it.
  DWORD size = sizeof buffer;
  value.found = RegQueryValueExA(key.Get(), name, nullptr, &value.type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS;
  value.data.assign(buffer, size);
  return value;
}

// A value as the registry holds it, in UTF-16; empty when absent.
std::wstring ReadWide(HKEY root, const std::string& path, const wchar_t* name) {
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer;
  const std::wstring widePath(path.begin(), path.end());  // ASCII key paths
  // RegGetValueW ends the string with a NUL even if the stored data lacks one, so the buffer can
  // be returned as a C string. Unlike Read, the result therefore carries no NUL, and a value of
  // another type comes back empty.
  if (RegGetValueW(root, widePath.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return {};
  return buffer;
}

// Opens the key or creates it along with missing parents. The caller supplies the terminating NUL
// as part of the data, as in std::string("Other", 6). A failed ASSERT leaves only this helper, not
// the test that called it.
void Write(HKEY root, const std::string& path, const char* name, const std::string& data) {
  test::RegistryKey key;
  ASSERT_EQ(RegCreateKeyA(root, path.c_str(), key.Receive()), ERROR_SUCCESS);
  RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
}

void ExpectProgId(HKEY root, const std::string& path, const char* name) {
  // Names the key and value in a failure message, as the helper is called for many keys and its
  // own line would not tell them apart.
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
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\Other.apkviewer");
  }

  // Makes a new registry object for each run, so a second run can learn of the first only from
  // what was stored.
  static AssociationOutcome RunWriter() {
    const auto registry = MakeSystemRegistry();
    return RegisterApkAssociation(*registry, ".apk", kProgram, SystemCodePage());
  }
};

// Goes through AssociateApkFiles, the outer entry point, where the other tests call the writer
// with a registry of their own.
TEST_F(WindowsRegistryAssociation, CleanRegistryGetsEveryKey) {
  EXPECT_EQ(AssociateApkFiles(kProgram).line, "已将 .apk 文件关联到本程序。");

  ExpectProgId(HKEY_CLASSES_ROOT, ".apk", nullptr);
  ExpectProgId(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr);
  for (const std::string& key : {kUserChoice, kFileExts}) {
    ExpectProgId(HKEY_CURRENT_USER, key, "Progid");
    ExpectProgId(HKEY_CURRENT_USER, key + "\\Progid", nullptr);
  }

  // The texts are without their NUL, which the comparison below adds. Read returns narrow text in
  // the system's code page, so the Chinese description matches only if the compiler encodes this
  // literal the same way.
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
  // An ASSERT, since the rest says nothing about a second run unless the first one succeeded.
  ASSERT_TRUE(RunWriter().Succeeded());
  // Holds the ProgId without being equal to it. A plain "VORNA" would look the same whether the
  // second run had kept it or rewritten it.
  Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr, std::string("xVORNAx", 8));
  // Both places that hold the ProgId are spoiled, the named value and the default value of the
  // Progid subkey, so a run that restores just one of them fails.
  for (const std::string& key : {kUserChoice, kFileExts}) {
    Write(HKEY_CURRENT_USER, key, "Progid", std::string("Other", 6));
    Write(HKEY_CURRENT_USER, key + "\\Progid", nullptr, std::string("Other", 6));
  }
  // Read after the planting above, because this view may show the machine-wide value that was just
  // changed.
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
    // SetUp runs once per test, not once per case, so without this the second case would start
    // from the keys the first one left.
    DeleteKeys();
    Write(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr, c.before);
    RunWriter();
    const StoredValue value = Read(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.apk", nullptr);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.data, c.after);
  }
}

// A u8 literal has its own character type, so its bytes are copied unchanged into a narrow string.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

// The system registry as a user without administrator rights meets it: machine-wide keys can be
// neither opened for writing nor created.
class WithoutAdministratorRights final : public Registry {
 public:
  explicit WithoutAdministratorRights(Registry& system) : system_(system) {}
  std::optional<RegistryHandle> Open(RegistryRoot root, const std::string& path) override {
    if (root == RegistryRoot::LocalMachine) return std::nullopt;
    return system_.Open(root, path);
  }
  std::optional<RegistryHandle> Create(RegistryRoot root, const std::string& path) override {
    if (root == RegistryRoot::LocalMachine) return std::nullopt;
    return system_.Create(root, path);
  }
  void ReadDefaultValue(RegistryHandle key, ValueBuffer& buffer) override { system_.ReadDefaultValue(key, buffer); }
  std::optional<std::string> ReadString(RegistryHandle key, const std::string& name) override {
    return system_.ReadString(key, name);
  }
  bool SetValue(RegistryHandle key, const std::string& subkey, std::string_view data) override {
    return system_.SetValue(key, subkey, data);
  }
  bool SetValueEx(RegistryHandle key, const std::string& name, std::string_view data) override {
    return system_.SetValueEx(key, name, data);
  }
  bool DeleteValue(RegistryHandle key, const std::string& name) override { return system_.DeleteValue(key, name); }
  KeyRemoval RemoveKeyIfEmpty(RegistryRoot root, const std::string& path) override {
    if (root == RegistryRoot::LocalMachine) return KeyRemoval::Failed;
    return system_.RemoveKeyIfEmpty(root, path);
  }
  void Close(RegistryHandle key) override { system_.Close(key); }
  void NotifyAssociationsChanged() override { system_.NotifyAssociationsChanged(); }
  void NotifyImagesChanged() override { system_.NotifyImagesChanged(); }

 private:
  // Not owned: the wrapped registry must outlive this object, which is why the test declares it
  // first.
  Registry& system_;
};

// Run without administrator rights, from a folder outside code page 936, for a user whose own
// choice (kept with the system's hash) names another program: the per-user keys still hold the
// whole path, and the line says what holds and where the user's choice is changed.
TEST_F(WindowsRegistryAssociation, WithoutAdministratorRightsThePerUserAssociationHolds) {
  {
    // The user's choice has to be in place before the writer runs, and the inner scope ends this
    // key object before then.
    test::RegistryKey userChoice;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, std::wstring(kUserChoice.begin(), kUserChoice.end()).c_str(),
                            userChoice.Receive()),
              ERROR_SUCCESS);
    for (const auto& [name, data] :
         {std::pair{L"Progid", std::wstring(L"WinRAR.apk")}, {L"Hash", std::wstring(L"q3X1hA==")}}) {
      // The size is in bytes and counts the NUL: "WinRAR.apk" has 10 characters, so 11 times 2
      // gives 22 bytes.
      RegSetValueExW(userChoice.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }
  }

  const auto system = MakeSystemRegistry();
  WithoutAdministratorRights registry(*system);
  const AssociationOutcome outcome =
      RegisterApkAssociation(registry, ".apk", Utf8(u8"C:\\app한국\\Droplet.exe"), SystemCodePage());

  // Compared in UTF-16, as the registry stores it. A narrow read would pass the Hangul through the
  // system's code page, which may have no codes for it. The escapes keep the expected text
  // independent of how this source is encoded.
  EXPECT_EQ(ReadWide(HKEY_CURRENT_USER, "Software\\Classes\\VORNA\\shell\\open\\command", nullptr),
            L"\"C:\\app\uD55C\uAD6D\\Droplet.exe\" \"%1\"");
  EXPECT_EQ(ReadWide(HKEY_CURRENT_USER, "Software\\Classes\\VORNA\\DefaultIcon", nullptr),
            L"\"C:\\app\uD55C\uAD6D\\Droplet.exe\",0");
  EXPECT_EQ(ReadWide(HKEY_CURRENT_USER, "Software\\Classes\\VORNA", nullptr), L"Android \u5E94\u7528\u5B89\u88C5\u5305");
  EXPECT_EQ(ReadWide(HKEY_CURRENT_USER, "Software\\Classes\\.apk", nullptr), L"VORNA");
  ExpectProgId(HKEY_CURRENT_USER, kFileExts, "Progid");
  ExpectProgId(HKEY_CURRENT_USER, kFileExts + "\\Progid", nullptr);
  // Equality with a one-element list also rules out every other key, so the user's choice has to
  // be reported through protectedChoice and not as a failed write.
  EXPECT_EQ(outcome.unwrittenKeys, std::vector<std::string>{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk"});

  EXPECT_EQ(outcome.protectedChoice, "WinRAR.apk");
  // The line joins three statements in a fixed order: the program is registered, the machine-wide
  // key was skipped, and the default is still the other program. Its opening says only that the
  // program can be chosen under "Open with", since claiming the association itself would
  // contradict the last part.
  EXPECT_EQ(OutcomeLine(outcome),
            "已为当前用户注册本程序，.apk 文件的“打开方式”中可以选择它。全机范围的注册表项 "
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk 需要管理员权限，已跳过（不影响当前用户；如需为所有用户关联，"
            "请以管理员身份运行本程序后再点“关联文件”）。但 .apk 文件的默认程序仍是你此前在系统中选定的 WinRAR.apk："
            "这一选择受 Windows 保护，程序无法更改。请在系统设置的“默认应用”中为 .apk 文件选择 Droplet。");
}

// What the writer wrote goes again, key by key, through the real registry's deletions; what
// another program put beside it stays.
TEST_F(WindowsRegistryAssociation, RemovalTakesBackEveryKeyAndKeepsAnotherProgramsValues) {
  Write(HKEY_CURRENT_USER, "Software\\Classes\\Other.apkviewer\\shell\\open\\command", nullptr,
        std::string("\"C:\\Other\\viewer.exe\" \"%1\"") + '\0');
  Write(HKEY_CURRENT_USER, "Software\\Classes\\.apk\\OpenWithProgids", "Other.apkviewer", std::string(1, '\0'));
  ASSERT_TRUE(RunWriter().Succeeded());

  const auto registry = MakeSystemRegistry();
  const RemovalOutcome outcome = UnregisterApkAssociation(*registry, ".apk", "c:\\program files\\droplet\\DROPLET.EXE");

  EXPECT_TRUE(outcome.ours);
  EXPECT_TRUE(outcome.Succeeded()) << ::testing::PrintToString(outcome.unremovedKeys);
  test::RegistryKey key;
  for (const auto& [root, path] : {std::pair{HKEY_CURRENT_USER, std::string("Software\\Classes\\VORNA")},
                                   {HKEY_CURRENT_USER, kFileExts},
                                   {HKEY_LOCAL_MACHINE, std::string("SOFTWARE\\Classes\\.apk")}}) {
    EXPECT_NE(RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Receive()), ERROR_SUCCESS) << path;
  }
  EXPECT_FALSE(Read(HKEY_CURRENT_USER, "Software\\Classes\\.apk", nullptr).found);
  EXPECT_TRUE(Read(HKEY_CURRENT_USER, "Software\\Classes\\.apk\\OpenWithProgids", "Other.apkviewer").found);
  EXPECT_EQ(ReadWide(HKEY_CURRENT_USER, "Software\\Classes\\Other.apkviewer\\shell\\open\\command", nullptr),
            L"\"C:\\Other\\viewer.exe\" \"%1\"");
}

}  // namespace
}  // namespace droplet
