// The main dialog's painting, in a dialog made from the program's own template: the decoration is
// drawn where it covers no control, and many paints leave no object and no memory behind; the
// inspected app's icon, made from the APK's PNGs, and its label in the robot's place.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "res/resource.h"
#include "tests/support/png_writer.h"
#include "ui/decoration_layout.h"
#include "ui/win32/app_icon_win32.h"
#include "ui/win32/decoration_win32.h"
#include "ui/win32/gdiplus_session_win32.h"
#include "ui/win32/png_resource_win32.h"
#include "ui/win32/window_dc_win32.h"

namespace droplet::test {
namespace {

using namespace Gdiplus::DllExports;

const GdiplusSession gdiplus;  // as the application object holds it: before any window

// The template's dialog, with a procedure that only paints.
class PaintedDialog {
 public:
  PaintedDialog() {
    icon_ = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    hwnd_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, Procedure,
                               reinterpret_cast<LPARAM>(this));
    SetDlgItemTextA(hwnd_, IDC_LOG, "adb: Performing Streamed Install\r\nSuccess");
    Paint();
  }
  ~PaintedDialog() { DestroyWindow(hwnd_); }
  // What the decoration shows in place of the robot from now on, painted.
  void ShowApp(AppDecoration app) {
    app_ = std::move(app);
    Paint();
  }
  PaintedDialog(const PaintedDialog&) = delete;
  PaintedDialog& operator=(const PaintedDialog&) = delete;

  HWND Handle() const { return hwnd_; }
  int Paints() const { return paints_; }
  int IconErases() const { return iconErases_; }
  // Invalidates the whole client area and has it painted before returning.
  void Paint() { RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    auto* self = reinterpret_cast<PaintedDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!self) return FALSE;
    if (message == WM_ICONERASEBKGND) ++self->iconErases_;
    if (message != WM_PAINT) return message == WM_INITDIALOG;
    ++self->paints_;
    PaintDialog(hwnd, self->icon_, self->app_);
    return TRUE;
  }

  HICON icon_ = nullptr;
  AppDecoration app_;
  HWND hwnd_ = nullptr;
  int paints_ = 0;
  int iconErases_ = 0;
};

RECT ClientRectOf(HWND window, HWND dialog) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

PixelPoint Anchor(HWND dialog) {
  const RECT rect = ClientRectOf(GetDlgItem(dialog, IDC_ANCHOR), dialog);
  return {rect.left, rect.top};
}

int SurfaceDpi(HWND dialog) {
  return GetDeviceCaps(WindowDc(dialog).Get(), LOGPIXELSX);
}

// The bounds of the picture's visible (not fully transparent) pixels, in its own pixels.
RECT OpaqueBounds(Gdiplus::GpImage* image) {
  auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
  RECT bounds{144, 144, 0, 0};
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 144; ++x) {
      Gdiplus::ARGB pixel = 0;
      GdipBitmapGetPixel(bitmap, x, y, &pixel);
      if ((pixel >> 24) == 0) continue;
      bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y), std::max<LONG>(bounds.right, x + 1),
                std::max<LONG>(bounds.bottom, y + 1)};
    }
  }
  return bounds;
}

// The picture's visible part where the dialog draws it: at its physical size, 150 dpi to the screen's.
RECT PictureOnDialog(HWND dialog) {
  GdipImage image = LoadPngResource(GetModuleHandleA(nullptr));
  const RECT own = OpaqueBounds(image.Get());
  const double scale = SurfaceDpi(dialog) / 150.0;
  const PixelPoint at = PictureOrigin(Anchor(dialog));
  return {at.x + static_cast<LONG>(std::floor(own.left * scale)), at.y + static_cast<LONG>(std::floor(own.top * scale)),
          at.x + static_cast<LONG>(std::ceil(own.right * scale)), at.y + static_cast<LONG>(std::ceil(own.bottom * scale))};
}

// The caption's box, measured with its font or, where that is missing (Wine), with another
// Chinese sans-serif family of like metrics; failing both, from its size in points.
RECT CaptionOnDialog(HWND dialog) {
  const PixelPoint at = CaptionOrigin(Anchor(dialog));
  const double em = 11.0 * SurfaceDpi(dialog) / 72.0;
  Gdiplus::RectF box(0, 0, static_cast<Gdiplus::REAL>(3.4 * em), static_cast<Gdiplus::REAL>(1.4 * em));
  for (const wchar_t* name : {L"微软雅黑", L"WenQuanYi Micro Hei"}) {
    Gdiplus::GpFontFamily* family = nullptr;
    if (GdipCreateFontFamilyFromName(name, nullptr, &family) != Gdiplus::Ok) continue;
    Gdiplus::GpFont* font = nullptr;
    GdipCreateFont(family, 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint, &font);
    const WindowDc dc(dialog);
    Gdiplus::GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc.Get(), &graphics);
    const Gdiplus::RectF layout(0, 0, 0, 0);
    GdipMeasureString(graphics, L"安装器", 3, font, &layout, nullptr, &box, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    break;
  }
  return {at.x + static_cast<LONG>(box.X), at.y + static_cast<LONG>(box.Y),
          at.x + static_cast<LONG>(std::ceil(box.X + box.Width)), at.y + static_cast<LONG>(std::ceil(box.Y + box.Height))};
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT common{};
  return IntersectRect(&common, &a, &b);
}

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage;
}

