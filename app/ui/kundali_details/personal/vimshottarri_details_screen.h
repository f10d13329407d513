#pragma once

#include <QWidget>

#include <cstddef>
#include <vector>

#include "app_export.h"
#include "features/dashas/dasha_timeline.h"
#include "models/kundali_model.h"
#include "time/date_time.h"

class QVBoxLayout;

namespace tarvano {
class Clock;
}

namespace tarvano::kundali_details {

class DashaPeriodRow;
class LaterSteps;

// One mahadasha: a header band with its lord, years and dates, the column
// titles and one row per antardasha. Compact below 440 wide (smaller side
// margins, no duration column). Exactly `width` wide.
class APP_EXPORT VimshottarriTableWidget : public QWidget {
 public:
  static constexpr int kCompactBelow = 440;

  VimshottarriTableWidget(dashas::DashaTimelinePtr timeline, dashas::DashaPeriod mahadasha, int width,
                          DateTime now, QWidget* parent = nullptr);

  bool isCompact() const { return compact_; }
  const dashas::DashaPeriod& mahadasha() const { return mahadasha_; }
  const std::vector<DashaPeriodRow*>& rows() const { return rows_; }
  // Follows a new width; compactness stays as built.
  void setTableWidth(int width);

 private:
  dashas::DashaPeriod mahadasha_;
  bool compact_;
  std::vector<DashaPeriodRow*> rows_;
};

// One period below maha level. A tap on the line opens or closes its
// sub-periods (sookshma rows have none); the running period starts open.
class APP_EXPORT DashaPeriodRow : public QWidget {
 public:
  DashaPeriodRow(dashas::DashaTimelinePtr timeline, dashas::DashaPeriod period, DateTime now, bool compact,
                 QWidget* parent = nullptr);

  const dashas::DashaPeriod& period() const { return period_; }
  bool isRunning() const { return running_; }
  bool hasChildren() const { return hasChildren_; }
  bool isExpanded() const { return expanded_; }
  // The tap: flips the open state (no effect at sookshma level).
  void toggle();
  // The rows shown below the line while open; empty while closed.
  const std::vector<DashaPeriodRow*>& childRows() const { return children_; }
  // The texts of the line: lord, start, end and, unless compact, length.
  QStringList lineTexts() const;
  QWidget* line() const { return line_; }

 private:
  void showChildren();

  dashas::DashaTimelinePtr timeline_;
  dashas::DashaPeriod period_;
  DateTime now_;
  bool compact_;
  bool running_ = false;
  bool hasChildren_ = false;
  bool expanded_ = false;
  QWidget* line_ = nullptr;
  QWidget* childBox_ = nullptr;
  std::vector<DashaPeriodRow*> children_;
};

// The Vimshottari section: the running chain, then one table per
// mahadasha in a wrapping flow. The present is read once from the clock.
class APP_EXPORT VimshottarriDetailsScreen : public QWidget {
 public:
  VimshottarriDetailsScreen(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent = nullptr);

  // The tables built so far, in the order of the mahadashas.
  const std::vector<VimshottarriTableWidget*>& tables() const { return tables_; }
  // Whether every mahadasha has its table: the tables below the first
  // screen follow on the next turns of the event loop.
  bool isComplete() const;
  // The running-chain lines, or the one unavailable line.
  QStringList chainTexts() const;

 protected:
  VimshottarriDetailsScreen(models::KundaliModelPtr chart, const Clock& clock, bool phone, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The first row of tables on a desktop, the first two on a phone: below
  // the running chain, all the first screen shows.
  static constexpr std::size_t kFirstTables = 2;

  bool phone_;
  std::vector<VimshottarriTableWidget*> tables_;
  LaterSteps* laterTables_ = nullptr;
  std::vector<QWidget*> chainLines_;
};

// Phone twin: compact texts, tables as wide as the screen but at most 400,
// 20 apart across and 30 between runs.
class APP_EXPORT VimshottarriDetailsScreenMobile : public VimshottarriDetailsScreen {
 public:
  static constexpr int kMaxTableWidth = 400;
  VimshottarriDetailsScreenMobile(models::KundaliModelPtr chart, const Clock& clock, QWidget* parent = nullptr);
};

}  // namespace tarvano::kundali_details
