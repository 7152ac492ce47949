/*
 * Paints a decoration at an anchor point: the app's icon and label when there is an icon,
 * otherwise the picture and the caption, each if it is present. AppIconImage makes a square icon
 * from PNG data and answers any failure with a null image, the same state that PaintDecoration
 * tests to choose what to draw. Positions come from the shared layout functions, which the corner
 * helpers convert to Qt's types.
 */
#include "ui/qt/decoration_qt.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>

#include "ui/decoration_layout.h"
#include "ui/icon_png.h"

namespace droplet {
namespace {

constexpr double kMetresPerInch = 0.0254;

// Windows' own name for the family first; the rest are the same kind of face (a Hei sans-serif
// for Simplified Chinese) as Debian and most desktops install them.
const char* const kCaptionFamilies[] = {
    "微软雅黑", "Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC",
    "Noto Sans SC", "Droid Sans Fallback",
};

double ImageDpi(int dotsPerMetre) { return dotsPerMetre * kMetresPerInch; }

QPoint ToQPoint(PixelPoint point) { return QPoint(point.x, point.y); }

QRect ToQRect(PixelRect rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

// A null image for a PNG that is refused or does not decode.
QImage Decoded(const std::string& png) {
  // Must come before the decoder, which allocates by the size in the header. The limit on bytes
  // also makes the cast to int below lossless.
  if (!IsDrawableIconPng(png)) return {};
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG")) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Transparent(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, which would show wherever nothing is drawn.
  image.fill(Qt::transparent);
  return image;
}

// Scaled down by averaging (crisper than the painter's filtering), centred on `side` square.
QImage Fitted(const QImage& image, int side) {
  QImage canvas = Transparent(side);
  // The shape is kept and the rest stays transparent: 200 × 100 in a side of 48 becomes 48 × 24,
  // drawn 12 down.
  const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
  return canvas;
}

QImage Adaptive(const ApkIcon& icon, int side) {
  const QImage foreground = Decoded(icon.foreground.png), background = Decoded(icon.background.png);
  // A layer with no path is simply absent, but one that has a path and no usable image refuses the
  // whole icon, so that it is not shown with a part missing.
  if ((!icon.foreground.path.empty() && foreground.isNull()) || (!icon.background.path.empty() && background.isNull())) {
    return {};
  }
  // The layers at the size whose middle part fills the square.
  const int layerSide = qRound(side / kAdaptiveShownPart);
  // Negative when the layers are larger than the square, so they stick out equally on opposite
  // sides and the canvas cuts them. With a shown part of 2/3, a side of 48 gives layers of 72 at
  // -12.
  const int offset = (side - layerSide) / 2;
  QImage canvas = Transparent(side);
  {
    // The block ends this painter before another opens on the same canvas; an image takes one
    // active painter at a time.
    QPainter painter(&canvas);
    if (icon.backgroundColour) painter.fillRect(canvas.rect(), QColor::fromRgba(*icon.backgroundColour));
    // Order matters: the background covers the colour, and the foreground covers both.
    for (const QImage* layer : {&background, &foreground}) {
      if (!layer->isNull()) painter.drawImage(offset, offset, Fitted(*layer, layerSide));
    }
  }
  QImage mask = Transparent(side);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, side, side), side * kIconMaskCornerPart, side * kIconMaskCornerPart);
    painter.fillPath(shape, Qt::black);
  }
  QPainter painter(&canvas);
  // Multiplies the canvas's opacity by the mask's, so corners vanish and the antialiased edge
  // stays smooth. Only the mask's alpha counts, not its black.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, mask);
  return canvas;
}

}  // namespace

QPoint PictureCorner(QPoint anchor) { return ToQPoint(PictureOrigin({anchor.x(), anchor.y()})); }

QPoint CaptionCorner(QPoint anchor) { return ToQPoint(CaptionOrigin({anchor.x(), anchor.y()})); }

