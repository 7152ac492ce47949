/*
 * Scales template rectangles by the font's measured size: BaseUnitsOf supplies the factors, and
 * ToPixels applies them through MulDiv.
 */
#include "ui/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <cstdint>

namespace droplet {

int MulDiv(int a, int b, int c) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Division truncates toward zero, so half the divisor is first added away from zero: 7 * 2 / 4
  // becomes 16 / 4 = 4, and -7 gives -4.
  const std::int64_t rounded = (product >= 0) == (c > 0) ? product + c / 2 : product - c / 2;
  return static_cast<int>(rounded / c);
}

int AverageCharWidth(int alphabetWidth) { return (alphabetWidth / 26 + 1) / 2; }

DialogBaseUnits BaseUnitsOf(const QFontMetrics& metrics) {
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return DialogBaseUnits{AverageCharWidth(metrics.horizontalAdvance(alphabet)), metrics.height()};
}

QRect ToPixels(const QRect& dialogUnits, DialogBaseUnits units) {
  return QRect(MulDiv(dialogUnits.x(), units.x, 4), MulDiv(dialogUnits.y(), units.y, 8),
               MulDiv(dialogUnits.width(), units.x, 4), MulDiv(dialogUnits.height(), units.y, 8));
}

}  // namespace droplet
