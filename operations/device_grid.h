#pragma once
// A value for each device and install of a request: devices are rows, installs are columns. Walked
// device by device, each device's installs in turn, as the log lists them.
#include <cstddef>
#include <vector>

namespace droplet {

template <class T>
class DeviceGrid {
 public:
  DeviceGrid() = default;
  DeviceGrid(std::size_t devices, std::size_t groups) : groups_(groups), cells_(devices * groups) {}

  std::size_t Devices() const { return groups_ == 0 ? 0 : cells_.size() / groups_; }
  std::size_t Groups() const { return groups_; }
  T& At(std::size_t device, std::size_t group) { return cells_.at(device * groups_ + group); }
  const T& At(std::size_t device, std::size_t group) const { return cells_.at(device * groups_ + group); }

  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }

 private:
  std::size_t groups_ = 0;
  std::vector<T> cells_;
};

}  // namespace droplet
