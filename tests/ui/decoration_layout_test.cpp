// Where the dialog's painting puts the icon of the minimised dialog, and which PNGs of an APK's icon
// the windows agree to decode.
#include <gtest/gtest.h>

#include "tests/support/png_writer.h"
#include "ui/decoration_layout.h"
#include "ui/icon_png.h"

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

TEST(IsDrawableIconPng, TakesAnIconSizedPngAndRefusesTheRest) {
  const std::string good = test::SolidPng(48, 48, 0xFFFF0000);
  std::string longer = test::PngHeaderOnly(64, 64);
  longer.resize(kMaxIconPngBytes + 1, '\0');
  std::string ihdrElsewhere = good;
  ihdrElsewhere[12] = 'i';  // another chunk first
  struct Case {
    const char* label;
    std::string png;
    bool drawable;
  };
  const Case cases[] = {
      {"a real PNG", good, true},
      {"the largest side", test::PngHeaderOnly(1024, 1), true},
      {"too wide", test::PngHeaderOnly(1025, 16), false},
      {"too high", test::PngHeaderOnly(16, 1025), false},
      {"a side whose top bit is set", test::PngHeaderOnly(0x80000010u, 16), false},
      {"no pixels", test::PngHeaderOnly(0, 16), false},
      {"longer than the bound", longer, false},
      {"cut inside the header", good.substr(0, 23), false},
      {"no PNG signature", "GIF89a" + good.substr(6), false},
      {"no IHDR first", ihdrElsewhere, false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDrawableIconPng(c.png), c.drawable) << c.label;
}

}  // namespace
}  // namespace droplet
