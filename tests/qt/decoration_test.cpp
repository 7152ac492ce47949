// The dialog's decoration: the caption's font, the picture at its physical size, and where both
// show in the window; the inspected app's icon and label in their place.
#include <QBuffer>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtTest>

#include "ui/decoration_layout.h"
#include "ui/qt/decoration_qt.h"
#include "message_boxes.h"
#include "ui/qt/droplet_window.h"

using namespace droplet;

// Checks the decoration on two levels: painted alone on transparent canvases, and inside a real
// DropletWindow. The helpers build pictures and PNG bytes of known colours and count matching
// pixels, so that small differences in scaling and fonts do not matter. Qt Test runs a slot named
// with _data first and then its partner once per row; the metatype lets ApkIcon be a column there.
// Tests that grab the window wait until it is exposed and take their coordinates from its
// Anchor().
Q_DECLARE_METATYPE(droplet::ApkIcon)

namespace {

// QRect's right() and bottom() are the last pixels inside it, hence the <= in both loops. The
// alpha test is needed because transparent black is dark as well: without it an empty canvas would
// count as text.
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

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Red above, blue below: the icon's way up shows.
std::string RedOverBluePng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  // The temporary painter ends with this statement, so the image is finished before it is encoded.
  // Scaled to 32 pixels, the red fills rows 0 to 15 and the blue rows 16 to 31.
  QPainter(&image).fillRect(0, 0, side, side / 2, Qt::red);
  return PngBytes(image);
}

// An adaptive icon's foreground: a blue square in the middle third, transparent around it.
std::string ForegroundPng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter(&image).fillRect(side / 3, side / 3, side / 3, side / 3, Qt::blue);
  return PngBytes(image);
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

// Allows a difference of up to 39 in each channel, for colours blended by scaling or smoothing.
// Alpha counts too, so a transparent pixel does not pass for an opaque one.
bool Near(const QColor& a, QColor b) {
  return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40 &&
         qAbs(a.alpha() - b.alpha()) < 40;
}

int PixelsLike(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += Near(image.pixelColor(x, y), colour);
  }
  return count;
}

QRect ToQRect(PixelRect rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

// The robot's green where the dialog shows its figure.
int RobotGreen(const QImage& shot, QPoint anchor) {
  // With the tolerance of Near this accepts red 37 to 115, green 136 to 214 and blue 41 to 119,
  // which neither the pure red nor the pure blue of the test icons meets. A count of 0 therefore
  // means that the robot is gone from this patch.
  return PixelsLike(shot, QRect(PictureCorner(anchor) + QPoint(0, 20), QSize(30, 40)), QColor(0x4C, 0xAF, 0x50));
}

}  // namespace

class DecorationTest : public QObject {
  Q_OBJECT

 private slots:
  // The order of the installed list must not decide: in the third row the Noto face stands before
  // WenQuanYi, which still wins. The result keeps the installed spelling, as the lower-case row
  // shows.
  void captionFontFamily_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    const QString yahei = QString::fromUtf8("微软雅黑");
    QTest::newRow("Windows' family first") << QStringList{"WenQuanYi Micro Hei", yahei} << yahei;
    QTest::newRow("its English name") << QStringList{"DejaVu Sans", "Microsoft YaHei"} << "Microsoft YaHei";
    QTest::newRow("a Linux Hei face") << QStringList{"DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}
                                      << "WenQuanYi Micro Hei";
    QTest::newRow("names compare without case") << QStringList{"noto sans cjk sc"} << "noto sans cjk sc";
    QTest::newRow("no Chinese face: no caption") << QStringList{"DejaVu Sans", "Liberation Serif"} << QString();
  }

  void captionFontFamily() {
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(CaptionFontFamily(installed).value_or(QString()), expected);
  }