constexpr SIZE_T kMiB = 1024 * 1024;

TEST(Decoration, LiesInsideTheClientAreaAndCoversNoControl) {
  PaintedDialog dialog;
  HWND hwnd = dialog.Handle();
  ASSERT_TRUE(GetDlgItem(hwnd, IDC_ANCHOR));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_ANCHOR)));

  RECT client{};
  GetClientRect(hwnd, &client);
  const RECT picture = PictureOnDialog(hwnd);
  const RECT caption = CaptionOnDialog(hwnd);
  EXPECT_TRUE(Inside(picture, client));
  EXPECT_TRUE(Inside(caption, client));
  EXPECT_FALSE(Overlap(picture, caption));  // the caption stands beside the figure, hiding none of it
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const RECT control = ClientRectOf(child, hwnd);
    EXPECT_FALSE(Overlap(picture, control)) << "picture over control " << GetDlgCtrlID(child);
    EXPECT_FALSE(Overlap(caption, control)) << "caption over control " << GetDlgCtrlID(child);
  }
}

TEST(Decoration, DrawsTheRobotAtItsPlace) {
  PaintedDialog dialog;
  HWND hwnd = dialog.Handle();
  // A point inside the robot's body, clear of its edges and of the drop on its chest: in the
  // picture's own pixels, then where the dialog shows it.
  const POINT inBody{13, 76};
  GdipImage image = LoadPngResource(GetModuleHandleA(nullptr));
  Gdiplus::ARGB own = 0;
  GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image.Get()), inBody.x, inBody.y, &own);
  ASSERT_EQ(own >> 24, 0xFFu) << "the point is not inside the figure";
  const double scale = SurfaceDpi(hwnd) / 150.0;
  const PixelPoint at = PictureOrigin(Anchor(hwnd));
  const COLORREF pixel = GetPixel(WindowDc(hwnd).Get(), at.x + static_cast<int>(inBody.x * scale),
                                  at.y + static_cast<int>(inBody.y * scale));
  EXPECT_GT(GetGValue(pixel), GetRValue(pixel) + 60) << std::hex << pixel;
  EXPECT_GT(GetGValue(pixel), GetBValue(pixel) + 60) << std::hex << pixel;
}

TEST(Decoration, AThousandPaintsLeaveNoObjectAndNoMemoryBehind) {
  PaintedDialog dialog;
  for (int i = 0; i < 50; ++i) dialog.Paint();  // warm-up: caches of GDI+ and the heap
  const int paintsBefore = dialog.Paints();
  const SIZE_T memoryBefore = PrivateBytes();

  for (int i = 0; i < 1000; ++i) {
    dialog.Paint();
    ASSERT_EQ(LivePaintObjects(), 0) << "after paint " << i;
  }
  EXPECT_EQ(dialog.Paints() - paintsBefore, 1000);
  // A paint that kept no more than the PNG's copy (about 3 KiB) would have kept some 3 MiB.
  EXPECT_LT(PrivateBytes(), memoryBefore + 1 * kMiB) << "before " << memoryBefore << ", after " << PrivateBytes();
}

// The count above sees what the painting makes: an object it holds counts until it is released.
TEST(Decoration, PaintObjectsCountWhileTheyLive) {
  ASSERT_EQ(LivePaintObjects(), 0);
  {
    const GdipImage image = LoadPngResource(GetModuleHandleA(nullptr));
    ASSERT_TRUE(image);
    EXPECT_EQ(LivePaintObjects(), 1);
  }
  EXPECT_EQ(LivePaintObjects(), 0);
}

TEST(Decoration, MinimisedPaintsEraseForTheIconAndReleaseThePaint) {
  PaintedDialog dialog;
  ShowWindow(dialog.Handle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(dialog.Handle()));
  const int paintsBefore = dialog.Paints();
  const int erasesBefore = dialog.IconErases();
  for (int i = 0; i < 100; ++i) {
    InvalidateRect(dialog.Handle(), nullptr, TRUE);
    SendMessageA(dialog.Handle(), WM_PAINT, 0, 0);
    ASSERT_EQ(LivePaintObjects(), 0);
  }
  EXPECT_GE(dialog.Paints() - paintsBefore, 100);
  EXPECT_EQ(dialog.IconErases() - erasesBefore, dialog.Paints() - paintsBefore);
}

