#pragma once
// The dialog's decoration: the robot picture at its physical size and, over it, the caption
// "安装器", placed from the anchor point as the Windows dialog places them; after an inspection the
// app's icon and label in their place.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "apk/apk_facts.h"
#include "ui/dialog_texts.h"

class QPainter;

namespace droplet {

inline constexpr int kCaptionPoints = 11;

// The picture's and the caption's top-left corners (ui/decoration_layout.h, shared with Windows).
QPoint PictureCorner(QPoint anchor);
QPoint CaptionCorner(QPoint anchor);

// The caption's font: "微软雅黑" where it is installed, as on Windows; otherwise the first installed
// of the Simplified Chinese sans-serif families that Linux systems carry in its place; nothing when
// none is installed (no caption then).
std::optional<QString> CaptionFontFamily(const QStringList& installedFamilies);

// The size that draws the image at its physical size on a surface of the given resolution: an image
// without a stored resolution keeps its pixel size.
QSizeF PhysicalSize(const QImage& image, double surfaceDpiX, double surfaceDpiY);

// The app's icon as the decoration paints it, `side` pixels square: a plain icon scaled to fit, an
// adaptive one's layers (its background colour below them) cut to the launcher's mask. Null when a
// PNG it needs is refused (IsDrawableIconPng) or does not decode.
QImage AppIconImage(const ApkIcon& icon, int side);

// The label in at most two lines of `width`, the second shortened with "…" where the rest is wider.
QStringList LabelLines(const QString& label, const QFont& font, int width);

struct Decoration {
  QImage picture;                     // may be null: then only the caption is drawn
  std::optional<QString> fontFamily;  // nothing: no caption
  QImage appIcon;                     // null: the robot and the caption, else the app's icon and label
  QString appLabel;
  QFont labelFont;  // the dialog's
};

void PaintDecoration(QPainter& painter, const Decoration& decoration, QPoint anchor);

}  // namespace droplet
