/*
 * Lets tests run fake command-line tools in place of real ones, by putting their folder first on
 * PATH. Test and tools talk through files in one temporary folder: rules are appended for a tool
 * to follow, and its recorded calls, input and process ids are read back. Rules must therefore be
 * written before the tool call they are meant for. A second helper does the reverse and leaves one
 * real tool as the only one on PATH.
 */
#include "tests/support/fake_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>

#include "fake_tools_bin.h"
#include "tests/fixtures/fake_tool_protocol.h"
#include "tests/support/whole_file.h"
#include "tools/folder_tree.h"
#include "tools/tool_locator.h"

namespace droplet::test {
namespace {

namespace fs = std::filesystem;

// On() checks scripts against this list, so a new script command has to be added here too.
const char* const kScriptCommands[] = {"out",   "err",   "fill",  "sleep", "hang",    "drain", "take", "line",
                                       "pid",   "close", "spawn", "exit",  "await",   "pidfile", "once"};

// Compares the first word only: "sleep 50" is looked up as "sleep". Without a space, find gives
// npos and substr keeps the whole line, as for "hang".
bool KnownScriptLine(const std::string& line) {
  const std::string command = line.substr(0, line.find(' '));
  for (const char* known : kScriptCommands) {
    if (command == known) return true;
  }
  return false;
}

// Appending lets several rules for one tool add up in its file. Binary mode keeps "\n" as one byte
// on every platform.
void AppendWholeFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  ASSERT_NE(file, nullptr) << "cannot write " << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

}  // namespace

// create_directory returns false when the name is already taken, and the loop then draws another;
// other errors throw.
TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    char name[40];
    std::snprintf(name, sizeof name, "droplet-test-%016llx", static_cast<unsigned long long>(random()));
    const fs::path candidate = fs::temp_directory_path() / name;
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() { RemoveFolderTree(fs::path(path_)); }

// A file that can't be opened fails the test, but the path is still returned.
std::string TempDir::WriteFile(const std::string& name, const std::string& content) const {
  const std::string path = path_ + static_cast<char>(fs::path::preferred_separator) + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot write " << path;
    return path;
  }
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return path;
}

namespace {

// An empty PATH gets no separator, since a trailing one would add an empty entry, which POSIX
// systems read as the current folder.
std::string WithFakeToolsFirst(const std::string& path) {
  return path.empty() ? FakeToolsBinDir() : FakeToolsBinDir() + PathListSeparator() + path;
}

}  // namespace

// Both variables are set from values ready at this point, so dir_ has to be declared before
// folder_.
FakeTools::FakeTools() : folder_(fake::kFolderVariable, dir_.Path()), path_("PATH", WithFakeToolsFirst(GetEnvVar("PATH"))) {}

// The body runs before the members are destroyed, so the folder can still be read here.
FakeTools::~FakeTools() {
  EXPECT_EQ(SelfEnded(), std::vector<std::string>{}) << "a fake tool's wait ended by its own time-out";
}

void FakeTools::On(const std::string& tool, const std::string& args, const std::string& script) {
  // A rule is one match line followed by its script lines. The script "out hi\n\nexit 0" adds "out
  // hi" and "exit 0": blank lines are dropped, and the last line needs no newline.
  std::string rule = std::string(fake::kMatchPrefix) + fake::Escape(args) + "\n";
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    EXPECT_TRUE(KnownScriptLine(line)) << "unknown fake-tool script line: " << line;
    rule += line + "\n";
  }
  AppendWholeFile(fake::RulesFile(Dir(), tool), rule);
}

namespace {

std::vector<std::vector<std::string>> ReadCalls(const std::string& file) {
  std::vector<std::vector<std::string>> calls;
  const std::string records = ReadWholeFile(file);
  std::size_t start = 0;
  // Only records closed by a newline count, so one still being written is left out: "a\nb\nc"
  // gives two.
  for (std::size_t end; (end = records.find('\n', start)) != std::string::npos; start = end + 1) {
    calls.push_back(fake::DecodeCall(std::string_view(records).substr(start, end - start)));
  }
  return calls;
}

}  // namespace

std::vector<std::vector<std::string>> FakeTools::Calls(const std::string& tool) const {
  std::vector<std::vector<std::string>> calls = AllCalls(tool);
  // Drops only calls whose whole argument list is this one word; with a further argument the call
  // stays.
  std::erase(calls, std::vector<std::string>{"track-devices"});
  return calls;
}

std::vector<std::vector<std::string>> FakeTools::AllCalls(const std::string& tool) const {
  return ReadCalls(fake::CallsFile(Dir(), tool));
}

std::vector<std::vector<std::string>> FakeTools::UnicodeCalls(const std::string& tool) const {
  std::vector<std::vector<std::string>> calls = ReadCalls(fake::UnicodeCallsFile(Dir(), tool));
  std::erase(calls, std::vector<std::string>{"track-devices"});  // it may restart at any time
  return calls;
}

void FakeTools::Signal(const std::string& name) const { dir_.WriteFile(name, ""); }

void FakeTools::Withdraw(const std::string& name) const {
  std::error_code ignored;
  // The error_code overload doesn't throw, and a file that is already gone is no error.
  fs::remove(fs::path(Dir()) / name, ignored);
}

std::vector<std::string> FakeTools::SelfEnded() const {
  std::vector<std::string> names;
  const std::string text = ReadWholeFile(fake::SelfEndedFile(Dir()));
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    names.push_back(text.substr(start, end - start));
  }
  return names;
}

std::string FakeTools::InputLines(const std::string& name) const { return ReadWholeFile(Dir() + "/" + name); }

std::vector<unsigned long> FakeTools::Pids(const std::string& name) const {
  std::vector<unsigned long> pids;
  const std::string text = ReadWholeFile(Dir() + "/" + name);
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // stoul throws on a line that doesn't start with a number.
    pids.push_back(std::stoul(text.substr(start, end - start)));
  }
  return pids;
}

// Builds an "out" script line holding one frame: the body's length as four hex digits, then the
// body. The line "abc\tdevice" makes 11 bytes with its newline, so the frame starts with 000b; no
// lines give 0000. The length is taken before escaping, and four digits reach up to 65535 bytes.
std::string TrackerFrame(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) body += line + "\n";
  char length[8];
  std::snprintf(length, sizeof length, "%04zx", body.size());
  return "out " + std::string(length) + fake::Escape(body);
}

std::string FakeToolsBinDir() { return DROPLET_FAKE_TOOLS_BIN; }

namespace {

// Copies the tool found now into `folder` and gives back the folder.
const std::string& WithCopyOf(const std::string& tool, const std::string& folder) {
  const std::optional<std::string> found = LocateTool(tool);
  if (!found) throw std::runtime_error(tool + " is not found, so it cannot be the one tool on PATH");
  const std::filesystem::path from(*found);
  std::filesystem::copy_file(from, std::filesystem::path(folder) / from.filename());
  return folder;
}

}  // namespace

// WithCopyOf runs while the argument is evaluated, so the tool is still looked up on the old PATH
// before the new one replaces it.
OnlyToolOnPath::OnlyToolOnPath(const std::string& tool) : path_("PATH", WithCopyOf(tool, dir_.Path())) {}

}  // namespace droplet::test
