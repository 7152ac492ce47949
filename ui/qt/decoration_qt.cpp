#include "ui/qt/decoration_qt.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "ui/decoration_layout.h"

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

}  // namespace

QPoint PictureCorner(QPoint anchor) { return ToQPoint(PictureOrigin({anchor.x(), anchor.y()})); }

QPoint CaptionCorner(QPoint anchor) { return ToQPoint(CaptionOrigin({anchor.x(), anchor.y()})); }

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
  if (dpiX <= 0 || dpiY <= 0) return QSizeF(image.size());
  return QSizeF(image.width() * surfaceDpiX / dpiX, image.height() * surfaceDpiY / dpiY);
}

void PaintDecoration(QPainter& painter, const Decoration& decoration, QPoint anchor) {
  painter.save();
  if (!decoration.picture.isNull()) {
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
