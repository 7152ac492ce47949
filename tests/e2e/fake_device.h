#pragma once
// A fake Android device on 127.0.0.1 (tests/fixtures/fake_device), for the real adb to attach to
// with "adb connect". It records what adb asked of it and ends when this object goes.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace droplet::test {

class TempDir;

struct FakeDeviceOptions {
  std::string manufacturer = "Droplet";
  std::string model = "Fake Device";
  bool unauthorized = false;  // offers a key check that it never passes (but once allowed, see Allow)
  bool allowLater = false;    // with unauthorized: the host is accepted once Allow() was called
  int getpropDelayMs = 0;
  bool getpropHangs = false;  // accepts getprop and never answers
  std::string installFailure;  // a code that answers every install without options: "Failure [CODE]"
  std::string writeFailure;    // a code that answers every install-write of a session
  std::string pushFailure;     // what the file service answers every pushed file with: "No space left on device"
  int sdk = 29;                // the API level its properties report
};

class FakeDevice {
 public:
  // Starts the device and waits until it listens; throws std::runtime_error when it does not.
  explicit FakeDevice(const FakeDeviceOptions& options);
  ~FakeDevice();
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // The user taps "allow" on the phone: a device made with allowLater accepts the host now.
  void Allow() const;

  // What "adb connect" and adb's device list call it: "127.0.0.1:PORT".
  const std::string& Serial() const { return serial_; }

  // What the device received so far, one line per event, in order:
  //   "open SERVICE", "install LENGTH SHA256", "uninstall PACKAGE", "push PATH LENGTH", and a
  //   session's "install-create TOTAL [OPTIONS]", "install-write ID NAME LENGTH SHA256",
  //   "install-commit ID", "install-abandon ID".
  std::vector<std::string> Events() const;
  // The bytes of the n-th streamed install (from 1); empty when there was none.
  std::string InstalledBytes(int n) const;

 private:
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ChildProcess> process_;
  std::string serial_;
};

}  // namespace droplet::test
