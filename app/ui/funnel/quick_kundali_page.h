#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "features/funnel/funnel_link.h"

class QAbstractButton;
class QLabel;
class QShortcut;
class QVBoxLayout;

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::funnel {

// The page of a quick-kundali link: asks to confirm an assumed birth time,
// computes the birth chart and the chart of the present moment, starts the
// link session and goes on to the chart details.
class APP_EXPORT QuickKundaliPage : public QWidget {
  Q_OBJECT

 public:
  enum class Stage { confirmTime, building, failed };

  // `go` replaces the current location ("/kundali" or the chart details);
  // `back` leaves the page by its app bar or Escape (without one: "/home").
  QuickKundaliPage(providers::ProviderContainer& container, FunnelLinkParams link,
                   std::function<void(const QString&)> go, QWidget* parent = nullptr,
                   std::function<void()> back = {});

  Stage stage() const { return stage_; }
  QAbstractButton* backButton() const;
  const QString& errorMessage() const { return error_; }

  // Continue on the confirmation: builds the charts.
  void confirmAssumedTime();

  static QString formatErrorMessage() { return QStringLiteral("We could not read the birth place in that link."); }
  static QString buildErrorMessage() { return QStringLiteral("We could not build this kundali."); }

 private:
  void showStage();
  void build();
  void goBack();

  providers::ProviderContainer& container_;
  FunnelLinkParams link_;
  std::function<void(const QString&)> go_;
  std::function<void()> back_;
  Stage stage_;
  QString error_;
  QWidget* content_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  widgets::CommonAppBar* bar_ = nullptr;
  QShortcut* escape_ = nullptr;
};

}  // namespace tarvano::funnel
