#pragma once
// Where the dialog's painting puts things, in client pixels: the icon of the minimised dialog, the
// robot picture and its caption around the decoration's anchor point, and in their place after an
// inspection the app's icon and label.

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

struct PixelRect {
  int x;
  int y;
  int width;
  int height;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The app's icon stands where the robot does, a square level with the buttons; its label beside it
// in at most two lines, ending before the first button.
inline constexpr int kAppIconSide = 32;
constexpr PixelRect AppIconRect(PixelPoint anchor) { return {anchor.x - 24, anchor.y + 24, kAppIconSide, kAppIconSide}; }
constexpr PixelRect AppLabelRect(PixelPoint anchor) { return {anchor.x + 12, anchor.y + 24, 56, kAppIconSide}; }

// What the robot with its caption and the app with its label cover together: repainted whole when
// one takes the other's place.
constexpr PixelRect DecorationArea(PixelPoint anchor) { return {anchor.x - 24, anchor.y + 18, 94, 42}; }

// An adaptive icon's layers are 108 units square, of which a launcher shows the middle 72, cut to
// its mask: here a square with rounded corners, their radius this part of its side.
inline constexpr double kAdaptiveShownPart = 72.0 / 108.0;
inline constexpr double kIconMaskCornerPart = 0.22;

}  // namespace droplet
