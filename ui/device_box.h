#pragma once
// The device box's rules, one copy for both windows: its items (each device's label, then "every
// ready device" while two or more are ready), the device it keeps selected by serial as the list
// changes, the selection that went away, and how a box that shows some items comes to show others.
#include <cstddef>
#include <string>
#include <vector>

#include "devices/device.h"

namespace droplet {

class DeviceBoxModel {
 public:
  struct Shown {
    std::vector<std::string> labels;
    int selected = -1;  // the item to select; -1: none
  };
  // The list is now `devices` while the box has `item` selected (-1: none): what the box shows. The
  // selected device stays selected wherever it moved; one that went away leaves nothing selected
  // and is selected again should it come back; "every ready device" stays while two are ready; the
  // first devices to come select one, a ready one where there is one.
  Shown Update(DeviceList devices, int item);

  const DeviceList& Devices() const { return devices_; }
  DeviceList ReadyDevices() const;
  // Item `item` is the last one, "every ready device".
  bool IsAllReady(int item) const;
  // The device that item `item` shows; nullptr for none and for the last item.
  const Device* DeviceAt(int item) const;
  // The serial of the selected device that went away, until another device is selected.
  const std::string& LostSelection() const { return lostSelection_; }

 private:
  DeviceList devices_;
  std::string lostSelection_;
};

// How a box that shows `shown` comes to show `labels`: the items to set, in order (those past the
// end of `shown` are added; an item that already reads so is left as it is), after which the items
// from labels.size() on are removed.
std::vector<std::size_t> ItemsToSet(const std::vector<std::string>& shown, const std::vector<std::string>& labels);

// What becomes of the box's selection when `selected` is to be selected: that item; with none, a
// selection that went away leaves the box empty, and text typed into a box with nothing selected stays.
enum class SelectionEdit { Select, Clear, Keep };
SelectionEdit SelectionEditFor(int selected, std::size_t count, bool hadSelection);

}  // namespace droplet
