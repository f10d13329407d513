#include "common_widgets/payment_web_view.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "common_widgets/glyphs.h"

namespace tarvano::widgets {

namespace {

// Only the address without its query: the result carries the payment id.
QString withoutQuery(const QUrl& url) { return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(); }

class ResultInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit ResultInterceptor(QObject* parent, std::function<void(const QUrl&)> seen)
      : QWebEngineUrlRequestInterceptor(parent), seen_(std::move(seen)) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    QMetaObject::invokeMethod(
        parent(), [seen = seen_, url] { seen(url); }, Qt::QueuedConnection);
  }

 private:
  std::function<void(const QUrl&)> seen_;
};

class LoggingPage : public QWebEnginePage {
 public:
  LoggingPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                const QString&) override {
    qDebug().noquote() << "Console message:" << message.left(200) << "line" << line;
  }
};

// The page's "paymentHandler": its messages only reach the developer log.
class PaymentHandler : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  Q_INVOKABLE void postMessage(const QString& message) {
    qDebug().noquote() << "JavaScript message received:" << message.left(200);
  }
};

// A determinate ring over the page while it loads.
class ProgressRing : public QWidget {
 public:
  explicit ProgressRing(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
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
  QWebEngineProfile* profile = nullptr;
  QWebEngineView* view = nullptr;
  ProgressRing* ring = nullptr;
};

RazorpayWebView::RazorpayWebView(const QString& url, Finished finished, QWidget* parent)
    : QWidget(parent), engine_(std::make_unique<Engine>()), finished_(std::move(finished)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("paymentPage");
  setStyleSheet("#paymentPage { background: white; }");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 16, 4);
  back_ = new QToolButton(bar);
  back_->setText(QStringLiteral("←"));
  back_->setAccessibleName("Back");
  back_->setToolTip("Back");
  back_->setStyleSheet("QToolButton { border: none; font-size: 16pt; }");
  connect(back_, &QToolButton::clicked, this, [this] { leave(); });
  auto* title = new QLabel("Complete Payment", bar);
  QFont f = title->font();
  f.setPointSize(15);
  f.setWeight(QFont::DemiBold);
  title->setFont(f);
  row->addWidget(back_);
  row->addWidget(title, 1);
  column->addWidget(bar);

  // An own profile off the record: nothing of the payment stays on disk.
  engine_->profile = new QWebEngineProfile(this);
  auto* interceptor = new ResultInterceptor(this, [this](const QUrl& seen) { resourceLoaded(seen.toString()); });
  engine_->profile->setUrlRequestInterceptor(interceptor);
  engine_->view = new QWebEngineView(this);
  auto* page = new LoggingPage(engine_->profile, engine_->view);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  auto* channel = new QWebChannel(page);
  channel->registerObject(QStringLiteral("paymentHandler"), new PaymentHandler(channel));
  page->setWebChannel(channel);
  engine_->view->setPage(page);
  engine_->view->setZoomFactor(1.0);
  error_ = new QLabel("An error occurred while loading the payment page.", this);
  error_->setAlignment(Qt::AlignCenter);
  error_->hide();
  column->addWidget(engine_->view, 1);
  column->addWidget(error_, 1);
  engine_->ring = new ProgressRing(engine_->view);
  engine_->ring->hide();

  connect(page, &QWebEnginePage::loadStarted, this, [this] {
    isLoading_ = true;
    progress_ = 0;
    engine_->ring->setGeometry(engine_->view->rect());
    engine_->ring->show();
    engine_->ring->raise();
    engine_->ring->setProgress(0);
  });
  connect(page, &QWebEnginePage::loadProgress, this, [this](int p) {
    progress_ = p / 100.0;
    isLoading_ = p < 100;
    engine_->ring->setProgress(progress_);
    engine_->ring->setVisible(isLoading_);
  });
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !done_) {
      qDebug().noquote() << "HTTP error received:" << withoutQuery(info.url()) << info.errorCode();
      hasError_ = true;
      isLoading_ = false;
      engine_->view->hide();
      error_->show();
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
        info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
      isLoading_ = false;
      progress_ = 1;
      engine_->ring->hide();
    }
  });
  qDebug().noquote() << "WebView created for" << withoutQuery(QUrl(url));
  engine_->view->load(QUrl(url));
}

RazorpayWebView::~RazorpayWebView() {
  // The view and its page go before their profile.
  delete engine_->view;
  engine_->view = nullptr;
}

QWidget* RazorpayWebView::view() const { return engine_->view; }

void RazorpayWebView::resourceLoaded(const QString& address) {
  const QUrl url(address);
  const QString status = QUrlQuery(url).queryItemValue("paymentStatus");
  if ((status == "success" || status == "failure") && !handled_) {
    handled_ = true;
    qDebug().noquote() << "Resource loaded:" << withoutQuery(url) << status;
    finish(address);
  }
}

void RazorpayWebView::leave() { finish(std::nullopt); }

void RazorpayWebView::finish(const std::optional<QString>& url) {
  if (done_) return;
  done_ = true;
  if (engine_->view) engine_->view->stop();
  if (finished_) finished_(url);
}

}  // namespace tarvano::widgets

#include "payment_web_view.moc"
