#pragma once

#include <QColor>
#include <QRgb>

#include <array>
#include <string_view>

#include "app_export.h"

namespace tarvano::styles {

enum class Brightness { light, dark };

// One named colour with its light and dark value (ARGB, alpha first).
struct ColorPair {
  std::string_view name;
  QRgb light;
  QRgb dark;
};

// The application's palette: every named colour exists in a light and a dark
// value, picked at each access by the process-wide brightness. The shells
// copy the brightness of the theme in force into it on every build (so does
// Styles::apply); a view picks up a change on its next paint.
class APP_EXPORT AppColors {
 public:
  static Brightness brightness();
  static void setBrightness(Brightness brightness);
  static bool isDark() { return brightness() == Brightness::dark; }
  // The dark value when isDark(), else the light one; for a screen's own pairs.
  static QColor pick(QRgb light, QRgb dark);

  // The brand colours as text and lines read on the theme's grounds; as
  // the ground of white text they are the two fills below.
  static QColor brand();
  static QColor brandStrong();
  static QColor brandFill();
  static QColor brandStrongFill();
  static QColor background();
  static QColor surface();
  static QColor surfaceAlt();
  static QColor card();
  static QColor cardBorder();
  static QColor panel();
  static QColor headerBand();
  static QColor offWhite();
  static QColor textPrimary();
  static QColor black() { return textPrimary(); }
  static QColor textSecondary();
  static QColor textMuted();
  static QColor caption() { return textMuted(); }
  static QColor greyStrong();
  static QColor greyMedium();
  static QColor divider();
  static QColor shadowColor();
  static QColor scrim();
  static QColor gold();
  static QColor goldText();
  static QColor accent1();
  static QColor accent2();
  static QColor successGreen();

  // The whole table, in the order above (without the two second names).
  static const std::array<ColorPair, 23>& pairs();

  // The contrast ratio of two opaque colours (1 to 21), as WCAG 2 counts it.
  static double contrast(const QColor& a, const QColor& b);
  // The text colour as it is where it reads well enough on the background
  // (4.5:1, small text); else the same hue moved towards black on a light
  // background, towards white on a dark one, just far enough.
  static QColor readableOn(const QColor& text, const QColor& background, double ratio = 4.5);
  // What is seen where a colour with its alpha lies over an opaque ground.
  static QColor over(const QColor& top, const QColor& ground);
  // A fill as it is where the text on it reads (4.5:1); else moved away
  // from the text's lightness just far enough.
  static QColor fillUnder(const QColor& fill, const QColor& text = QColor(0xFF, 0xFF, 0xFF));
};

}  // namespace tarvano::styles
