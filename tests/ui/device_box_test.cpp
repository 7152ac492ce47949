// The device box's rules as the device list changes under a selection: by serial, the selection
// that went away, the "every ready device" item, the first devices to come.
#include "ui/device_box.h"
#include "ui/elided_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droplet {
namespace {

using Labels = std::vector<std::string>;

Device Ready(const std::string& serial) { return {serial, "device", "L" + serial}; }
Device Unauthorized(const std::string& serial) { return {serial, "unauthorized", serial}; }

TEST(DeviceBoxModel, KeepsTheSelectedDeviceBySerialAndTheOneThatWentAway) {
  struct Step {
    DeviceList devices;
    int item;  // what the box has selected before the change
    Labels labels;
    int selected;
    std::string lost;
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
  } cases[] = {
      {"the first to come: the first ready one, not the unauthorized one before it",
       {{{Unauthorized("U"), Ready("A")}, -1, {"U", "LA"}, 1, ""}}},
      {"the first to come, none ready: the first",
       {{{Unauthorized("U"), Unauthorized("V")}, -1, {"U", "V"}, 0, ""}}},
      {"a selected device that moves stays selected",
       {{{Ready("A"), Unauthorized("U")}, -1, {"LA", "U"}, 0, ""},
        {{Unauthorized("U"), Ready("A")}, 0, {"U", "LA"}, 1, ""}}},
      {"one that goes leaves nothing selected, and is selected again when it comes back",
       {{{Ready("A")}, -1, {"LA"}, 0, ""},
        {{Unauthorized("U")}, 0, {"U"}, -1, "A"},
        {{Unauthorized("U")}, -1, {"U"}, -1, "A"},
        {{Unauthorized("U"), Ready("A")}, -1, {"U", "LA"}, 1, ""}}},
      {"nothing chosen stays so",
       {{{Ready("A")}, -1, {"LA"}, 0, ""}, {{Ready("A"), Ready("B")}, -1, {"LA", "LB", "全部就绪设备（2 台）"}, -1, ""}}},
      {"every ready device stays chosen while two are ready",
       {{{Ready("A"), Ready("B")}, -1, {"LA", "LB", "全部就绪设备（2 台）"}, 0, ""},
        {{Ready("A"), Ready("B"), Ready("C")}, 2, {"LA", "LB", "LC", "全部就绪设备（3 台）"}, 3, ""},
        {{Ready("A"), Unauthorized("B"), Ready("C")}, 3, {"LA", "B", "LC", "全部就绪设备（2 台）"}, 3, ""},
        {{Ready("A"), Unauthorized("B")}, 3, {"LA", "B"}, -1, ""}}},
  };
  for (const Case& c : cases) {
    DeviceBoxModel box;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const DeviceBoxModel::Shown shown = box.Update(step.devices, step.item);
      EXPECT_EQ(shown.labels, step.labels) << c.label << ", step " << i;
      EXPECT_EQ(shown.selected, step.selected) << c.label << ", step " << i;
      EXPECT_EQ(box.LostSelection(), step.lost) << c.label << ", step " << i;
    }
  }
}

TEST(DeviceBoxModel, ItemsNameTheirDevicesAndTheLastOneAllReadyOnes) {
  DeviceBoxModel box;
  box.Update({Ready("A"), Unauthorized("U"), Ready("B")}, -1);
  ASSERT_NE(box.DeviceAt(1), nullptr);
  EXPECT_EQ(box.DeviceAt(1)->serial, "U");
  EXPECT_EQ(box.DeviceAt(3), nullptr);
  EXPECT_EQ(box.DeviceAt(-1), nullptr);
  EXPECT_TRUE(box.IsAllReady(3));
  EXPECT_FALSE(box.IsAllReady(2));
  ASSERT_EQ(box.ReadyDevices().size(), 2u);
  box.Update({Ready("A"), Unauthorized("U")}, -1);
  EXPECT_FALSE(box.IsAllReady(2)) << "no such item with one ready device";
}

TEST(DeviceBoxEdits, OnlyItemsThatReadOtherwiseChangeAndTypedTextStays) {
  EXPECT_EQ(ItemsToSet({"A", "B", "C"}, {"A", "X", "C", "D"}), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(ItemsToSet({"A", "B", "C"}, {"A"}), std::vector<std::size_t>{});
  EXPECT_EQ(ItemsToSet({}, {"A"}), std::vector<std::size_t>{0});
  EXPECT_EQ(SelectionEditFor(1, 2, false), SelectionEdit::Select);
  EXPECT_EQ(SelectionEditFor(2, 2, true), SelectionEdit::Clear) << "an item that is not there";
  EXPECT_EQ(SelectionEditFor(-1, 2, true), SelectionEdit::Clear);
  EXPECT_EQ(SelectionEditFor(-1, 2, false), SelectionEdit::Keep);
}

// Each byte one unit wide: the tests' stand-in for a font.
int Bytes(const std::string& text) { return static_cast<int>(text.size()); }

TEST(ElidedInMiddle, KeepsWholeCharactersFromBothEndsAroundAnEllipsis) {
  const std::string ellipsis = "…";
  const int e = Bytes(ellipsis);
  struct Case {
    const char* label;
    std::string text;
    int room;
    CodePage codePage;
    std::string shown;
  } cases[] = {
      {"fits", "AcmeX1", 6, CodePage::Utf8, "AcmeX1"},
      {"one too many", "AcmeX1", 2 + e, CodePage::Utf8, "A" + ellipsis + "1"},
      {"the odd one in front", "Xiaomi23049RAD8C", 5 + e, CodePage::Utf8, "Xia" + ellipsis + "8C"},
      {"no room at all", "AcmeX1", 0, CodePage::Utf8, ellipsis},
      {"UTF-8's characters of three bytes stay whole", "\xE5\xB0\x8F\xE7\xB1\xB3\xE6\x89\x8B\xE6\x9C\xBA", 6 + e,
       CodePage::Utf8, "\xE5\xB0\x8F" + ellipsis + "\xE6\x9C\xBA"},  // 小米手机 → 小…机
      {"and GBK's of two", "\xD0\xA1\xC3\xD7\xCA\xD6\xBB\xFA", 4 + e, CodePage::Gbk, "\xD0\xA1" + ellipsis + "\xBB\xFA"},
  };
  for (const Case& c : cases) {
    const std::string shown = ElidedInMiddle(c.text, c.room, Bytes, c.codePage);
    EXPECT_EQ(shown, c.shown) << c.label;
    if (shown != c.text) EXPECT_LE(Bytes(shown), std::max(c.room, e)) << c.label;
  }
}

}  // namespace
}  // namespace droplet
