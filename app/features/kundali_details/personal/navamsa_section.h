#pragma once

#include <QStringList>
#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

class PaintedTable;

// The navamsa section: the planet details table of the birth chart, then
// the ascendant chart and the navamsa (D9) chart.
class APP_EXPORT NavmashaDetailsScreen : public QWidget {
 public:
  explicit NavmashaDetailsScreen(models::KundaliModelPtr chart, QWidget* parent = nullptr);

 protected:
  NavmashaDetailsScreen(models::KundaliModelPtr chart, bool phone, QWidget* parent);
};

class APP_EXPORT NavmashaDetailsScreenMobile : public NavmashaDetailsScreen {
 public:
  explicit NavmashaDetailsScreenMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

// The planet table under the phone's natal wheel: one row per body (the
// ascendant first) with the sign's picture and name, the body's icon and
// name, position, sign, house, nakshatra and a red "R" for a retrograde
// body; it scrolls sideways when wider than its place.
class APP_EXPORT NatalChartDataTableWidget : public QWidget {
 public:
  explicit NatalChartDataTableWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);

  // The nine column titles, translated.
  QStringList getTitles() const;
  // Null when the chart has no bodies.
  PaintedTable* table() const { return table_; }

 private:
  PaintedTable* table_ = nullptr;
};

}  // namespace tarvano::kundali_details
