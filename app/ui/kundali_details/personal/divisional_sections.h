#pragma once

#include <QWidget>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano::kundali_details {

class PaintedTable;

// The divisional charts section: eighteen North Indian charts, D1 to D60,
// in one wrapping row.
class APP_EXPORT DCharts : public QWidget {
 public:
  explicit DCharts(models::KundaliModelPtr chart, QWidget* parent = nullptr);

 protected:
  DCharts(models::KundaliModelPtr chart, bool phone, QWidget* parent);
};

// Phone form: the charts one under another, 16 from the edges.
class APP_EXPORT DChartsMobile : public DCharts {
 public:
  explicit DChartsMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

// The shodashvarga section: for each varga the sign of every body, one
// bordered table (header and seventeen rows; D2 has no row).
class APP_EXPORT ShodashvargaWidget : public QWidget {
 public:
  explicit ShodashvargaWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  // Null when the chart has no bodies.
  PaintedTable* table() const { return table_; }

 protected:
  ShodashvargaWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent);

 private:
  PaintedTable* table_ = nullptr;
};

// Phone form: the same rows in a table that scrolls sideways, its header
// names as they are.
class APP_EXPORT ShodashvargaWidgetMobile : public ShodashvargaWidget {
 public:
  explicit ShodashvargaWidgetMobile(models::KundaliModelPtr chart, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