// What the screen shows of a rectangle of the client area, pixel by pixel.
std::vector<COLORREF> Pixels(HWND dialog, const RECT& rect) {
  std::vector<COLORREF> pixels;
  const WindowDc dc(dialog);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    for (LONG x = rect.left; x < rect.right; ++x) pixels.push_back(GetPixel(dc.Get(), x, y));
  }
  return pixels;
}

TEST(Decoration, PaintsOfOtherPartsLeaveItAsOnePaintDrawsIt) {
  PaintedDialog dialog;
  HWND hwnd = dialog.Handle();
  RECT around = PictureOnDialog(hwnd);
  InflateRect(&around, 2, 2);
  const std::vector<COLORREF> once = Pixels(hwnd, around);
  const RECT elsewhere{0, 0, 8, 8};
  for (int i = 0; i < 20; ++i) {
    RedrawWindow(hwnd, &elsewhere, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  const std::vector<COLORREF> after = Pixels(hwnd, around);
  int changed = 0;
  for (size_t i = 0; i < once.size(); ++i) changed += once[i] != after[i];
  EXPECT_EQ(changed, 0) << "of " << once.size() << " pixels";
}

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// Red above, blue below: the icon's way up shows.
std::string RedOverBluePng(int side) {
  return PngOf(side, side, [side](int, int y) { return y < side / 2 ? kRed : kBlue; });
}

// An adaptive icon's foreground: a blue square in the middle third, transparent around it.
std::string ForegroundPng(int side) {
  return PngOf(side, side, [side](int x, int y) {
    const bool inside = x >= side / 3 && x < 2 * side / 3 && y >= side / 3 && y < 2 * side / 3;
    return inside ? kBlue : 0u;
  });
}

ApkIcon PlainIcon(std::string png) {
  ApkIcon icon;
  icon.image = {"res/mipmap-xxhdpi-v4/ic_launcher.png", std::move(png)};
  return icon;
}

ApkIcon AdaptiveIcon(std::string foreground, std::optional<std::uint32_t> colour, std::string background = {}) {
  ApkIcon icon;
  icon.adaptive = true;
  icon.foreground = {"res/drawable-xxhdpi/fg.png", std::move(foreground)};
  if (!background.empty()) icon.background = {"res/drawable-xxhdpi/bg.png", std::move(background)};
  icon.backgroundColour = colour;
  return icon;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (const int shift : {0, 8, 16, 24}) {
    const int difference = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (difference > 40 || difference < -40) return false;
  }
  return true;
}

bool Near(COLORREF pixel, std::uint32_t argb) {
  return Near(0xFF000000u | GetRValue(pixel) << 16 | GetGValue(pixel) << 8 | GetBValue(pixel), argb);
}

std::uint32_t PixelOf(const GdipImage& image, int x, int y) {
  Gdiplus::ARGB pixel = 0;
  GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image.Get()), x, y, &pixel);
  return pixel;
}

TEST(AppIcon, EachKindIsMadeIntoTheSquareAndWhatCannotBeDrawnIntoNothing) {
  struct Case {
    const char* label;
    ApkIcon icon;
    bool drawn;
    std::uint32_t top, middle, edge;  // at (16, 6), (16, 20), (4, 20): the last an adaptive icon's background
    std::uint32_t cornerAlpha;
  };
  const Case cases[] = {
      {"plain, scaled down", PlainIcon(RedOverBluePng(144)), true, kRed, kBlue, kBlue, 255},
      {"plain, scaled up", PlainIcon(RedOverBluePng(16)), true, kRed, kBlue, kBlue, 255},
      {"adaptive on its colour, masked", AdaptiveIcon(ForegroundPng(324), kRed), true, kRed, kBlue, kRed, 0},
      {"adaptive on its PNG background", AdaptiveIcon(ForegroundPng(324), std::nullopt, SolidPng(324, 324, kGreen)),
       true, kGreen, kBlue, kGreen, 0},
      {"not a PNG", PlainIcon("GIF89a not a png at all"), false, 0, 0, 0, 0},
      {"a PNG cut short", PlainIcon(RedOverBluePng(48).substr(0, 60)), false, 0, 0, 0, 0},
      {"larger than the bound", PlainIcon(PngHeaderOnly(1100, 1100) + RedOverBluePng(8).substr(33)), false, 0, 0, 0, 0},
      {"an adaptive layer that does not decode", AdaptiveIcon("\x89PNG broken", kRed), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const GdipImage image = AppIconBitmap(c.icon, 32);
    ASSERT_EQ(static_cast<bool>(image), c.drawn) << c.label;
    if (!c.drawn) continue;
    UINT width = 0, height = 0;
    GdipGetImageWidth(image.Get(), &width);
    GdipGetImageHeight(image.Get(), &height);
    EXPECT_EQ(width, 32u) << c.label;
    EXPECT_EQ(height, 32u) << c.label;
    EXPECT_TRUE(Near(PixelOf(image, 16, 6), c.top)) << c.label << std::hex << " " << PixelOf(image, 16, 6);
    EXPECT_TRUE(Near(PixelOf(image, 16, 20), c.middle)) << c.label << std::hex << " " << PixelOf(image, 16, 20);
    EXPECT_TRUE(Near(PixelOf(image, 4, 20), c.edge)) << c.label << std::hex << " " << PixelOf(image, 4, 20);
    EXPECT_EQ(PixelOf(image, 0, 0) >> 24, c.cornerAlpha) << c.label;
  }
  EXPECT_EQ(LivePaintObjects(), 0);
}

RECT ToRect(PixelRect rect) { return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}; }

