#pragma once
// Where the dialog's painting puts things, in client pixels: the icon of the minimised dialog, and
// the robot picture and its caption around the decoration's anchor point.

namespace droplet {

struct PixelPoint {
  int x;
  int y;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The icon centred in the client area. C++ division truncates toward zero, so a client area
// narrower than the icon puts it at -15, not -16, for a 32-pixel icon in no width at all.
constexpr PixelPoint CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
  return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

constexpr PixelPoint PictureOrigin(PixelPoint anchor) { return {anchor.x - 20, anchor.y}; }
constexpr PixelPoint CaptionOrigin(PixelPoint anchor) { return {anchor.x + 10, anchor.y + 30}; }

}  // namespace droplet
