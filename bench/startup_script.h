#pragma once
// What the start-up benchmarks share: n ready fake devices whose every answer (the listing and each
// getprop) comes after a fixed delay, or one of them never answering, and the median of the rounds.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"

namespace droplet::test {

inline constexpr int kAnswerDelayMs = 100;

inline std::string BenchSerial(int i) { return "BENCH" + std::to_string(i); }

inline void ScriptBenchDevices(FakeTools& tools, int devices) {
  const std::string sleep = "sleep " + std::to_string(kAnswerDelayMs) + "\n";
  std::string list = "out List of devices attached\\n";
  for (int i = 0; i < devices; ++i) list += BenchSerial(i) + "\\tdevice\\n";
  tools.On("adb", "devices", sleep + list + "\\n");
  for (int i = 0; i < devices; ++i) {
    tools.On("adb", "-s " + BenchSerial(i) + " shell getprop",
             sleep + "out [ro.product.manufacturer]: [Bench]\\n[ro.product.model]: [D" + std::to_string(i) + "]\\n");
  }
}

// The same devices, but the first one's getprop never answers (until the fake tool gives up).
inline void ScriptBenchDevicesOneHung(FakeTools& tools, int devices) {
  tools.On("adb", "-s " + BenchSerial(0) + " shell getprop", "hang");  // the first matching rule wins
  ScriptBenchDevices(tools, devices);
}

// Devices in the hung-device case: one hung, the others answering.
inline constexpr int kHungCaseDevices = 2;

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace droplet::test