// The order of preference decides, not the order of installation. The installed spelling is
// returned, since the match ignores case.
std::optional<QString> CaptionFontFamily(const QStringList& installedFamilies) {
  for (const char* family : kCaptionFamilies) {
    const QString name = QString::fromUtf8(family);
    for (const QString& installed : installedFamilies) {
      if (installed.compare(name, Qt::CaseInsensitive) == 0) return installed;
    }
  }
  return std::nullopt;
}

QSizeF PhysicalSize(const QImage& image, double surfaceDpiX, double surfaceDpiY) {
  const double dpiX = ImageDpi(image.dotsPerMeterX());
  const double dpiY = ImageDpi(image.dotsPerMeterY());
  // An image without a resolution is drawn one pixel to one. Otherwise 300 pixels at 300 dpi take
  // about 96 on a surface of 96 dpi.
  if (dpiX <= 0 || dpiY <= 0) return QSizeF(image.size());
  return QSizeF(image.width() * surfaceDpiX / dpiX, image.height() * surfaceDpiY / dpiY);
}

QImage AppIconImage(const ApkIcon& icon, int side) {
  if (side <= 0) return {};
  // An adaptive icon whose layers fail gives a null image; `icon.image` is not tried in its place.
  if (icon.adaptive) return Adaptive(icon, side);
  const QImage image = Decoded(icon.image.png);
  return image.isNull() ? QImage() : Fitted(image, side);
}

// Gives one or two lines. Only the first break is laid out; everything after it becomes the second
// line, shortened with an ellipsis if too wide.
QStringList LabelLines(const QString& label, const QFont& font, int width) {
  QTextLayout layout(label, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  // Stands when the layout yields no line, so the label is then kept whole.
  int taken = label.size();
  if (first.isValid()) {
    first.setLineWidth(width);
    taken = first.textLength();
  }
  layout.endLayout();
  QStringList lines{label.left(taken).trimmed()};
  const QString rest = label.mid(taken).trimmed();
  if (!rest.isEmpty()) lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
  return lines;
}

namespace {

void PaintApp(QPainter& painter, const Decoration& decoration, QPoint anchor) {
  const PixelPoint at{anchor.x(), anchor.y()};
  painter.drawImage(QRectF(ToQRect(AppIconRect(at))), decoration.appIcon);
  const QRect box = ToQRect(AppLabelRect(at));
  const QStringList lines = LabelLines(decoration.appLabel, decoration.labelFont, box.width());
  // The same font that LabelLines measured with, or the lines would not fit the box. Two lines of
  // 15 in a box of 48 start 9 below its top.
  const QFontMetrics metrics(decoration.labelFont);
  painter.setFont(decoration.labelFont);
  painter.setPen(Qt::black);
  // The lines centred on the icon's height.
  int y = box.top() + (box.height() - static_cast<int>(lines.size()) * metrics.height()) / 2;
  for (const QString& line : lines) {
    painter.drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += metrics.height();
  }
}

}  // namespace

void PaintDecoration(QPainter& painter, const Decoration& decoration, QPoint anchor) {
  // Font, pen and hints change below, so each way out must restore the caller's painter.
  painter.save();
  if (!decoration.appIcon.isNull()) {
    PaintApp(painter, decoration, anchor);
    painter.restore();
    return;
  }
  if (!decoration.picture.isNull()) {
    // The device's own resolution keeps the picture's physical size alike on screen and on paper.
    const QPaintDevice* device = painter.device();
    const QSizeF size = PhysicalSize(decoration.picture, device->logicalDpiX(), device->logicalDpiY());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(PictureCorner(anchor), size), decoration.picture);
  }
  if (decoration.fontFamily) {
    QFont font(*decoration.fontFamily);
    font.setPointSize(kCaptionPoints);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A layout box of no size: the text starts at the point and is neither wrapped nor clipped.
    painter.drawText(QRectF(CaptionCorner(anchor), QSizeF(0, 0)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromUtf8(kDecorationCaption));
  }
  painter.restore();
}

}  // namespace droplet