int PixelsWhere(HWND dialog, const RECT& rect, bool (*test)(COLORREF)) {
  int count = 0;
  for (const COLORREF pixel : Pixels(dialog, rect)) count += test(pixel);
  return count;
}

bool IsRobotGreen(COLORREF pixel) {
  return GetGValue(pixel) > GetRValue(pixel) + 60 && GetGValue(pixel) > GetBValue(pixel) + 60;
}
bool IsDark(COLORREF pixel) { return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 200; }

TEST(Decoration, TheAppsIconAndLabelStandInTheRobotsPlaceClearOfEveryControl) {
  PaintedDialog dialog;
  HWND hwnd = dialog.Handle();
  const PixelPoint anchor = Anchor(hwnd);
  const RECT icon = ToRect(AppIconRect(anchor)), label = ToRect(AppLabelRect(anchor)), area = ToRect(DecorationArea(anchor));
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_TRUE(Inside(area, client));
  EXPECT_TRUE(Inside(icon, area));
  EXPECT_TRUE(Inside(label, area));
  EXPECT_TRUE(Inside(PictureOnDialog(hwnd), area));
  EXPECT_TRUE(Inside(CaptionOnDialog(hwnd), area));
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) EXPECT_FALSE(Overlap(area, ClientRectOf(child, hwnd))) << "control " << GetDlgCtrlID(child);
  }
  const RECT robot = PictureOnDialog(hwnd);
  ASSERT_GT(PixelsWhere(hwnd, robot, IsRobotGreen), 50);

  dialog.ShowApp({AppIconBitmap(PlainIcon(RedOverBluePng(144)), kAppIconSide), L"Weather"});
  const RECT top{icon.left + 2, icon.top + 2, icon.right - 2, icon.top + kAppIconSide / 2 - 2};
  const RECT bottom{top.left, top.top + kAppIconSide / 2, top.right, top.bottom + kAppIconSide / 2};
  const auto all = [](const RECT& r) { return static_cast<int>((r.right - r.left) * (r.bottom - r.top)); };
  EXPECT_EQ(PixelsWhere(hwnd, top, [](COLORREF p) { return Near(p, kRed); }), all(top));
  EXPECT_EQ(PixelsWhere(hwnd, bottom, [](COLORREF p) { return Near(p, kBlue); }), all(bottom));
  EXPECT_GT(PixelsWhere(hwnd, label, IsDark), 20);
  EXPECT_EQ(PixelsWhere(hwnd, robot, IsRobotGreen), 0);
  for (int i = 0; i < 100; ++i) dialog.Paint();
  EXPECT_EQ(LivePaintObjects(), 1);  // the icon's bitmap, made once

  dialog.ShowApp({});  // what the view keeps for an icon that cannot be drawn
  EXPECT_GT(PixelsWhere(hwnd, robot, IsRobotGreen), 50);
  EXPECT_EQ(PixelsWhere(hwnd, icon, [](COLORREF p) { return Near(p, kRed); }), 0);
  EXPECT_EQ(LivePaintObjects(), 0);
}

TEST(DialogLabels, TheAddressLabelShowsTheAddressAndTheVersionWhole) {
  PaintedDialog dialog;
  HWND hwnd = dialog.Handle();
  HWND label = nullptr;
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[64] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string_view(text).ends_with("v1.0")) label = child;
  }
  ASSERT_TRUE(label);
  char text[64] = {};
  GetWindowTextA(label, text, sizeof text);
  RECT box{};
  GetClientRect(label, &box);
  const RECT space = box;
  const WindowDc dc(label);
  HGDIOBJ old = SelectObject(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
  DrawTextA(dc.Get(), text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc.Get(), old);
  EXPECT_LE(box.right, space.right) << "a word is wider than the label";
  EXPECT_LE(box.bottom, space.bottom) << "the text wraps into more lines than the label holds";
}

}  // namespace
}  // namespace droplet::test
