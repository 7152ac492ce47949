#pragma once
// The list control that offers the devices: appends in order, counts, selects by index.
#include <string>

namespace droplet {

class DeviceComboBox {
 public:
  virtual ~DeviceComboBox() = default;
  virtual void AddDevice(const std::string& label) = 0;  // appended at the end, never sorted
  virtual int DeviceCount() = 0;
  virtual void SelectDevice(int index) = 0;
};

}  // namespace droplet
