#pragma once

namespace droplet {

enum OperationMode : int {
  MODE_INSTALL = 0,
  MODE_UNINSTALL = 1,
  MODE_INSPECT = 2,
};

}  // namespace droplet