  void pictureIsDrawnAtItsPhysicalSize_data() {
    QTest::addColumn<int>("surfaceDpi");
    QTest::addColumn<int>("pictureDotsPerMetre");
    QTest::addColumn<int>("drawnSize");
    // 5906 dots per metre are 150 dpi, so 144 pixels are 0.96 inch. At 96 dpi (3780 per metre)
    // that is 144 * 3780 / 5906, about 92 pixels; at 144 dpi (5669) it is about 138. With 0, one
    // canvas pixel per picture pixel is expected.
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
      QPainter painter(&canvas);
      PaintDecoration(painter, Decoration{RedPicture(pictureDotsPerMetre), std::nullopt}, anchor);
    }
    const QPoint corner = PictureCorner(anchor);
    QCOMPARE(canvas.pixelColor(corner + QPoint(1, 1)), QColor(Qt::red));
    // For a drawn size of 92 the last covered pixel lies 91 from the corner. Testing 90 and 93
    // leaves a pixel of play for rounding at the edge.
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
    for (bool withFont : {true, false}) {
      QImage canvas = Canvas(96);
      {
        QPainter painter(&canvas);
        PaintDecoration(painter, Decoration{QImage(), withFont ? family : std::nullopt}, anchor);
      }
      QCOMPARE(DarkPixels(canvas, captionArea) > 20, withFont);
      // Equal counts mean that no dark pixel lies outside the caption's area. The null picture in
      // the decoration keeps the robot out of this count.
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
    // A QRect built from two points includes both, hence the + 1 and - 1 that keep the
    // neighbouring controls' own edges out of the gap.
    const QRect gap(QPoint(window.Control(IDC_DEVICES)->geometry().right() + 1,
                           window.Control(IDC_LOG)->geometry().bottom() + 1),
                    QPoint(window.Control(IDC_ASSOCIATE)->geometry().left() - 1, shot.height() - 1));
    const QPoint anchor = window.Anchor();
    // 92 is the built-in 144-pixel picture at 96 dpi. Intersecting it with the gap keeps the
    // pixels of the three controls out of the count below.
    const QRect picture = QRect(PictureCorner(anchor), QSize(92, 92)) & gap;
    QVERIFY2(picture.height() > 10 && picture.width() > 40, "the controls cover the picture");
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

  // Each kind of icon as the decoration paints it, 32 pixels square; what cannot be drawn is null.
  void appIconImage_data() {
    QTest::addColumn<ApkIcon>("icon");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QColor>("top");     // at (16, 6)
    QTest::addColumn<QColor>("middle");  // at (16, 20)
    QTest::addColumn<QColor>("edge");    // at (4, 20): an adaptive icon's background
    QTest::addColumn<int>("cornerAlpha");
    const QColor red(Qt::red), blue(Qt::blue), green(Qt::green);
    QTest::newRow("plain, scaled down") << PlainIcon(RedOverBluePng(144)) << true << red << blue << blue << 255;
    QTest::newRow("plain, scaled up") << PlainIcon(RedOverBluePng(16)) << true << red << blue << blue << 255;
    // The blue square spans 10.7 to 21.3 if the whole layer is scaled to 32 pixels, and 8 to 24 if
    // only its middle two thirds are shown. Either way (16, 20) falls on the square, while (16, 6)
    // and (4, 20) fall on the background.
    QTest::newRow("adaptive on its colour, masked") << AdaptiveIcon(ForegroundPng(324), 0xFFFF0000u) << true << red
                                                    << blue << red << 0;
    QTest::newRow("adaptive on its PNG background")
        << AdaptiveIcon(ForegroundPng(324), std::nullopt, PngBytes([] {
             QImage image(324, 324, QImage::Format_ARGB32);
             image.fill(Qt::green);
             return image;
           }()))
        << true << green << blue << green << 0;
    // In rows that expect no image the colours and the alpha only complete the row: the test
    // returns before it fetches them.
    QTest::newRow("not a PNG") << PlainIcon("GIF89a not a png at all") << false << red << red << red << 0;
    // The PNG signature and header chunk take 33 bytes and survive the cut, so the size is still
    // there although the image data is incomplete.
    QTest::newRow("a PNG cut short") << PlainIcon(RedOverBluePng(48).substr(0, 60)) << false << red << red << red << 0;
    QTest::newRow("larger than the bound") << PlainIcon(RedOverBluePng(1100)) << false << red << red << red << 0;
    QTest::newRow("an adaptive layer that does not decode") << AdaptiveIcon("\x89PNG broken", 0xFFFF0000u) << false
                                                            << red << red << red << 0;
  }

  void appIconImage() {
    QFETCH(ApkIcon, icon);
    QFETCH(bool, drawn);
    const QImage image = AppIconImage(icon, 32);
    QCOMPARE(!image.isNull(), drawn);
    if (!drawn) return;
    QCOMPARE(image.size(), QSize(32, 32));
    QFETCH(QColor, top);
    QFETCH(QColor, middle);
    QFETCH(QColor, edge);
    QFETCH(int, cornerAlpha);
    QVERIFY2(Near(image.pixelColor(16, 6), top), qPrintable(image.pixelColor(16, 6).name()));
    QVERIFY2(Near(image.pixelColor(16, 20), middle), qPrintable(image.pixelColor(16, 20).name()));
    QVERIFY2(Near(image.pixelColor(4, 20), edge), qPrintable(image.pixelColor(4, 20).name()));
    QCOMPARE(image.pixelColor(0, 0).alpha(), cornerAlpha);
  }

  void labelLines_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("one short word") << QString("Notes") << 1 << false;
    // With full-width characters of 12 pixels, four take 48 of the 56 pixels and a fifth would
    // need 60, so six wrap as four and two. The 17 of the next row need 204 pixels, more than two
    // lines hold.
    QTest::newRow("Chinese, wrapped") << QString::fromUtf8("天气预报天气") << 2 << false;
    QTest::newRow("too long for two lines") << QString::fromUtf8("一个名字很长很长很长很长很长的应用") << 2 << true;
  }

