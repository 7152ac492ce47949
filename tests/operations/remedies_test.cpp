// Which failures offer a remedy, what it queues, and that a retry is not offered it again.
#include "operations/remedies.h"

#include <gtest/gtest.h>

#include <string>

namespace droplet {
namespace {

// Checks what RemedyFor makes of a verdict, the install request that met it and a package name:
// either nothing, or a question, a default answer and the operations to queue. The helpers build
// those inputs and turn a queued operation into its argument list, so the tests compare whole
// command lines. Operations taken from a remedy are then fed back in with the same failure, which
// must offer nothing the second time.
const TargetDevice kDevice{"R58M", "samsungSM-G991B"};

InstallRequest Install(InstallOptions options = {}) { return InstallRequest{{kDevice}, {"/apks/a.apk"}, {}, options}; }

Verdict Failure(const std::string& code) { return Verdict{Verdict::Kind::Failure, code}; }

// FirstCommand shows only the first tool run, and for an operation that inspects and then
// uninstalls that is just the badging call. The extra word at the front keeps such an operation
// from comparing equal to a plain inspection.
std::vector<std::string> Args(const PendingOperation& operation) {
  ToolCommand command = FirstCommand(operation);
  if (std::holds_alternative<InspectThenUninstallOperation>(operation)) command.args.insert(command.args.begin(), "then uninstall:");
  return command.args;
}

TEST(RemedyFor, RetriesWithTheOptionThatTheFailureAsksFor) {
  struct Case {
    std::string code;
    std::vector<std::string> retry;
  } cases[] = {
      {"INSTALL_FAILED_VERSION_DOWNGRADE", {"-s", "R58M", "install", "-d", "/apks/a.apk"}},
      {"INSTALL_FAILED_ALREADY_EXISTS", {"-s", "R58M", "install", "-r", "/apks/a.apk"}},
      {"INSTALL_FAILED_TEST_ONLY", {"-s", "R58M", "install", "-t", "/apks/a.apk"}},
      {"INSTALL_FAILED_DEPRECATED_SDK_VERSION",
       {"-s", "R58M", "install", "--bypass-low-target-sdk-block", "/apks/a.apk"}},
  };
  for (const Case& c : cases) {
    const std::optional<Remedy> remedy = RemedyFor(Failure(c.code), Install(), "com.example.a");
    ASSERT_TRUE(remedy) << c.code;
    EXPECT_TRUE(remedy->defaultYes) << c.code;
    ASSERT_EQ(remedy->operations.size(), 1u) << c.code;
    EXPECT_EQ(Args(remedy->operations[0]), c.retry) << c.code;
    // The retry fails alike: it is not offered the same again.
    const auto& retry = std::get<InstallRequest>(remedy->operations[0]);
    EXPECT_TRUE(retry.checked);
    // The request now carries the option that the failure asked for. Were it offered again, a
    // device that keeps refusing would bring the same question after each retry.
    EXPECT_FALSE(RemedyFor(Failure(c.code), retry, "com.example.a")) << c.code;
  }
  EXPECT_NE(RemedyFor(Failure("INSTALL_FAILED_VERSION_DOWNGRADE"), Install(), "")->question.find("允许降级安装？"),
            std::string::npos);
}

TEST(RemedyFor, ASignatureConflictUninstallsFirstAndAsksWithNoAsTheDefault) {
  const std::optional<Remedy> remedy = RemedyFor(Failure("INSTALL_FAILED_UPDATE_INCOMPATIBLE"), Install(), "com.example.a");
  ASSERT_TRUE(remedy);
  EXPECT_EQ(remedy->question, "先卸载设备上的旧版本再安装？卸载会删除该应用在设备上的全部数据。");
  EXPECT_FALSE(remedy->defaultYes);
  // The order matters: the install can succeed only once the package with the other signature is
  // gone.
  ASSERT_EQ(remedy->operations.size(), 2u);
  EXPECT_EQ(Args(remedy->operations[0]), (std::vector<std::string>{"-s", "R58M", "uninstall", "com.example.a"}));
  EXPECT_EQ(Args(remedy->operations[1]), (std::vector<std::string>{"-s", "R58M", "install", "/apks/a.apk"}));
  // This second install has no extra option on its command line, so what prevents another offer
  // has to travel in the request itself.
  EXPECT_FALSE(RemedyFor(Failure("INSTALL_FAILED_UPDATE_INCOMPATIBLE"), std::get<InstallRequest>(remedy->operations[1]),
                         "com.example.a"));

  // Without a known package name, the file is inspected first.
  const std::optional<Remedy> unknown = RemedyFor(Failure("INSTALL_FAILED_UPDATE_INCOMPATIBLE"), Install(), "");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(Args(unknown->operations[0]), (std::vector<std::string>{"then uninstall:", "d", "badging", "/apks/a.apk"}));
}

TEST(RemedyFor, OtherOutcomesOfferNothing) {
  const Verdict others[] = {Verdict{Verdict::Kind::Success}, Failure("INSTALL_FAILED_INSUFFICIENT_STORAGE"), Failure(""),
                            Verdict{Verdict::Kind::AdbError, "", "", AdbProblem::DeviceOffline},
                            Verdict{Verdict::Kind::Unknown}};
  for (const Verdict& verdict : others) EXPECT_FALSE(RemedyFor(verdict, Install(), "com.example.a")) << verdict.code;
  // A retry after a downgrade that then meets another failure may still be offered that one's remedy.
  const std::optional<Remedy> next =
      RemedyFor(Failure("INSTALL_FAILED_ALREADY_EXISTS"), Install({.allowDowngrade = true}), "com.example.a");
  ASSERT_TRUE(next);
  // The earlier -d is kept and -r is added to it, so the retry does not run into the downgrade
  // failure again.
  EXPECT_EQ(Args(next->operations[0]), (std::vector<std::string>{"-s", "R58M", "install", "-r", "-d", "/apks/a.apk"}));
}

}  // namespace
}  // namespace droplet
