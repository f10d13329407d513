#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/reports/report_records.h"
#include "models/kundali_model.h"
#include "core/state/provider_container.h"

class QAbstractButton;
class QScrollArea;
class QStackedWidget;

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::reports {

struct ReportPageHooks {
  // The app bar's back control; hidden when empty.
  std::function<void()> back;
  // Prints or saves the shown report; the button is hidden when empty.
  std::function<void(QWidget* page, const models::KundaliModelPtr& chart, const GeneratedReport& report)> openPdf;
};

// One domain report of one chart: a progress ring while it is generated,
// the report in tabs beside the chart's own tables and charts, or the
// sentence that says why there is none. Its actions rebuild the report and
// hand it to the PDF sheet. Watching the report keeps its holder alive.
class APP_EXPORT ReportPage : public QWidget {
 public:
  ReportPage(providers::ProviderContainer& container, models::KundaliModelPtr chart, ReportType type,
             ReportPageHooks hooks = {}, QWidget* parent = nullptr);
  ~ReportPage() override;

  // The report on screen, or null.
  const GeneratedReport* shownReport() const { return report_ ? &*report_ : nullptr; }
  int selectedTab() const { return tab_; }
  QStringList tabLabels() const;
  void selectTab(int index);
  // Builds the report again; a failure says so in a snack bar. While it
  // runs the refresh button turns a ring and takes no clicks.
  void regenerate();
  bool isRegenerating() const { return regenerating_; }

  QAbstractButton* refreshButton() const { return refresh_; }
  QAbstractButton* pdfButton() const { return pdf_; }
  widgets::CommonAppBar* appBar() const { return bar_; }

 private:
  struct Tab {
    QString label;
    std::function<QWidget*(QWidget* parent)> build;
  };

  void show(const providers::AsyncValue<ReportResult>& value);
  void showFailure(ReportFailure failure);
  void replaceBody(QWidget* content);
  void showReport(const GeneratedReport& report);
  void buildTabs();
  void showTab();
  void setActionsShown(bool shown);
  void setRegenerating(bool regenerating);
  void openPdf();

  QWidget* overview(QWidget* parent) const;
  QWidget* charts(QWidget* parent);
  QWidget* vargaChart(Varga varga, QWidget* parent);
  QWidget* analysis(QWidget* parent) const;
  QWidget* timing(QWidget* parent) const;

  providers::ProviderContainer& container_;
  models::KundaliModelPtr chart_;
  ReportType type_;
  ReportPageHooks hooks_;
  providers::ProviderSubscription subscription_;
  providers::ProviderSubscription presentChart_;
  std::optional<GeneratedReport> report_;
  std::vector<Tab> tabs_;
  int tab_ = 0;
  bool ratingNoted_ = false;
  bool regenerating_ = false;

  widgets::CommonAppBar* bar_ = nullptr;
  QAbstractButton* refresh_ = nullptr;
  QAbstractButton* pdf_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QWidget* tabbed_ = nullptr;
  QWidget* strip_ = nullptr;
  QScrollArea* stripScroll_ = nullptr;
  QScrollArea* content_ = nullptr;
};

}  // namespace tarvano::reports
