#pragma once

#include <QWidget>

#include "app_export.h"
#include "common_widgets/charts/chart_paint_support.h"

class QPainter;

namespace tarvano::charts {

// The legend of the strength marks shown under charts: a "legend" heading
// and one entry each for the exalted, debilitated and combust marks.
class APP_EXPORT KundaliIndexWidget : public QWidget {
 public:
  explicit KundaliIndexWidget(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The same drawing at the rectangle's top left, for pages and images;
  // `context` picks the text styles' family (may be null).
  static void paint(QPainter& painter, const QRectF& rect, const ChartTranslate& translate,
                    const QWidget* context = nullptr);
  static QSizeF sizeFor(const ChartTranslate& translate, const QWidget* context = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Measured once: layouts ask for the hint many times over.
  mutable QSize hint_;
};

}  // namespace tarvano::charts
