#pragma once
// Dialog units to pixels, computed from the dialog's font as Windows computes them, so that the
// window keeps the proportions of the dialog template.
#include <QRect>

class QFontMetrics;

namespace droplet {

struct DialogBaseUnits {
  int x = 0;  // the font's average character width, in pixels
  int y = 0;  // the font's height, in pixels
};

// a * b / c, rounded half away from zero (MulDiv).
int MulDiv(int a, int b, int c);

// Windows' average character width: the width of "A".."Z" "a".."z" over 52, rounded its own way
// ((width / 26 + 1) / 2).
int AverageCharWidth(int alphabetWidth);

DialogBaseUnits BaseUnitsOf(const QFontMetrics& metrics);

// Position and size are converted separately, as a dialog template's controls are.
QRect ToPixels(const QRect& dialogUnits, DialogBaseUnits units);

}  // namespace droplet
