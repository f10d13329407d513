#pragma once

// The domain reports a link visitor can take away: one tile per report;
// a tap loads the stored report of the chart or has it written, makes its
// PDF and hands the file over. One report at a time.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "app_export.h"
#include "features/reports/report_records.h"
#include "features/reports/report_vocabulary.h"
#include "models/kundali_model.h"
#include "core/state/provider_container.h"

class QLabel;

namespace tarvano::funnel {

// Every kind of report but the general one, in the kinds' order.
APP_EXPORT const std::vector<reports::ReportType>& funnelShelfReports();

// One report: its icon, title and subtitle, and at the right end the
// download mark with "PDF", or a spinner while it is being prepared.
class APP_EXPORT FunnelReportTile : public QAbstractButton {
 public:
  FunnelReportTile(reports::ReportType type, QWidget* parent = nullptr);
  reports::ReportType type() const { return type_; }
  void setPreparing(bool preparing);
  bool isPreparing() const { return preparing_; }
  // While any report is prepared no tile takes a tap. The tiles stay
  // enabled: disabling the focused one would move the focus, and the page's
  // scroll area with it, to the next button far below.
  void setTakesTaps(bool takes);
  bool takesTaps() const { return takesTaps_; }
  QString subtitle() const { return subtitle_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double textWidth(int width) const;
  void placeRing();

  reports::ReportType type_;
  QString subtitle_;
  bool preparing_ = false;
  bool takesTaps_ = true;
  QWidget* ring_ = nullptr;
};

// Shows nothing without a link session.
class APP_EXPORT FunnelReportShelf : public QWidget {
 public:
  FunnelReportShelf(providers::ProviderContainer& container, QWidget* parent = nullptr);

  const std::vector<FunnelReportTile*>& tiles() const { return tiles_; }
  FunnelReportTile* tile(reports::ReportType type) const;
  const std::optional<reports::ReportType>& preparing() const { return preparing_; }
  const std::optional<QString>& message() const { return message_; }

  // A tap on the tile of `type`; nothing while a report is being prepared.
  void tap(reports::ReportType type);

 private:
  void start(reports::ReportType type);
  void fetch(reports::ReportType type, models::KundaliModelPtr chart);
  void settle(reports::ReportType type, models::KundaliModelPtr chart);
  void makePdf(models::KundaliModelPtr chart, reports::GeneratedReport report);
  void fail(const QString& message);
  void done();
  void showState();

  providers::ProviderContainer& container_;
  std::vector<FunnelReportTile*> tiles_;
  QLabel* messageLabel_ = nullptr;
  QWidget* messageGap_ = nullptr;
  std::optional<reports::ReportType> preparing_;
  std::optional<QString> message_;
  // Keeps the report holder alive while its report is being written.
  providers::ProviderSubscription waiting_;
  bool settled_ = false;
};

}  // namespace tarvano::funnel
