#pragma once

// The hosted payment page in an in-app web view. The page ends by going to
// an address of its own origin whose query carries "paymentStatus"
// ("success" or "failure"); the view hands that address back once and
// closes. The page stays on its origin: it is not let go elsewhere, opens
// no windows, and what its pictures, scripts or frames request never
// counts as a result. Only a navigation that the page's own document
// started counts: a frame of another origin that sends the top of the page
// somewhere (top.location, window.open(..., "_top"), a link targeting the
// top) is refused, whatever address it names. Leaving by the back arrow,
// or the view going without an answer, hands back none. The result is only
// the page's claim: the backend's verification decides whether it paid.
// When the web engine ends under the page, the page says it could not open
// and offers to open it again from its start.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"

class QLabel;
class QAbstractButton;

namespace tarvano::widgets {

struct WebNavigation;
struct WebRequest;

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
  QAbstractButton* backButton() const { return back_; }
  QLabel* errorLabel() const { return error_; }
  // Shown when the web engine ended under the page: it opens the page again.
  QAbstractButton* retryButton() const { return retry_; }
  // The web view's own widget (for tests that need to wait on it).
  QWidget* view() const;

  // Whether the page may go there: its top only to its own origin; a
  // frame's navigations go (the gateway's form may be elsewhere) but never
  // answer.
  bool acceptNavigation(const WebNavigation& navigation);
  // Whether a request of the page may be sent. A request of the top
  // document goes only when the view itself started it (its first load)
  // or the page's own origin did; one to a result address is the result
  // and is not sent.
  bool acceptRequest(const WebRequest& request);
  void leave();

 private:
  struct Engine;
  void finish(const std::optional<QString>& url);
  void engineLost();
  void retry();

  std::unique_ptr<Engine> engine_;
  QUrl page_;
  std::optional<QString> result_;
  Finished finished_;
  QAbstractButton* back_;
  QLabel* error_;
  QAbstractButton* retry_ = nullptr;
  bool isLoading_ = false;
  double progress_ = 0;
  bool hasError_ = false;
  bool handled_ = false;
  QUrl refused_;  // the last navigation of the top refused
  bool done_ = false;
};

}  // namespace tarvano::widgets
