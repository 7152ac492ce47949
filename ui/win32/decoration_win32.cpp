#include "ui/win32/decoration_win32.h"

#include <optional>
#include <string>

#include "res/resource.h"
#include "tools/wide_text_win32.h"
#include "ui/dialog_texts.h"
#include "ui/decoration_layout.h"
#include "ui/win32/paint_objects_win32.h"
#include "ui/win32/png_resource_win32.h"

namespace droplet {
namespace {

using namespace Gdiplus::DllExports;

constexpr wchar_t kCaptionFont[] = L"微软雅黑";  // where it is not installed, no caption is drawn
constexpr Gdiplus::REAL kCaptionPoints = 11;
constexpr Gdiplus::ARGB kCaptionColour = 0xFF000000;

void PaintMinimised(HWND dialog, HICON icon) {
  PaintScope paint(dialog);
  SendMessageA(dialog, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Dc()), 0);
  RECT client{};
  GetClientRect(dialog, &client);
  const PixelPoint at = CentredIconOrigin(client.right - client.left, client.bottom - client.top,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  DrawIcon(paint.Dc(), at.x, at.y, icon);
}

// The top-left corner of the anchor control, in the dialog's client coordinates.
std::optional<PixelPoint> FindAnchor(HWND dialog) {
  HWND control = GetDlgItem(dialog, IDC_ANCHOR);
  if (!control) return std::nullopt;
  RECT rect{};
  GetWindowRect(control, &rect);
  POINT corner{rect.left, rect.top};
  MapWindowPoints(HWND_DESKTOP, dialog, &corner, 1);
  return PixelPoint{corner.x, corner.y};
}

RECT ToRect(PixelRect rect) { return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}; }

// The label in the dialog's font, in at most two lines, centred on the icon's height.
void PaintLabel(HWND dialog, HDC dc, const std::wstring& label, PixelPoint anchor) {
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX;
  RECT box = ToRect(AppLabelRect(anchor));
  RECT needed = box;
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &needed, format | DT_CALCRECT);
  const int spare = (box.bottom - box.top) - (needed.bottom - needed.top);
  if (spare > 0) box.top += spare / 2;
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &box, format);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  SelectObject(dc, previous);
}

// Every call that fails just leaves its part out.
void PaintDecoration(HWND dialog, HDC dc, const AppDecoration& app) {
  const std::optional<PixelPoint> found = FindAnchor(dialog);
  if (!found) return;
  const PixelPoint anchor = *found;

  if (app.icon) {
    {
      Gdiplus::GpGraphics* rawGraphics = nullptr;
      GdipCreateFromHDC(dc, &rawGraphics);
      const GdipGraphics graphics(rawGraphics);
      const PixelRect at = AppIconRect(anchor);
      if (graphics) GdipDrawImageRectI(graphics.Get(), app.icon.Get(), at.x, at.y, at.width, at.height);
    }  // GDI+ is done with the device context before GDI draws the label
    PaintLabel(dialog, dc, app.label, anchor);
    return;
  }

  Gdiplus::GpGraphics* rawGraphics = nullptr;
  GdipCreateFromHDC(dc, &rawGraphics);
  GdipGraphics graphics(rawGraphics);
  if (!graphics) return;  // no device context, or GDI+ not started

  const auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  if (GdipImage image = LoadPngResource(module)) {
    const PixelPoint at = PictureOrigin(anchor);
    GdipDrawImageI(graphics.Get(), image.Get(), at.x, at.y);  // at its physical size
  }

  Gdiplus::GpFontFamily* rawFamily = nullptr;
  GdipCreateFontFamilyFromName(kCaptionFont, nullptr, &rawFamily);
  GdipFontFamily family(rawFamily);
  if (!family) return;
  Gdiplus::GpFont* rawFont = nullptr;
  GdipCreateFont(family.Get(), kCaptionPoints, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint, &rawFont);
  GdipFont font(rawFont);
  Gdiplus::GpSolidFill* rawBrush = nullptr;
  GdipCreateSolidFill(kCaptionColour, &rawBrush);
  GdipSolidBrush brush(rawBrush);
  if (!font || !brush) return;

  const PixelPoint at = CaptionOrigin(anchor);
  // An empty layout rectangle: the text is neither wrapped nor clipped.
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(at.x), static_cast<Gdiplus::REAL>(at.y), 0, 0);
  const std::wstring caption = WideFromAnsi(kDecorationCaption);
  GdipDrawString(graphics.Get(), caption.c_str(), static_cast<INT>(caption.size()), font.Get(), &layout, nullptr,
                 brush.Get());
}

}  // namespace

void PaintDialog(HWND dialog, HICON icon, const AppDecoration& app) {
  if (IsIconic(dialog)) {
    PaintMinimised(dialog, icon);
    return;
  }
  // The dialog's own painting is the erasing of its background that BeginPaint asks for. The
  // decoration goes on the same device context: clipped to what this paint erased, it is never
  // drawn over itself, which darkened its soft edges with every paint of another part.
  PaintScope paint(dialog);
  PaintDecoration(dialog, paint.Dc(), app);
}

}  // namespace droplet
