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

  static QColor brand();
  static QColor brandStrong();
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
};

}  // namespace tarvano::styles
