// Where the dialog's painting puts the icon of the minimised dialog.
#include <gtest/gtest.h>

#include "ui/decoration_layout.h"

namespace droplet {
namespace {

TEST(CentredIconOrigin, CentresWithDivisionTowardZero) {
  struct Case {
    int client, icon, origin;
  };
  for (const Case& c : {Case{40, 32, 4}, Case{0, 32, -15}, Case{1, 32, -15}, Case{2, 32, -14}, Case{31, 32, 0},
                        Case{32, 32, 0}, Case{33, 32, 1}, Case{544, 32, 256}}) {
    EXPECT_EQ(CentredIconOrigin(c.client, c.client, c.icon, c.icon), (PixelPoint{c.origin, c.origin}))
        << "client " << c.client << ", icon " << c.icon;
  }
  EXPECT_EQ(CentredIconOrigin(40, 0, 32, 48), (PixelPoint{4, -23}));  // each axis on its own
}

}  // namespace
}  // namespace droplet
