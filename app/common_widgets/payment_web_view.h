#pragma once

// The hosted payment page in an in-app web view. The page ends by going to
// an address of its own origin whose query carries "paymentStatus"
// ("success" or "failure"); the view hands that address back once and
// closes. The page stays on its origin: it is not let go elsewhere, opens
// no windows, and what its pictures, scripts or frames request never
// counts as a result. Leaving by the back arrow, or the view going without
// an answer, hands back none.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"

class QLabel;
class QToolButton;

namespace tarvano::widgets {

class APP_EXPORT RazorpayWebView : public QWidget {
  Q_OBJECT

 public:
  using Finished = std::function<void(const std::optional<QString>& resultUrl)>;
  RazorpayWebView(const QString& url, Finished finished, QWidget* parent = nullptr);
  ~RazorpayWebView() override;

  bool isLoading() const { return isLoading_; }
  double progress() const { return progress_; }
  bool hasError() const { return hasError_; }
  bool handled() const { return handled_; }
  QToolButton* backButton() const { return back_; }
  QLabel* errorLabel() const { return error_; }
  // The web view's own widget (for tests that need to wait on it).
  QWidget* view() const;

  // Whether the page may go to this address: only to its own origin, and
  // a top-level navigation to a result address there is the result. A
  // frame's navigations go (the gateway's form may be elsewhere) but never
  // answer.
  bool acceptNavigation(const QUrl& url, bool isMainFrame);
  void leave();

 private:
  struct Engine;
  void finish(const std::optional<QString>& url);

  std::unique_ptr<Engine> engine_;
  QUrl page_;
  std::optional<QString> result_;
  Finished finished_;
  QToolButton* back_;
  QLabel* error_;
  bool isLoading_ = false;
  double progress_ = 0;
  bool hasError_ = false;
  bool handled_ = false;
  bool done_ = false;
};

}  // namespace tarvano::widgets
