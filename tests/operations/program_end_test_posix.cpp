// The program's end while an operation's tool runs: the process ends at once and cleanly, and the
// tool goes on and finishes by itself. The tool, orphaned, comes to this test (a child subreaper),
// which sees how it ended.
#include <sys/prctl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;

class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::string path) : path_(std::move(path)) {}
  ~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  std::string path_;
};

TEST(ProgramEnd, EndsWhileItsToolRunsAndTheToolFinishes) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ChildProcess program({DROPLET_END_DURING_OPERATION});
  ASSERT_EQ(program.ReadLine(60s), std::optional<std::string>("running"));
  const std::optional<std::string> folder = program.ReadLine(60s);
  ASSERT_TRUE(folder && !folder->empty());
  const RemovedAtEnd removing(*folder);  // the tool ends with its folder, should the test stop early

  const std::optional<int> ended = program.Wait(30s);
  ASSERT_TRUE(ended) << "the program waited for its tool";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "wait status " << *ended;
  std::ofstream(*folder + "/program-ended").flush();  // the tool has waited for this

  // The program is gone and the tool was still running: it has come here to be reaped.
  int status = 0;
  pid_t tool = 0;
  ASSERT_TRUE(WaitUntil([&] { return (tool = waitpid(-1, &status, WNOHANG)) != 0; }, 30s));
  ASSERT_GT(tool, 0) << "the tool did not outlive the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tool did not finish by itself: " << status;
}

}  // namespace
}  // namespace droplet::test
