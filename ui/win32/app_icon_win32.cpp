/*
 * Renders an app icon into a new square bitmap with GDI+. A plain icon is decoded and drawn fitted
 * onto a transparent canvas. An adaptive one is first composed, colour then background then
 * foreground, on an intermediate bitmap, which then serves as a texture to fill a rounded square.
 * Failures travel as empty wrappers, so a caller tests the result once and never gets a half-drawn
 * icon.
 */
#include "ui/win32/app_icon_win32.h"

#include <algorithm>
#include <cmath>

#include "ui/decoration_layout.h"
#include "ui/icon_png.h"
#include "ui/win32/png_resource_win32.h"

namespace droplet {
namespace {

using namespace Gdiplus::DllExports;

GdipImage Decoded(const ApkImage& image) {
  // The check comes before decoding, so refused bytes never reach GDI+.
  if (!IsDrawableIconPng(image.png)) return {};
  return DecodeImageBytes(image.png.data(), image.png.size());
}

GdipImage NewBitmap(int side) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  // With no pixel buffer passed in, GDI+ allocates its own. On failure `bitmap` stays null, and
  // SmoothGraphicsOn turns the empty image into an empty graphics.
  GdipCreateBitmapFromScan0(side, side, 0, PixelFormat32bppPARGB, nullptr, &bitmap);
  return GdipImage(bitmap);
}

// A graphics on `image` that scales smoothly and draws soft edges.
GdipGraphics SmoothGraphicsOn(const GdipImage& image) {
  Gdiplus::GpGraphics* graphics = nullptr;
  if (!image || GdipGetImageGraphicsContext(image.Get(), &graphics) != Gdiplus::Ok) return {};
  GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
  GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality);
  GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
  GdipSetCompositingQuality(graphics, Gdiplus::CompositingQualityHighQuality);
  return GdipGraphics(graphics);
}

// Draws `image` fitted into the square at (x, y) of `side`, its shape kept; false when it cannot.
bool DrawFitted(const GdipGraphics& graphics, const GdipImage& image, int x, int y, int side) {
  UINT width = 0, height = 0;
  if (GdipGetImageWidth(image.Get(), &width) != Gdiplus::Ok || GdipGetImageHeight(image.Get(), &height) != Gdiplus::Ok ||
      width == 0 || height == 0) {
    return false;
  }
  // The longer edge decides the scale. A 200 by 100 image in a side of 50 gets 0.25, is drawn 50
  // by 25 and starts 12 pixels down, as 25 / 2 is cut to 12.
  const double scale = static_cast<double>(side) / std::max(width, height);
  const int drawnWidth = static_cast<int>(std::lround(width * scale)), drawnHeight = static_cast<int>(std::lround(height * scale));
  return GdipDrawImageRectI(graphics.Get(), image.Get(), x + (side - drawnWidth) / 2, y + (side - drawnHeight) / 2,
                            drawnWidth, drawnHeight) == Gdiplus::Ok;
}

GdipImage Plain(const ApkIcon& icon, int side) {
  const GdipImage image = Decoded(icon.image);
  if (!image) return {};
  GdipImage canvas = NewBitmap(side);
  {
    const GdipGraphics graphics = SmoothGraphicsOn(canvas);
    if (!graphics || !DrawFitted(graphics, image, 0, 0, side)) return {};
  }
  return canvas;
}

// The square with rounded corners that a launcher cuts an adaptive icon to.
GdipPath MaskShape(int side) {
  Gdiplus::GpPath* raw = nullptr;
  GdipCreatePath(Gdiplus::FillModeAlternate, &raw);
  GdipPath path(raw);
  if (!path) return {};
  const auto s = static_cast<Gdiplus::REAL>(side);
  // An arc is given by the box around its full ellipse, so this is the corner's diameter, twice
  // its radius.
  const auto d = static_cast<Gdiplus::REAL>(2 * side * kIconMaskCornerPart);
  // The arcs run clockwise from the left edge; GDI+ joins each to the next with a straight line,
  // which makes the sides.
  GdipAddPathArc(path.Get(), 0, 0, d, d, 180, 90);
  GdipAddPathArc(path.Get(), s - d, 0, d, d, 270, 90);
  GdipAddPathArc(path.Get(), s - d, s - d, d, d, 0, 90);
  GdipAddPathArc(path.Get(), 0, s - d, d, d, 90, 90);
  GdipClosePathFigure(path.Get());
  return path;
}

GdipImage Adaptive(const ApkIcon& icon, int side) {
  const GdipImage foreground = Decoded(icon.foreground), background = Decoded(icon.background);
  // A layer without a path is simply absent; one that has a path but no decoded image makes the
  // whole icon fail.
  if ((!icon.foreground.path.empty() && !foreground) || (!icon.background.path.empty() && !background)) return {};
  // The layers at the size whose middle part fills the square.
  const int layerSide = static_cast<int>(std::lround(side / kAdaptiveShownPart));
  // Negative when the layers are larger than the square, so their margins fall outside the bitmap
  // evenly on both sides.
  const int offset = (side - layerSide) / 2;
  GdipImage layers = NewBitmap(side);
  {
    // The block ends this graphics before the bitmap is made into a texture.
    const GdipGraphics graphics = SmoothGraphicsOn(layers);
    if (!graphics) return {};
    if (icon.backgroundColour) GdipGraphicsClear(graphics.Get(), *icon.backgroundColour);
    for (const GdipImage* layer : {&background, &foreground}) {
      if (*layer && !DrawFitted(graphics, *layer, offset, offset, layerSide)) return {};
    }
  }
  // The layers filled into the mask's shape: soft edges, where a clip would cut them hard.
  Gdiplus::GpTexture* rawBrush = nullptr;
  GdipCreateTexture(layers.Get(), Gdiplus::WrapModeClamp, &rawBrush);
  const GdipTextureBrush brush(rawBrush);
  const GdipPath shape = MaskShape(side);
  GdipImage canvas = NewBitmap(side);
  {
    const GdipGraphics graphics = SmoothGraphicsOn(canvas);
    // Texture and path both start at (0, 0), so each layer pixel lands on the same canvas pixel;
    // outside the shape the canvas stays transparent.
    if (!graphics || !brush || !shape || GdipFillPath(graphics.Get(), brush.Get(), shape.Get()) != Gdiplus::Ok) return {};
  }
  return canvas;
}

}  // namespace

GdipImage AppIconBitmap(const ApkIcon& icon, int side) {
  if (side <= 0) return {};
  return icon.adaptive ? Adaptive(icon, side) : Plain(icon, side);
}

}  // namespace droplet
