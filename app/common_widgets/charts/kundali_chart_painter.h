#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"
#include "common_widgets/charts/chart_paint_support.h"

class QPainter;
class QPaintDevice;

namespace tarvano::charts {

// Everything the North Indian chart drawing shows (already rotated when
// the chart is re-rooted).
struct APP_EXPORT KundaliChartPaint {
  // The background image; its inner square places the texts.
  QString chartStyle = QStringLiteral("assets/images/kundali_one.png");
  // Sign number 1..12 of each house, house 1 first; houses past the list
  // show no number.
  std::vector<std::int64_t> signs;
  // Bodies of each house, house 1 first; missing houses are empty.
  models::HouseLists planets;
  // A house whose labels are bold, red and underlined.
  std::optional<int> highlightHouse;
  // Re-rooting offered: each number sits in a small circle, house 1's
  // tinted with the accent.
  bool signNumberCircles = false;
  QColor accent;
  ChartTranslate translate;
};

// One body's label: its abbreviation and its strength mark.
struct APP_EXPORT ChartLabelItem {
  QString text;
  DignityMark mark = DignityMark::none;
};

// The placed label block of one house in chart coordinates: `box` is the
// cell's label box (centred on its label centre); the content, `contentSize`
// before scaling, is scaled by `scale` (never above 1) and centred in it.
// `items` are the item rectangles in content coordinates.
struct APP_EXPORT ChartLabelBlock {
  QRectF box;
  QSizeF contentSize;
  double scale = 1;
  std::vector<QRectF> items;
};

class APP_EXPORT KundaliChartPainter {
 public:
  // Paints the chart into the square of side min(width, height) at the
  // area's top left: background, the labels of every house that has
  // bodies, then the 12 sign numbers.
  static void paint(QPainter& painter, const QRectF& area, const KundaliChartPaint& chart);

  // The labels of a house, in list order (the Sun of the combustion tests
  // is `sun`, which may be null).
  static std::vector<ChartLabelItem> labelsOf(const models::PlanetsList& bodies, const models::PlanetsPtr& sun,
                                              const ChartTranslate& translate);

  // Layout of a house's label block for a chart side: a centred wrap
  // (spacing 4) in a box max(labelWidth, 1.8 x lineHeight) wide, scaled
  // down to fit the cell's label box.
  static ChartLabelBlock layoutLabels(const std::vector<ChartLabelItem>& items, int house, double side,
                                      const QString& chartStyle, bool bold, const QPaintDevice* device);

  // Centre and diameter of house's sign-number circle in chart coordinates.
  static QPointF signNumberCentre(int house, double side, const QString& chartStyle);
  static double signNumberCircleDiameter(double side);
  // The rectangle around house's region of the drawing, in chart
  // coordinates: where a reader shows the house.
  static QRectF houseBounds(int house, double side, const QString& chartStyle);
};

}  // namespace tarvano::charts
