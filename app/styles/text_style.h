#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "app_export.h"

namespace tarvano::styles {

// A text style as the screens use it: family, size in logical pixels,
// weight (100..900) and colour. font() adds the Noto fallbacks, so every
// script the app shows has glyphs whatever the family.
struct APP_EXPORT TextStyle {
  QString family;
  int size = 14;
  int weight = 400;
  QColor color;
  // Line height as a multiple of the size; 0 keeps the font's own.
  double height = 0;

  QFont font() const;

  TextStyle withColor(const QColor& c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
  }
  TextStyle withWeight(int w) const {
    TextStyle s = *this;
    s.weight = w;
    return s;
  }
  TextStyle withSize(int px) const {
    TextStyle s = *this;
    s.size = px;
    return s;
  }
  TextStyle withHeight(double h) const {
    TextStyle s = *this;
    s.height = h;
    return s;
  }
  bool operator==(const TextStyle&) const = default;
};

}  // namespace tarvano::styles
