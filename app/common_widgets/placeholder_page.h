#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app_export.h"

class QAbstractButton;

namespace tarvano::routing {

// The stand-in for a screen of a subsystem that is not built yet, or, once
// marked failed, the page that says a screen could not be built.
class APP_EXPORT PlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  PlaceholderPage(QString pageName, QString location, QWidget* parent = nullptr);
  const QString& pageName() const { return pageName_; }
  const QString& location() const { return location_; }
  // The heading a person reads: the page's name in words, without the
  // type words ("CalendarCrmPageMobile" -> "Calendar Crm").
  static QString readableTitle(const QString& pageName);

  // A back control at the top and the Escape key run the action; none
  // without one.
  void setOnBack(std::function<void()> onBack);
  QAbstractButton* backButton() const;
  // Says that the page failed to open instead of that it is still to come.
  void setFailed(bool failed);
  bool failed() const { return failed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString pageName_;
  QString location_;
  QWidget* bar_ = nullptr;
  bool failed_ = false;
};

}  // namespace tarvano::routing
