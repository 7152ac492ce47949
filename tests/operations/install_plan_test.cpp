// What an install request comes to before any tool runs: the installs its files make, the grid of
// devices by installs with each cell's name and heading, and the checks to ask first.
#include "operations/install_plan.h"
#include "operations/outcome_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_tools.h"

namespace droplet {
namespace {

using Paths = std::vector<std::string>;

// The two versions lie on either side of the minSdk 26 used below: 30 is enough and 25 is not. The
// ABIs are equal, so an ABI problem reads the same on both devices.
const TargetDevice kPhone{"S1", "Phone", "", 30, "11", {"arm64-v8a"}};
const TargetDevice kTablet{"S2", "Tablet", "", 25, "7.1.2", {"arm64-v8a"}};

class InstallPlanTest : public ::testing::Test {
 protected:
  // base and split are remembered under one package name, and this is what puts them in one
  // install; game has its own. No badging is given yet, so these entries alone give no reason for
  // a check.
  InstallPlanTest() {
    packages.Remember(base, "com.example.notes");
    packages.Remember(split, "com.example.notes");
    packages.Remember(game, "com.example.game");
  }
  // Must be declared before the paths: members are initialised in order of declaration, and the
  // paths call dir.WriteFile. The constructor's body runs after all of them, so the files exist
  // when they are remembered.
  test::TempDir dir;
  const std::string base = dir.WriteFile("notes.apk", "b");
  const std::string split = dir.WriteFile("notes-arm64.apk", "s");
  const std::string game = dir.WriteFile("game.apk", "g");
  KnownPackages packages;
};

TEST_F(InstallPlanTest, TargetsByFilesMakeAGridOfInstallsWithTheirNamesAndHeadings) {
  // In the second case the files come as base, game, split. The split joins base's group, so the
  // groups are {base, split} and {game}, in the order each app first appears. The final true in
  // the retry case is the request's checked flag.
  struct Case {
    const char* label;
    InstallRequest request;
    InstallLayout layout;
    std::vector<Paths> groups;
    std::vector<std::string> names;     // cell by cell, device by device
    std::vector<std::string> headings;
  } cases[] = {
      {"one file on one device", {{kPhone}, {game}}, InstallLayout::OneInstall, {{game}}, {"Phone"}, {""}},
      {"the APKs of one app and another on one device", {{kPhone}, {base, game, split}}, InstallLayout::FileByFile,
       {{base, split}, {game}}, {base + "、" + split, game}, {"【1/2】" + base + "、" + split, "【2/2】" + game}},
      {"a retry repeats one install as it was", {{kPhone}, {base, split}, {}, {}, true}, InstallLayout::OneInstall,
       {{base, split}}, {"Phone"}, {""}},
      {"one file on two devices", {{kPhone, kTablet}, {game}}, InstallLayout::DeviceByDevice, {{game}},
       {"Phone", "Tablet"}, {"【Phone】", "【Tablet】"}},
      {"two installs on two devices", {{kPhone, kTablet}, {game, base}}, InstallLayout::DeviceByDevice, {{game}, {base}},
       {"Phone：" + game, "Phone：" + base, "Tablet：" + game, "Tablet：" + base},
       {"【Phone：" + game + "】", "【Phone：" + base + "】", "【Tablet：" + game + "】", "【Tablet：" + base + "】"}},
  };
  for (const Case& c : cases) {
    const InstallPlan plan = PlanInstall(c.request, packages);
    EXPECT_EQ(plan.layout, c.layout) << c.label;
    // LayoutOf sees only the request, without the known packages, and still has to agree with the
    // layout of the full plan.
    EXPECT_EQ(LayoutOf(c.request), c.layout) << c.label;
    std::vector<Paths> groups;
    for (const InstallGroup& group : plan.groups) groups.push_back(group.apks);
    EXPECT_EQ(groups, c.groups) << c.label;
    // The loops below index the expected targets and groups by the grid's size, so a wrong size
    // must stop the test before it reads past their ends.
    ASSERT_EQ(plan.cells.Devices(), c.request.targets.size()) << c.label;
    ASSERT_EQ(plan.cells.Groups(), c.groups.size()) << c.label;
    std::vector<std::string> names, headings;
    // Iteration takes every install of one device before the next device. Two by two gives Phone
    // with game, Phone with base, then the Tablet's two.
    for (const InstallCell& cell : plan.cells) {
      names.push_back(cell.name);
      headings.push_back(cell.heading);
    }
    EXPECT_EQ(names, c.names) << c.label;
    EXPECT_EQ(headings, c.headings) << c.label;
    // Each cell is the install of its group on its device, with the request's options.
    for (std::size_t d = 0; d < plan.cells.Devices(); ++d) {
      for (std::size_t g = 0; g < plan.cells.Groups(); ++g) {
        const InstallRequest& install = plan.cells.At(d, g).install;
        EXPECT_EQ(install.targets, std::vector<TargetDevice>{c.request.targets[d]}) << c.label;
        EXPECT_EQ(install.files, c.groups[g]) << c.label;
        EXPECT_EQ(install.checked, c.request.checked) << c.label;
      }
    }
  }
}

TEST_F(InstallPlanTest, EachProblemBeforeTheInstallIsOneCheckForTheDevicesItConcerns) {
  ApkBadging newer;
  newer.minSdk = 26;
  ApkBadging x86;
  x86.abis = {"x86"};
  // Remembering the file again adds the badging the constructor left out: base now needs API 26
  // and game holds only x86 code.
  packages.Remember(base, "com.example.notes", newer);
  packages.Remember(game, "com.example.game", x86);
  // The expected texts come from the same function the checks are built on, so this test is about
  // grouping and does not depend on the wording.
  const auto problemsOn = [](const ApkBadging& apk, const TargetDevice& device) {
    return PreInstallProblems(apk, device.sdk, device.release, device.abis);
  };
  const InstallPlan plan = PlanInstall({{kPhone, kTablet}, {base, game}}, packages);
  // Each entry is the index of the install, the problem's text and the indexes of the devices.
  // Base concerns device 1 alone because its API 25 is below 26; game concerns devices 0 and 1.
  const std::vector<PreInstallCheck> expected = {
      {0, problemsOn(newer, kTablet).at(0), {1}},     // only the tablet's Android is too old
      {1, problemsOn(x86, kPhone).at(0), {0, 1}},     // neither runs x86 code
  };
  ASSERT_EQ(problemsOn(x86, kPhone), problemsOn(x86, kTablet));
  EXPECT_EQ(plan.checks, expected);

  EXPECT_TRUE(PlanInstall({{kPhone, kTablet}, {base, game}, {}, {}, true}, packages).checks.empty())
      << "a remedy's retry was checked already";
  // The split shares its package with base, whose minSdk of 26 would not fit this tablet. What is
  // known of one file is not applied to another file of the same app.
  EXPECT_TRUE(PlanInstall({{kTablet}, {split}}, packages).checks.empty()) << "nothing known of the file: nothing to ask";
}

TEST_F(InstallPlanTest, QuestionsNameTheDevicesAndTheFilesOnlyWhenThereAreSeveral) {
  const std::string question = "仍要安装吗？";
  // The plan has two installs, yet with a single device the question stays bare; the file is added
  // only when there are several devices too.
  EXPECT_EQ(QuestionOn(PlanInstall({{kPhone}, {base, game}}, packages), {0}, 1, question), question);
  EXPECT_EQ(QuestionOn(PlanInstall({{kPhone, kTablet}, {game}}, packages), {0, 1}, 0, question),
            "在 Phone、Tablet 上：" + question);
  // The indexes point into the plan: device 1 is the tablet and install 1 is game. The tablet is
  // named even though it is the only one concerned, since the plan has two devices.
  EXPECT_EQ(QuestionOn(PlanInstall({{kPhone, kTablet}, {base, game}}, packages), {1}, 1, question),
            "在 Tablet 上（" + game + "）：" + question);
}

}  // namespace
}  // namespace droplet
