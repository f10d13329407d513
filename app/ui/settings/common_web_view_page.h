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

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tarvano::settings {

// One web page in the in-app web view under a title bar, with a progress
// ring over it while a load runs. The web view is made once the page has
// first been drawn (the title bar and the ring show while the engine
// starts beside the window), and the page is asked for in the turn after.
// The view and its profile are made once and kept: a later page takes the
// same view. When the address cannot be reached the local copy (when one
// is given) is shown instead, so a policy page never ends on an error
// screen. When the engine ends under the page, the page says it could not
// open and offers to open it again.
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
  // The sentence shown in place of the web view when the web engine cannot
  // run here or stopped (empty while the view shows).
  QString notice() const;
  // The shipped copy shown as text in the app, in place of a web view that
  // cannot run (null until then).
  QWidget* localCopyText() const { return copyText_; }
  // The web view's widget (a notice when the web engine is missing; the
  // page's plain ground until the engine has started).
  QWidget* view() const { return view_; }
  bool hasEngine() const;
  // What the view shows (or is loading) now.
  QUrl currentUrl() const;
  QWidget* progressIndicator() const { return ring_; }
  widgets::CommonAppBar* appBar() const { return bar_; }

  // What the view reports; public so the page's reaction can be driven
  // without a network.
  void setProgressPercent(int percent);
  void loadEnded(bool ok);
  // The web engine ended under the page: it says the page could not open
  // and offers to open it again (retryButton).
  void engineLost();
  QAbstractButton* retryButton() const { return retry_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void placeRing();
  void startEngine();
  void retry();
  // The sentence (and the shipped copy as text, when there is one) in place
  // of the web view; `stopped`: the engine ran and ended, so it may again.
  void showInstead(const QString& sentence, bool stopped);

  QString localCopy_;
  QString address_;
  QVBoxLayout* column_ = nullptr;
  bool engineAsked_ = false;
  bool loadAsked_ = false;
  widgets::CommonAppBar* bar_ = nullptr;
  // The kept web view of the pages while this page holds it, else one of
  // its own (own_).
  widgets::WebView* engine_ = nullptr;
  std::unique_ptr<widgets::WebView> own_;
  QWidget* view_ = nullptr;
  QWidget* ring_ = nullptr;
  QWidget* lost_ = nullptr;
  QLabel* lostNotice_ = nullptr;
  QWidget* copyText_ = nullptr;
  QAbstractButton* retry_ = nullptr;
  double progress_ = 0;
  bool showsLocalCopy_ = false;
  bool awaitingCopy_ = false;
};

}  // namespace tarvano::settings
