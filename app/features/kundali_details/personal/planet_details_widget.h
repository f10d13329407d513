#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

class QScrollArea;

namespace tarvano::kundali_details {

class DetailTable;

// The planet details table of the desktop: the "planetDetails" title, then
// one row per body (the ascendant and the planets, in list order) with sign,
// sign lord, position, nakshatra, pada, nakshatra lord and sub-lord and the
// disposition. Without bodies it shows its unavailable message instead of
// the table.
class APP_EXPORT PlanetDetailsWidget : public QWidget {
 public:
  // The chart's ascendantPlanets.
  explicit PlanetDetailsWidget(models::KundaliModelPtr chart, QWidget* parent = nullptr);
  // Any list of bodies.
  explicit PlanetDetailsWidget(models::PlanetsListPtr planets, QWidget* parent = nullptr);

  // Null when there is nothing to show.
  DetailTable* table() const { return table_; }
  // Header first.
  std::vector<QStringList> shownTexts() const { return texts_; }

 private:
  DetailTable* table_ = nullptr;
  std::vector<QStringList> texts_;
};

// The phone table: the same title in bold, then cells 40 high. Where its
// width allows, the columns share that width by their texts and titles wrap
// between words; narrower, the cells are 128 wide (or their longest text),
// the name column stays at the left and the other columns scroll sideways
// together. It never scrolls vertically: the section's scroll view scrolls
// it. `full` false shows the short form (name, sign, lord, position,
// disposition).
class APP_EXPORT PlanetDetailsWidgetMobile : public QWidget {
 public:
  static constexpr int kCellWidth = 128;
  static constexpr int kCellHeight = 40;

  explicit PlanetDetailsWidgetMobile(models::KundaliModelPtr chart, bool full = true, QWidget* parent = nullptr);
  PlanetDetailsWidgetMobile(models::PlanetsListPtr planets, bool full, QWidget* parent = nullptr);

  // Header first, as shown (first letters upper-cased in body rows).
  const std::vector<QStringList>& shownTexts() const { return texts_; }
  // The scrolling block of columns 2 and on; null without bodies.
  QScrollArea* scrollingColumns() const { return scroll_; }
  // The width of every column, name first, as laid out for the current
  // width; and whether they fit it without scrolling.
  const std::vector<int>& columnWidths() const { return widths_; }
  bool columnsFit() const { return fits_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class CellGrid;
  void fitColumns(int width);

  std::vector<QStringList> texts_;
  std::vector<int> widths_;
  bool fits_ = false;
  QWidget* tableRow_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  CellGrid* names_ = nullptr;
  CellGrid* rest_ = nullptr;
};

}  // namespace tarvano::kundali_details
