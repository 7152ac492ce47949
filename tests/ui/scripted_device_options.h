#pragma once
// Dialog options for tests whose devices answer from a script or a fake device: the start-up waits
// for every answer, so that a loaded machine cannot show a serial where the test expects a label.
#include <chrono>

#include "ui/droplet_dlg.h"

namespace droplet::test {

inline DialogOptions ScriptedDeviceOptions() {
  DialogOptions options;
  options.startupQueryBound = std::chrono::minutes(1);
  options.startupWait = StartupWait::Every;
  return options;
}

}  // namespace droplet::test
