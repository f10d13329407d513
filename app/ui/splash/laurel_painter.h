#pragma once

#include <QColor>
#include <QRectF>

#include "app_export.h"

class QPainter;

namespace tarvano::splash::detail {

// One laurel branch in gold, drawn in a logical box of 71 by 126 scaled to
// the box it is given: a curved stem and twelve pairs of leaves that shrink
// towards the tip.
class APP_EXPORT LaurelPainter {
 public:
  static constexpr double kBoxWidth = 71;
  static constexpr double kBoxHeight = 126;
  static constexpr double kAspectRatio = kBoxWidth / kBoxHeight;  // 0.5634920634920635

  explicit LaurelPainter(QColor color) : color_(color) {}

  // Paints into `box` (its height sets the scale); `mirrored` flips it left
  // to right, for the branch on the right of a badge.
  void paint(QPainter& painter, const QRectF& box, bool mirrored = false) const;
  // Only a different colour needs a repaint.
  bool shouldRepaint(const LaurelPainter& previous) const { return previous.color_ != color_; }
  const QColor& color() const { return color_; }

 private:
  QColor color_;
};

}  // namespace tarvano::splash::detail
