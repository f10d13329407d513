#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

#include "app_export.h"

namespace tarvano::widgets {
class CommonAppBar;
class WebView;
}

namespace tarvano::settings {

// One web page in the in-app web view under a title bar, with a progress
// ring over it while a load runs. When the address cannot be reached the
// local copy (when one is given) is shown instead, so a policy page never
// ends on an error screen.
class APP_EXPORT CommonWebViewPage : public QWidget {
 public:
  CommonWebViewPage(const QString& address, const QString& title, std::function<void()> onBack,
                    QString localCopyPath = {}, QWidget* parent = nullptr);
  ~CommonWebViewPage() override;

  // The address as requested: encoded as a whole URI.
  static QUrl requestUrl(const QString& address);
  // The shipped copy of a policy path ("/privacy-policy"), or empty.
  static QString localCopyFor(const QString& webPath);

  double progress() const { return progress_; }
  bool showsLocalCopy() const { return showsLocalCopy_; }
  // The web view's widget (a notice when the web engine is missing).
  QWidget* view() const { return view_; }
  // What the view shows (or is loading) now.
  QUrl currentUrl() const;
  QWidget* progressIndicator() const { return ring_; }
  widgets::CommonAppBar* appBar() const { return bar_; }

  // What the view reports; public so the page's reaction can be driven
  // without a network.
  void setProgressPercent(int percent);
  void loadEnded(bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeRing();

  QString localCopy_;
  widgets::CommonAppBar* bar_ = nullptr;
  std::unique_ptr<widgets::WebView> engine_;
  QWidget* view_ = nullptr;
  QWidget* ring_ = nullptr;
  double progress_ = 0;
  bool showsLocalCopy_ = false;
  bool awaitingCopy_ = false;
};

}  // namespace tarvano::settings
