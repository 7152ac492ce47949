#include "ui/device_box.h"

#include <algorithm>

#include "operations/operation_texts.h"

namespace droplet {

DeviceList DeviceBoxModel::ReadyDevices() const {
  DeviceList ready;
  std::copy_if(devices_.begin(), devices_.end(), std::back_inserter(ready), [](const Device& d) { return d.Ready(); });
  return ready;
}

bool DeviceBoxModel::IsAllReady(int item) const {
  return item >= 0 && static_cast<std::size_t>(item) == devices_.size() && ReadyDevices().size() >= 2;
}

const Device* DeviceBoxModel::DeviceAt(int item) const {
  return item >= 0 && static_cast<std::size_t>(item) < devices_.size() ? &devices_[static_cast<std::size_t>(item)]
                                                                       : nullptr;
}

DeviceBoxModel::Shown DeviceBoxModel::Update(DeviceList devices, int item) {
  const bool allWereSelected = IsAllReady(item);
  const Device* was = DeviceAt(item);
  // The device selected now; with none, the one whose going left nothing selected.
  const std::string wanted = was ? was->serial : lostSelection_;
  const bool firstToCome = devices_.empty() && lostSelection_.empty();
  const bool wasSelected = was != nullptr;
  devices_ = std::move(devices);
  Shown shown;
  for (const Device& device : devices_) shown.labels.push_back(device.label);
  const std::size_t ready = ReadyDevices().size();
  if (ready >= 2) shown.labels.push_back(multi_device_texts::AllReadyDevicesLabel(ready));

  const auto at = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) { return d.serial == wanted; });
  const int found = at == devices_.end() ? -1 : static_cast<int>(at - devices_.begin());
  if (allWereSelected) {
    // It stays chosen while two are ready; with fewer, only a device that came back is.
    shown.selected = ready >= 2 ? static_cast<int>(devices_.size()) : found;
  } else if (found >= 0) {
    shown.selected = found;
    lostSelection_.clear();
  } else if (wasSelected) {
    lostSelection_ = wanted;  // a request now says that this device went away
  } else if (firstToCome && !devices_.empty()) {
    // An install on a device that is not ready can only fail: the first ready one, else the first.
    const auto first = std::find_if(devices_.begin(), devices_.end(), [](const Device& d) { return d.Ready(); });
    shown.selected = first == devices_.end() ? 0 : static_cast<int>(first - devices_.begin());
  }
  return shown;
}

std::vector<std::size_t> ItemsToSet(const std::vector<std::string>& shown, const std::vector<std::string>& labels) {
  std::vector<std::size_t> items;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i >= shown.size() || shown[i] != labels[i]) items.push_back(i);
  }
  return items;
}

SelectionEdit SelectionEditFor(int selected, std::size_t count, bool hadSelection) {
  if (selected >= 0 && static_cast<std::size_t>(selected) < count) return SelectionEdit::Select;
  return hadSelection ? SelectionEdit::Clear : SelectionEdit::Keep;
}

}  // namespace droplet
