// The dialog's decoration: the caption's font, the picture at its physical size, and where both
// show in the window.
#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

#include "ui/qt/decoration_qt.h"
#include "ui/qt/droplet_window.h"

using namespace droplet;

namespace {

// Counts pixels that are more than half opaque and darker than lightness 100. The alpha test
// matters on a blank canvas: a transparent pixel is stored as black, so lightness alone would
// count it. QRect's bottom() and right() are the last row and column inside the area, hence the <=
// in both loops. The area must lie inside the image.
int DarkPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 128 && c.lightness() < 100) ++count;
    }
  }
  return count;
}

// A blank surface with a known resolution: 96 dpi becomes 96 / 0.0254 = 3780 dots per metre, 144
// dpi becomes 5669. It starts fully transparent, so an alpha of 0 later proves that nothing was
// painted there.
QImage Canvas(int dpi) {
  QImage canvas(400, 300, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  const int dotsPerMetre = qRound(dpi / 0.0254);
  canvas.setDotsPerMeterX(dotsPerMetre);
  canvas.setDotsPerMeterY(dotsPerMetre);
  return canvas;
}

QImage RedPicture(int dotsPerMetre) {
  QImage picture(144, 144, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  picture.setDotsPerMeterX(dotsPerMetre);
  picture.setDotsPerMeterY(dotsPerMetre);
  return picture;
}

}  // namespace

class DecorationTest : public QObject {
  Q_OBJECT

 private slots:
  void captionFontFamily_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    const QString yahei = QString::fromUtf8("微软雅黑");
    // The preferred family wins although it is listed second, so the result follows the order of
    // preference and not the order of installation.
    QTest::newRow("Windows' family first") << QStringList{"WenQuanYi Micro Hei", yahei} << yahei;
    QTest::newRow("its English name") << QStringList{"DejaVu Sans", "Microsoft YaHei"} << "Microsoft YaHei";
    QTest::newRow("a Linux Hei face") << QStringList{"DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}
                                      << "WenQuanYi Micro Hei";
    // The name comes back as it is installed, here in lower case.
    QTest::newRow("names compare without case") << QStringList{"noto sans cjk sc"} << "noto sans cjk sc";
    QTest::newRow("no Chinese face: no caption") << QStringList{"DejaVu Sans", "Liberation Serif"} << QString();
  }

  void captionFontFamily() {
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    // A missing family becomes an empty string here, which is how the last row expects "no
    // caption".
    QCOMPARE(CaptionFontFamily(installed).value_or(QString()), expected);
  }

  void pictureIsDrawnAtItsPhysicalSize_data() {
    QTest::addColumn<int>("surfaceDpi");
    QTest::addColumn<int>("pictureDotsPerMetre");
    QTest::addColumn<int>("drawnSize");
    // 144 pixels at 5906 per metre are about 24.4 mm, and on 3780 dots per metre that is 144 *
    // 3780 / 5906 = 92.2, so 92. At 144 dpi it is 144 * 5669 / 5906 = 138.2, so 138.
    QTest::newRow("150 dpi picture on 96 dpi") << 96 << 5906 << 92;
    QTest::newRow("150 dpi picture on 144 dpi") << 144 << 5906 << 138;
    QTest::newRow("no stored resolution") << 96 << 0 << 144;
  }

  void pictureIsDrawnAtItsPhysicalSize() {
    QFETCH(int, surfaceDpi);
    QFETCH(int, pictureDotsPerMetre);
    QFETCH(int, drawnSize);
    QImage canvas = Canvas(surfaceDpi);
    const QPoint anchor(100, 20);
    {
      // The inner block ends the painter before the canvas is read.
      QPainter painter(&canvas);
      PaintDecoration(painter, Decoration{RedPicture(pictureDotsPerMetre), std::nullopt}, anchor);
    }
    const QPoint corner = PictureCorner(anchor);
    QCOMPARE(canvas.pixelColor(corner + QPoint(1, 1)), QColor(Qt::red));
    // The far edge is probed with a pixel of slack on either side. For a size of 92, offset 90
    // must be red and offset 93 must be untouched, so rounding or smoothing at the edge itself
    // does not fail the test.
    QCOMPARE(canvas.pixelColor(corner + QPoint(drawnSize - 2, drawnSize - 2)), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(corner + QPoint(drawnSize + 1, drawnSize / 2)).alpha(), 0);
    QCOMPARE(canvas.pixelColor(corner + QPoint(drawnSize / 2, drawnSize + 1)).alpha(), 0);
    QCOMPARE(canvas.pixelColor(corner - QPoint(1, 1)).alpha(), 0);
  }

  void captionIsDrawnOnlyWithAChineseFont() {
    const auto family = CaptionFontFamily(QFontDatabase::families());
    if (!family) QSKIP("no Simplified Chinese font installed");
    const QPoint anchor(100, 20);
    const QRect captionArea(CaptionCorner(anchor), QSize(80, 30));
    // The run without a font is the control: it shows that the dark pixels of the first run come
    // from the caption.
    for (bool withFont : {true, false}) {
      QImage canvas = Canvas(96);
      {
        QPainter painter(&canvas);
        // An empty picture leaves the caption as the only thing to draw.
        PaintDecoration(painter, Decoration{QImage(), withFont ? family : std::nullopt}, anchor);
      }
      QCOMPARE(DarkPixels(canvas, captionArea) > 20, withFont);
      // Equal counts mean that no dark pixel lies outside the caption's area.
      QCOMPARE(DarkPixels(canvas, canvas.rect()), DarkPixels(canvas, captionArea));
    }
  }

  // The picture and the caption show where no control covers them: below the log box, between the
  // device box and the buttons.
  void decorationShowsBetweenTheControls() {
    DropletWindow window(DialogOptions{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    // The part of the window that no control covers. right() and bottom() still belong to a
    // control, so the gap begins one pixel after them.
    const QRect gap(QPoint(window.Control(IDC_DEVICES)->geometry().right() + 1,
                           window.Control(IDC_LOG)->geometry().bottom() + 1),
                    QPoint(window.Control(IDC_ASSOCIATE)->geometry().left() - 1, shot.height() - 1));
    const QPoint anchor = window.Anchor();
    const QRect picture = QRect(PictureCorner(anchor), QSize(92, 92)) & gap;
    QVERIFY2(picture.height() > 10 && picture.width() > 40, "the controls cover the picture");
    // One pixel in the gap's lower left corner stands for the background, so neither the picture
    // nor the caption may reach it.
    const QColor background = shot.pixelColor(gap.left() + 1, gap.bottom());
    int drawn = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
      for (int x = picture.left(); x <= picture.right(); ++x) drawn += shot.pixelColor(x, y) != background;
    }
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
    if (window.DecorationParts().fontFamily) {
      const QRect caption(CaptionCorner(anchor), QSize(40, 16));
      QVERIFY2(gap.contains(caption), "the caption is cut off");
      QVERIFY(DarkPixels(shot, caption) > 10);
    }
  }

  void robotPictureIsBuiltIn() {
    DropletWindow window(DialogOptions{});
    const QImage& picture = window.DecorationParts().picture;
    QCOMPARE(picture.size(), QSize(144, 144));
    // 150 dpi is 150 / 0.0254 = 5905.5, stored as 5906, the value that the size test uses.
    QCOMPARE(picture.dotsPerMeterX(), 5906);
    QCOMPARE(picture.dotsPerMeterY(), 5906);
    QVERIFY(picture.hasAlphaChannel());
  }
};

QTEST_MAIN(DecorationTest)
#include "decoration_test.moc"
