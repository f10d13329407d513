#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "drawing/natal_wheel_layout.h"
#include "models/kundali_model.h"
#include "common_widgets/charts/chart_paint_support.h"

class QPainter;
class QVBoxLayout;

namespace tarvano::charts {

// Sizes of one layout of the natal wheel.
struct APP_EXPORT NatalWheelMetrics {
  double side = 620;         // the square of the wheel
  double radius = 300;       // of the body placement
  double ringInset = 10;     // the degree ring inside the square
  double threshold = drawing::kNatalThresholdDesktop;
  double iconSize = 28;      // body icons
  double markerOffset = 15;  // marker top-left = anchor - this
  double signIconSize = 24;
  double signRadius = 258;   // of the sign icons' centres
  double lineWidth = 3;      // the ascendant line
  QPointF badgePosition{4, 280};
  double badgeFontSize = 10;

  // The centre of the wheel (the square's centre).
  QPointF centre() const { return {side / 2, side / 2}; }

  static NatalWheelMetrics desktop();
  // For a wheel of side w.
  static NatalWheelMetrics phone(double w);
};

// The wheel: the fixed wheel image, the degree ring turned to the start of
// the ascendant's sign, the ascendant line and badge, the bodies and the
// sign icons of the twelve houses.
struct APP_EXPORT NatalWheelPainter {
  models::PlanetsList planets;  // the chart's ascendantPlanets
  NatalWheelMetrics metrics;
  QColor accent;

  // At the area's top left, metrics.side across.
  void paint(QPainter& painter, const QRectF& area) const;
  // The bodies as placed (anchors relative to the wheel's top left).
  std::vector<drawing::PlacedPlanet> placed() const;
  // The marker text of a body: "Su 15°", "Sa 3°ᴿ".
  static QString markerText(const models::PlanetsFields& planet);
  static bool isRetrogradeBody(const models::PlanetsFields& planet);
};

// Starts drawing, off the window's thread, the bodies' icons of the chart's
// natal table and wheel at the sizes and in the colour the section paints
// them, so its first paint finds them drawn. The same chart again costs
// nothing. Called on the window's thread.
APP_EXPORT void preloadNatalIcons(const models::KundaliModelPtr& kundali);

// The natal chart section: the planet table, the wheel, the retrograde
// legend and a card that explains how to read the wheel. The desktop
// layout.
class APP_EXPORT NatalChartWidget : public QWidget {
 public:
  explicit NatalChartWidget(models::KundaliModelPtr kundali, QWidget* parent = nullptr);

  const models::KundaliModelPtr& kundali() const { return kundali_; }
  bool howToReadExpanded() const { return expanded_; }
  void setHowToReadExpanded(bool expanded);
  QWidget* table() const { return table_; }
  QWidget* wheel() const { return wheel_; }
  // The retrograde legend, null when no body is retrograde.
  QWidget* legend() const { return legend_; }
  QWidget* howToReadCard() const { return card_; }

 protected:
  NatalChartWidget(models::KundaliModelPtr kundali, bool phone, QWidget* parent);
  void updateSizes();

  models::KundaliModelPtr kundali_;
  bool phone_ = false;
  bool expanded_ = false;
  QVBoxLayout* layout_ = nullptr;
  QWidget* tableBox_ = nullptr;
  QWidget* table_ = nullptr;
  QWidget* wheel_ = nullptr;
  QWidget* legend_ = nullptr;
  QWidget* card_ = nullptr;
  QWidget* cardRow_ = nullptr;
};

// The phone layout: the wheel takes 0.9 of a narrow screen, the markers are
// smaller, and the planet table above it is the phone table its caller
// hands in (none until then).
class APP_EXPORT NatalChartWidgetMobile : public NatalChartWidget {
 public:
  explicit NatalChartWidgetMobile(models::KundaliModelPtr kundali, QWidget* parent = nullptr);
  // Shown above the wheel at 0.85 of the screen width; the widget takes it.
  void setPlanetTable(QWidget* table);
};

}  // namespace tarvano::charts
