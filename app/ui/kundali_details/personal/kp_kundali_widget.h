#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "app_export.h"
#include "models/kundali_model.h"

namespace tarvano {
class Clock;
}
namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::charts {
class KundaliChartWidget;
}

namespace tarvano::kundali_details {

class DetailTable;

// The Vimshottari lords running now, maha to sookshma, each with its dates;
// or the unavailable line when nothing runs. Width 0 means the full width.
class APP_EXPORT KpDashaLordsWidget : public QWidget {
 public:
  KpDashaLordsWidget(models::KundaliModelPtr chart, const Clock& clock, int width = 0, QWidget* parent = nullptr);
  // Heading first, then per lord "MDL", label, lord and dates; or the
  // unavailable text.
  const QStringList& shownTexts() const { return texts_; }
  QSize sizeHint() const override;

 private:
  QStringList texts_;
};

// The ruling planets of the birth moment and the KP cusps with their lords.
// Shows nothing when the chart has no cusps to show; the ruling planets
// alone are left out when the chart lacks what they need.
class APP_EXPORT KpCuspalTable : public QWidget {
 public:
  KpCuspalTable(models::KundaliModelPtr chart, int width, QWidget* parent = nullptr);
  // Null when not shown.
  DetailTable* cuspTable() const { return cuspTable_; }
  DetailTable* rulingTable() const { return rulingTable_; }
  // The weekday line, empty without ruling planets.
  QString dayLine() const { return dayLine_; }
  QStringList notes() const { return notes_; }
  QSize sizeHint() const override;

 private:
  DetailTable* cuspTable_ = nullptr;
  DetailTable* rulingTable_ = nullptr;
  QString dayLine_;
  QStringList notes_;
};

// The KP section: planet table, dasha lords, ruling planets and cuspal
// table, then the cusp, ascendant, Moon and navamsa charts. With a
// container the charts follow the chosen chart style.
class APP_EXPORT KPKundaliWidget : public QWidget {
 public:
  KPKundaliWidget(models::KundaliModelPtr chart, const Clock& clock, providers::ProviderContainer* container = nullptr,
                  QWidget* parent = nullptr);
  const std::vector<charts::KundaliChartWidget*>& charts() const { return charts_; }
  int blockWidth() const { return blockWidth_; }

 private:
  std::vector<charts::KundaliChartWidget*> charts_;
  int blockWidth_ = 0;
};

// Phone twin: the phone planet table, the dasha lords and the four charts;
// no ruling planets and no cuspal table.
class APP_EXPORT KPKundaliWidgetMobile : public QWidget {
 public:
  KPKundaliWidgetMobile(models::KundaliModelPtr chart, const Clock& clock,
                        providers::ProviderContainer* container = nullptr, QWidget* parent = nullptr);
  const std::vector<charts::KundaliChartWidget*>& charts() const { return charts_; }

 private:
  std::vector<charts::KundaliChartWidget*> charts_;
};

}  // namespace tarvano::kundali_details
