#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "app_export.h"
#include "features/reports/report_vocabulary.h"
#include "models/kundali_model.h"
#include "common_widgets/muhurta_icons.h"
#include "features/reports/report_glyph.h"

class QLabel;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::reports {

// What the selection page hands on. `openDetails` shows the chart details;
// `openReport` shows the report of a kind for the chart read at the tap.
// Without `openReport` only the general card opens anything.
struct ReportSelectionHooks {
  std::function<void()> openDetails;
  std::function<void(ReportType, models::KundaliModelPtr)> openReport;
  // The app bar's back control; hidden when empty.
  std::function<void()> back;
};


// One kind of report: an accent icon tile, the title over its blurb and a
// chevron; the whole card is one button.
class APP_EXPORT ReportCard : public QAbstractButton {
 public:
  ReportCard(ReportType type, QWidget* parent = nullptr);
  ReportType type() const { return type_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ReportType type_;
};

// The list of report kinds behind "/kundali/reports". It keeps no state: the
// current chart is read from the container when a card is tapped.
class APP_EXPORT ReportSelectionPage : public QWidget {
 public:
  ReportSelectionPage(providers::ProviderContainer& container, ReportSelectionHooks hooks,
                      QWidget* parent = nullptr);

  const std::vector<ReportCard*>& cards() const { return cards_; }
  // "For Asha": the chart the reports are written from; hidden while there
  // is none.
  QLabel* chartLine() const { return chartLine_; }
  // The action of a card.
  void open(ReportType type);

 private:
  providers::ProviderContainer& container_;
  ReportSelectionHooks hooks_;
  std::vector<ReportCard*> cards_;
  QLabel* chartLine_ = nullptr;
  void showChart();
};

}  // namespace tarvano::reports
