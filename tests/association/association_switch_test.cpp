// The association switches of the Windows program (--associate, --unassociate) against the
// in-memory registry: their exit codes, and a removal that takes back what the writer wrote for
// this program and nothing else.
#include "association/association_switch.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/association/memory_registry.h"

namespace droplet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kProgram = "C:\\Users\\李雷\\AppData\\Local\\Programs\\Droplet\\Droplet.exe";
const std::string kOtherCommand = "Software\\Classes\\Other.apkviewer\\shell\\open\\command";

// The keys every Windows system has, above those of the association.
void PutSystemKeys(MemoryRegistry& registry) {
  registry.PutKey(kHkcu, "Software\\Classes");
  registry.PutKey(kHkcu, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts");
  registry.PutKey(kHklm, "SOFTWARE\\Classes");
}

AssociationExit Switch(MemoryRegistry& registry, AssociationSwitch which, const std::string& program = kProgram) {
  return RunAssociationSwitch(which, registry, program, CodePage::Gbk);
}

// Every key with every value, to compare a registry before and after.
std::vector<std::string> Contents(const MemoryRegistry& registry) {
  std::vector<std::string> contents;
  for (const std::string& key : registry.KeyNames()) {
    contents.push_back(key);
    for (const char* name : {"", "Progid", "Other.apkviewer", "Hash"}) {
      const std::size_t slash = key.find('\\');
      const std::string root = key.substr(0, slash);
      const RegistryRoot r = root == "HKEY_CLASSES_ROOT" ? kHkcr : root == "HKEY_LOCAL_MACHINE" ? kHklm : kHkcu;
      if (auto value = registry.Value(r, key.substr(slash + 1), name)) contents.push_back("  [" + std::string(name) + "] " + *value);
    }
  }
  return contents;
}

TEST(AssociationSwitch, IsTakenOnlyAsTheWholeCommandLine) {
  const struct {
    std::vector<std::wstring> arguments;
    AssociationSwitch expected;
  } cases[] = {
      {{L"--associate"}, AssociationSwitch::Associate},
      {{L"--unassociate"}, AssociationSwitch::Unassociate},
      {{}, AssociationSwitch::None},
      {{L"--associate", L"C:\\a.apk"}, AssociationSwitch::None},
      {{L"C:\\a.apk", L"--unassociate"}, AssociationSwitch::None},
      {{L"C:\\--associate"}, AssociationSwitch::None},
      {{L"--ASSOCIATE"}, AssociationSwitch::None},
      {{L"--associate="}, AssociationSwitch::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAssociationSwitch(c.arguments), c.expected) << c.arguments.size();
  }
}

// The exit code follows the outcome line's rules: everything, this user only, a protected choice
// of another program, nothing.
TEST(AssociationSwitch, AssociateExitCodeIsTheOutcome) {
  const struct {
    const char* name;
    void (*prepare)(MemoryRegistry&);
    AssociationExit expected;
  } cases[] = {
      {"every key written", [](MemoryRegistry&) {}, AssociationExit::Done},
      {"machine-wide key refused", [](MemoryRegistry& r) { r.DenyCreate(kHklm, "SOFTWARE\\Classes\\.apk"); },
       AssociationExit::ForThisUser},
      {"another program's protected choice",
       [](MemoryRegistry& r) {
         r.PutValue(kHkcu, kUserChoice, "Progid", std::string("WinRAR.apk", 11));
         r.PutValue(kHkcu, kUserChoice, "Hash", std::string("q3X1hA==", 9));
       },
       AssociationExit::ChoiceProtected},
      {"per-user classes refused", [](MemoryRegistry& r) { r.DenyWrite(kHkcu, "Software\\Classes"); },
       AssociationExit::NotDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry;
    c.prepare(registry);
    EXPECT_EQ(Switch(registry, AssociationSwitch::Associate), c.expected);
  }
  MemoryRegistry registry;
  EXPECT_EQ(Switch(registry, AssociationSwitch::Associate, ""), AssociationExit::NotDone);
  EXPECT_THAT(registry.Writes(), IsEmpty());
}

TEST(AssociationSwitch, UnassociateLeavesTheRegistryAsBeforeTheAssociation) {
  MemoryRegistry registry;
  PutSystemKeys(registry);
  const std::vector<std::string> before = Contents(registry);
  ASSERT_EQ(Switch(registry, AssociationSwitch::Associate), AssociationExit::Done);
  ASSERT_NE(Contents(registry), before);

  // The path as the setup program spells it may differ from the program's own in letter case.
  const std::string otherCase = "c:\\users\\李雷\\appdata\\local\\programs\\droplet\\DROPLET.EXE";
  EXPECT_EQ(Switch(registry, AssociationSwitch::Unassociate, otherCase), AssociationExit::Done);

  EXPECT_EQ(Contents(registry), before);
  EXPECT_EQ(registry.OpenKeyCount(), 0u);
  EXPECT_THAT(registry.Notifications(),
              ElementsAre(ShellNotification::AssociationsChanged, ShellNotification::ImagesChanged,
                          ShellNotification::AssociationsChanged, ShellNotification::ImagesChanged));
}

// Another program's ProgID, its entry in OpenWithProgids, the user's later choice of it and the
// system's own subkeys stay exactly as they were; only our values go.
TEST(AssociationSwitch, UnassociateKeepsWhatIsNotOurs) {
  MemoryRegistry registry;
  PutSystemKeys(registry);
  registry.PutValue(kHkcu, kOtherCommand, "", std::string("\"C:\\Other\\viewer.exe\" \"%1\"") + '\0');
  registry.PutValue(kHkcu, "Software\\Classes\\.apk\\OpenWithProgids", "Other.apkviewer", std::string(1, '\0'));
  registry.PutValue(kHkcu, kFileExts + "\\OpenWithList", "", std::string("viewer.exe", 11));
  const std::vector<std::string> before = Contents(registry);
  ASSERT_EQ(Switch(registry, AssociationSwitch::Associate), AssociationExit::Done);
  EXPECT_EQ(Switch(registry, AssociationSwitch::Unassociate), AssociationExit::Done);
  EXPECT_EQ(Contents(registry), before);

  // The user chose the other program after Droplet: that choice stays, Droplet's ProgID goes.
  ASSERT_EQ(Switch(registry, AssociationSwitch::Associate), AssociationExit::Done);
  registry.PutValue(kHkcu, kFileExts, "Progid", std::string("Other.apkviewer", 16));
  EXPECT_EQ(Switch(registry, AssociationSwitch::Unassociate), AssociationExit::Done);
  EXPECT_FALSE(registry.HasKey(kHkcu, "Software\\Classes\\VORNA"));
  EXPECT_EQ(registry.Value(kHkcu, kFileExts, "Progid"), std::string("Other.apkviewer", 16));
  EXPECT_EQ(registry.Value(kHkcu, kOtherCommand, ""), std::string("\"C:\\Other\\viewer.exe\" \"%1\"") + '\0');
}

// Another copy of Droplet (the portable one, unpacked elsewhere) was associated last: its keys
// are not this program's to remove.
TEST(AssociationSwitch, UnassociateTouchesNothingWhenTheProgIdNamesAnotherCopy) {
  MemoryRegistry registry;
  ASSERT_EQ(Switch(registry, AssociationSwitch::Associate, "D:\\绿色软件\\Droplet\\Droplet.exe"), AssociationExit::Done);
  const std::vector<std::string> before = Contents(registry);
  const std::size_t writes = registry.Writes().size();

  for (const std::string& program : {kProgram, std::string("D:\\绿色软件\\Droplet\\Droplet.exe.bak"), std::string()}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(Switch(registry, AssociationSwitch::Unassociate, program),
              program.empty() ? AssociationExit::NotAllRemoved : AssociationExit::Done);
  }
  EXPECT_EQ(Contents(registry), before);
  EXPECT_EQ(registry.Writes().size(), writes);
  EXPECT_THAT(registry.Notifications(), ElementsAre(ShellNotification::AssociationsChanged, ShellNotification::ImagesChanged));

  MemoryRegistry clean;
  PutSystemKeys(clean);
  const std::vector<std::string> cleanBefore = Contents(clean);
  EXPECT_EQ(Switch(clean, AssociationSwitch::Unassociate), AssociationExit::Done);
  EXPECT_EQ(Contents(clean), cleanBefore);
  EXPECT_THAT(clean.Notifications(), IsEmpty());
}

// A machine-wide key that an administrator's run wrote cannot be deleted by the user: it is named,
// and everything else still goes.
TEST(AssociationSwitch, UnassociateNamesTheKeysItCouldNotRemove) {
  MemoryRegistry registry;
  PutSystemKeys(registry);
  const std::vector<std::string> before = Contents(registry);
  ASSERT_EQ(Switch(registry, AssociationSwitch::Associate), AssociationExit::Done);
  registry.DenyDelete(kHklm, "SOFTWARE\\Classes\\.apk");

  const RemovalOutcome outcome = UnregisterApkAssociation(registry, ".apk", kProgram);

  EXPECT_EQ(UnassociateExit(outcome), AssociationExit::NotAllRemoved);
  EXPECT_THAT(outcome.unremovedKeys, ElementsAre("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk"));
  std::vector<std::string> expected = before;
  expected.insert(std::find(expected.begin(), expected.end(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes") + 1,
                  {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.apk", "  [] " + std::string("VORNA", 6)});
  EXPECT_EQ(Contents(registry), expected);
}

}  // namespace
}  // namespace droplet