  void labelLines() {
    QFETCH(QString, label);
    QFETCH(int, lines);
    QFETCH(bool, shortened);
    QFont font;
    font.setPixelSize(12);
    const QStringList shown = LabelLines(label, font, 56);
    // Comes before the use of last(), which needs a list that is not empty.
    QCOMPARE(shown.size(), lines);
    for (const QString& line : shown) QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= 56);
    QCOMPARE(shown.last().endsWith(QChar(0x2026)), shortened);
    if (!shortened) QCOMPARE(shown.join(QString()), label);
  }

  // In the window: the app's icon where the robot stood and its label beside it, clear of every
  // control; the robot again once the path box names another file, or for an icon that cannot be
  // drawn.
  void appShowsInPlaceOfTheRobot() {
    DropletWindow window(DialogOptions{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint anchor = window.Anchor();
    const QRect icon = ToQRect(AppIconRect({anchor.x(), anchor.y()}));
    const QRect label = ToQRect(AppLabelRect({anchor.x(), anchor.y()}));
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!control->isVisible()) continue;
      QVERIFY2(!control->geometry().intersects(icon), qPrintable(control->objectName()));
      QVERIFY2(!control->geometry().intersects(label), qPrintable(control->objectName()));
    }
    QVERIFY(RobotGreen(window.grab().toImage(), anchor) > 50);

    window.SetPathText("/tmp/weather.apk");
    window.ShowApp(InspectedApp{PlainIcon(RedOverBluePng(144)), "天气预报"});
    QImage shot = window.grab().toImage();
    // The inset of 2 pixels keeps blended edges and the seam between the colours out, so that
    // every pixel has to match. An icon 48 pixels high would be checked in rows 2 to 21 for red
    // and 26 to 45 for blue.
    const QRect topHalf(icon.left() + 2, icon.top() + 2, icon.width() - 4, icon.height() / 2 - 4);
    QCOMPARE(PixelsLike(shot, topHalf, Qt::red), topHalf.width() * topHalf.height());
    QCOMPARE(PixelsLike(shot, topHalf.translated(0, icon.height() / 2), Qt::blue), topHalf.width() * topHalf.height());
    QVERIFY(DarkPixels(shot, label) > 20);
    QCOMPARE(RobotGreen(shot, anchor), 0);

    // Changes the text in the widget itself, as typing does, without another ShowApp: the new path
    // alone has to bring the robot back.
    static_cast<QPlainTextEdit*>(window.Control(IDC_APK_PATH))->setPlainText("/tmp/other.apk");
    shot = window.grab().toImage();
    QCOMPARE(PixelsLike(shot, icon, Qt::red), 0);
    QVERIFY(RobotGreen(shot, anchor) > 50);

    window.ShowApp(InspectedApp{PlainIcon("\x89PNG\r\n\x1a\n broken"), "坏图标"});
    shot = window.grab().toImage();
    QVERIFY(RobotGreen(shot, anchor) > 50);
    QCOMPARE(PixelsLike(shot, icon, Qt::red), 0);
  }

  // The uninstall question of a file whose app the window shows carries that app's icon; without
  // one it has the question mark.
  void uninstallQuestionShowsTheAppsIcon() {
    // Has to exist before the first question: its timer answers the modal box while AskUninstall
    // waits, and otherwise the call would not return. No answer is queued, so the default button
    // is clicked, which is No.
    test::MessageBoxes boxes;
    DropletWindow window(DialogOptions{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.AskUninstall("确定要卸载吗？"));
    window.SetPathText("/tmp/weather.apk");
    window.ShowApp(InspectedApp{PlainIcon(RedOverBluePng(144)), "天气预报"});
    QVERIFY(!window.AskUninstall("确定要卸载吗？"));  // No unless the user says Yes
    QCOMPARE(boxes.Shown().size(), 2);
    QCOMPARE(boxes.Shown()[0].icon, QMessageBox::Question);
    QVERIFY(boxes.Shown()[0].iconImage.isNull());
    const QImage icon = boxes.Shown()[1].iconImage;
    QVERIFY(!icon.isNull());
    QVERIFY(!boxes.Shown()[1].defaultYes);
    // A quarter and three quarters of the height are the middles of the two halves, whatever size
    // the box gives the icon.
    QVERIFY(Near(icon.pixelColor(icon.width() / 2, icon.height() / 4), Qt::red));
    QVERIFY(Near(icon.pixelColor(icon.width() / 2, icon.height() * 3 / 4), Qt::blue));
  }

  void robotPictureIsBuiltIn() {
    DropletWindow window(DialogOptions{});
    const QImage& picture = window.DecorationParts().picture;
    // The 92-pixel square looked for in the window rests on this size and resolution.
    QCOMPARE(picture.size(), QSize(144, 144));
    QCOMPARE(picture.dotsPerMeterX(), 5906);
    QCOMPARE(picture.dotsPerMeterY(), 5906);
    QVERIFY(picture.hasAlphaChannel());
  }
};

QTEST_MAIN(DecorationTest)
#include "decoration_test.moc"
