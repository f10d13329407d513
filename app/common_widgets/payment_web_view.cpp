#include "common_widgets/payment_web_view.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/translate.h"
#include "common_widgets/web_view.h"

namespace tarvano::widgets {

namespace {

// Only the address without its query: the result carries the payment id.
QString withoutQuery(const QUrl& url) { return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(); }

int portOf(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString originOf(const QUrl& url) {
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// Scheme, host and port, as a browser tells origins apart.
bool sameOrigin(const QUrl& a, const QUrl& b) {
  return !a.host().isEmpty() && a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

// A determinate ring over the page while it loads.
class PaymentProgressRing : public QWidget {
 public:
  explicit PaymentProgressRing(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void setProgress(double p) {
    progress_ = p;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48);
    p.setPen(QPen(QColor(0, 0, 0, 30), 5));
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(0x0A, 0x28, 0x46), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 90 * 16, -static_cast<int>(progress_ * 360 * 16));
  }

 private:
  double progress_ = 0;
};

}  // namespace

struct RazorpayWebView::Engine {
  std::unique_ptr<WebView> web;
  QWidget* view = nullptr;
  PaymentProgressRing* ring = nullptr;
};

RazorpayWebView::RazorpayWebView(const QString& url, Finished finished, QWidget* parent)
    : QWidget(parent), engine_(std::make_unique<Engine>()), page_(url), finished_(std::move(finished)) {
  setObjectName("paymentPage");
  // The theme's app bar and background, as every other page has them.
  auto* bar = new CommonAppBar(QStringLiteral("Complete Payment"), this);
  bar->setOnBack([this] { leave(); });
  back_ = bar->backButton();
  back_->setAccessibleName("Back");
  back_->setToolTip("Back");
  QVBoxLayout* column = pageColumnUnder(bar, this);

  // An own profile off the record: nothing of the payment stays on disk.
  WebViewSetup setup;
  setup.privateProfile = true;
  setup.acceptNavigation = [this](const WebNavigation& to) { return acceptNavigation(to); };
  setup.acceptRequest = [this](const WebRequest& request) { return acceptRequest(request); };
  setup.newWindows = false;
  setup.messageHandlerName = QStringLiteral("paymentHandler");
  setup.loadStarted = [this] {
    isLoading_ = true;
    progress_ = 0;
    engine_->ring->setGeometry(engine_->view->rect());
    engine_->ring->show();
    engine_->ring->raise();
    engine_->ring->setProgress(0);
  };
  setup.loadProgress = [this](int p) {
    progress_ = p / 100.0;
    isLoading_ = p < 100;
    engine_->ring->setProgress(progress_);
    engine_->ring->setVisible(isLoading_);
  };
  setup.loadingChanged = [this](WebLoadStatus status, const QUrl& url, int errorCode) {
    // A navigation refused here ends as failed; the page it left stays.
    if (status == WebLoadStatus::failed && !done_ && url == refused_) {
      qDebug().noquote() << "The refused navigation ended";
    } else if (status == WebLoadStatus::failed && !done_) {
      qDebug().noquote() << "HTTP error received:" << withoutQuery(url) << errorCode;
      hasError_ = true;
      isLoading_ = false;
      engine_->view->hide();
      error_->show();
    }
    if (status == WebLoadStatus::succeeded || status == WebLoadStatus::failed) {
      isLoading_ = false;
      progress_ = 1;
      engine_->ring->hide();
    }
  };
  setup.engineLost = [this] { engineLost(); };
  QString unavailable;
  engine_->web = createWebView(setup, this, &unavailable);
  engine_->view = engine_->web ? engine_->web->widget() : new QWidget(this);
  if (engine_->web) engine_->web->setZoomFactor(1.0);
  error_ = new QLabel("An error occurred while loading the payment page.", this);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(engine_->view, 1);
  column->addWidget(error_, 1);
  auto* again = new CommonButton(translated(QStringLiteral("payment_page_open_again"), this), [this] { retry(); }, this);
  again->setObjectName(QStringLiteral("paymentOpenAgain"));
  again->setButtonWidth(280);
  retry_ = again;
  retry_->hide();
  // Under the sentence, both in the middle of the page.
  column->addWidget(retry_, 1, Qt::AlignHCenter | Qt::AlignTop);
  engine_->ring = new PaymentProgressRing(engine_->view);
  engine_->ring->hide();

  if (!engine_->web) {
    qWarning().noquote() << "The in-app web view is not available:" << unavailable;
    const WebViewUnavailability why = webViewUnavailability();
    if (why == WebViewUnavailability::rootWithoutSandbox) {
      error_->setText(translated(QStringLiteral("payment_page_root_user"), this));
    } else if (why != WebViewUnavailability::available) {
      error_->setText(webViewNotice(why, false, this));
    }
    hasError_ = true;
    engine_->view->hide();
    error_->show();
    return;
  }
  qDebug().noquote() << "WebView created for" << withoutQuery(page_);
  engine_->web->load(page_);
}

RazorpayWebView::~RazorpayWebView() {
  // Torn down without an answer (the router replaced the page): the caller
  // still hears that the payment ended, with the result if one came.
  finish(result_);
  // The view and its page go before their profile, and before this widget's
  // own children.
  engine_->web.reset();
}

QWidget* RazorpayWebView::view() const { return engine_->view; }

bool RazorpayWebView::acceptNavigation(const WebNavigation& to) {
  if (done_ || handled_) return false;
  if (!to.isMainFrame) return true;
  if (!sameOrigin(to.url, page_)) {
    qDebug().noquote() << "Navigation to another origin refused:" << originOf(to.url);
    return false;
  }
  return true;
}

bool RazorpayWebView::acceptRequest(const WebRequest& request) {
  if (done_ || handled_) return false;
  if (!request.isMainFrame) return true;
  // The page's top moves only on its own origin and only as the page's own
  // document asks. A frame of another origin may target the top
  // (top.location, window.open(..., "_top")); the engine says who started
  // a request, never the navigation before it, so it is refused here.
  // The view's own load may be redirected on the way (a trailing slash, a
  // locale): the redirect carries no initiator either.
  const bool ownLoad =
      (request.type == WebNavigationType::typed || request.type == WebNavigationType::redirect) &&
      request.initiator.isEmpty();
  const bool ownPage = sameOrigin(request.initiator, page_);
  if (!sameOrigin(request.url, page_) || !(ownLoad || ownPage)) {
    qDebug().noquote() << "A navigation of the page started by" << (request.initiator.isEmpty() ? QStringLiteral("no origin of its own") : originOf(request.initiator))
                       << "was refused";
    refused_ = request.url;
    // Blocked alone, the navigation would fail into an error page in place
    // of the payment page; stopped now, it ends without one and the page
    // the user is paying on stays.
    if (engine_->web) engine_->web->stop();
    return false;
  }
  const QString status = QUrlQuery(request.url).queryItemValue("paymentStatus");
  if (status != QLatin1String("success") && status != QLatin1String("failure")) return true;
  // The view's own load of a result address is no answer of the page.
  if (!ownPage) return false;
  handled_ = true;
  result_ = request.url.toString();
  qDebug().noquote() << "Result address reached:" << withoutQuery(request.url) << status;
  // Not from inside the engine's own call: finishing stops the view.
  QTimer::singleShot(0, this, [this] { finish(result_); });
  return false;
}

void RazorpayWebView::engineLost() {
  if (done_ || !engine_->ring) return;
  qDebug().noquote() << "The payment page's web engine ended";
  hasError_ = true;
  isLoading_ = false;
  engine_->ring->hide();
  engine_->view->hide();
  // No result came: the payment is still open, and whether money moved is
  // the shop's to say.
  error_->setText(translated(QStringLiteral("payment_page_engine_lost"), this));
  error_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  error_->show();
  retry_->show();
}

// The page again, from its start: whatever was entered is gone with the
// engine.
void RazorpayWebView::retry() {
  if (done_ || !engine_->web) return;
  hasError_ = false;
  retry_->hide();
  error_->hide();
  error_->setAlignment(Qt::AlignCenter);
  engine_->view->show();
  engine_->web->load(page_);
}

// A result already read wins over Back pressed before it was handed on.
void RazorpayWebView::leave() { finish(handled_ ? result_ : std::optional<QString>()); }

void RazorpayWebView::finish(const std::optional<QString>& url) {
  if (done_) return;
  done_ = true;
  if (engine_->web) engine_->web->stop();
  if (finished_) finished_(url);
}

}  // namespace tarvano::widgets
