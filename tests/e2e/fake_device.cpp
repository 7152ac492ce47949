/*
 * Runs the fake device as a Python child process and shares one temporary folder with it. The
 * options become command-line arguments, and the port the script prints as its first line becomes
 * the serial. Events and installed bytes are read from the folder on each call, so a later call
 * can return more than an earlier one.
 */
#include "tests/e2e/fake_device.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"

namespace droplet::test {
FakeDevice::FakeDevice(const FakeDeviceOptions& options) : dir_(std::make_unique<TempDir>()) {
  std::vector<std::string> argv{DROPLET_PYTHON3,
                                DROPLET_FAKE_DEVICE_SCRIPT,
                                "--manufacturer=" + options.manufacturer,
                                "--model=" + options.model,
                                "--getprop-delay-ms=" + std::to_string(options.getpropDelayMs),
                                "--record=" + dir_->Path() + "/events",
                                "--save-installs=" + dir_->Path()};
  // Optional arguments are passed only when set, so an empty failure text means no failure.
  if (options.unauthorized) argv.push_back("--unauthorized");
  if (options.allowLater) argv.push_back("--authorize-when=" + dir_->Path() + "/allowed");
  if (options.getpropHangs) argv.push_back("--getprop-hangs");
  if (!options.installFailure.empty()) argv.push_back("--install-failure=" + options.installFailure);
  if (!options.writeFailure.empty()) argv.push_back("--write-failure=" + options.writeFailure);
  if (!options.pushFailure.empty()) argv.push_back("--push-failure=" + options.pushFailure);
  argv.push_back("--sdk=" + std::to_string(options.sdk));
  process_ = std::make_unique<ChildProcess>(argv);
  // The port is awaited for at most ten seconds; no line and an empty line both count as a failed
  // start.
  const std::optional<std::string> port = process_->ReadLine(std::chrono::seconds(10));
  if (!port || port->empty()) throw std::runtime_error("the fake device did not report its port");
  serial_ = "127.0.0.1:" + *port;
}

// The child ends (members go in reverse order) before its folder is removed.
FakeDevice::~FakeDevice() = default;

// The file's existence is the signal, at the path given with --authorize-when.
void FakeDevice::Allow() const { dir_->WriteFile("allowed", ""); }

std::vector<std::string> FakeDevice::Events() const {
  std::vector<std::string> events;
  std::istringstream lines(ReadWholeFile(dir_->Path() + "/events"));
  for (std::string line; std::getline(lines, line);) events.push_back(line);
  return events;
}

std::string FakeDevice::InstalledBytes(int n) const {
  return ReadWholeFile(dir_->Path() + "/install-" + std::to_string(n) + ".apk");
}

}  // namespace droplet::test
