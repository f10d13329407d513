#include "ui/settings/common_web_view_page.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "common_widgets/web_view.h"
#include "extensions/app_assets.h"
#include "styles/app_colors.h"

namespace tarvano::settings {

namespace {

// The web pages' one web view, with the engine's profile it uses: made by
// the first page of a process, kept when a page closes and handed to the
// next, so only the first page waits for the engine. It reports to the
// page that holds it.
struct KeptWebView {
  std::unique_ptr<widgets::WebView> engine;
  QPointer<CommonWebViewPage> holder;
  // The window whose closing ends the view while no page holds it.
  QPointer<QWidget> home;
  QMetaObject::Connection homeClosed;
  QString error;
  bool tried = false;
};

KeptWebView& kept() {
  static auto* view = new KeptWebView;
  return *view;
}

// What a view reports goes to the page `target` names (none: nowhere).
widgets::WebViewSetup pageSetup(std::function<CommonWebViewPage*()> target) {
  // Without the engine's own error page a failed load ends once, and the
  // shipped copy takes its place.
  widgets::WebViewSetup setup;
  setup.errorPage = false;
  setup.loadStarted = [target] {
    if (CommonWebViewPage* p = target()) p->setProgressPercent(0);
  };
  setup.loadProgress = [target](int percent) {
    if (CommonWebViewPage* p = target()) p->setProgressPercent(percent);
  };
  setup.loadFinished = [target](bool ok) {
    if (CommonWebViewPage* p = target()) p->loadEnded(ok);
  };
  setup.engineLost = [target] {
    if (CommonWebViewPage* p = target()) p->engineLost();
  };
  return setup;
}

// Takes the kept view for `page`, making it the first time; null when the
// web engine cannot be loaded or another page holds it.
widgets::WebView* takeKeptView(CommonWebViewPage* page, QString* error) {
  KeptWebView& k = kept();
  if (k.holder) return nullptr;
  if (!k.tried) {
    k.tried = true;
    k.error.clear();
    k.engine = widgets::createWebView(pageSetup([] { return kept().holder.data(); }), page, &k.error);
  }
  if (error) *error = k.error;
  if (!k.engine) return nullptr;
  k.holder = page;
  k.engine->widget()->setParent(page);
  return k.engine.get();
}

// A closing page hands the view back, emptied. It waits, hidden and on its
// own, until the page's window closes, and goes with it: a web view must be
// gone before the application object tears its windows down. A page that
// is a window of its own takes the view with it.
void returnKeptView(widgets::WebView* engine, QWidget* page) {
  KeptWebView& k = kept();
  if (!engine || engine != k.engine.get()) return;
  k.holder = nullptr;
  QWidget* home = page->window();
  if (home == page) {
    k.engine.reset();
    k.tried = false;
    return;
  }
  engine->stop();
  engine->load(QUrl(QStringLiteral("about:blank")));
  engine->widget()->hide();
  engine->widget()->setParent(nullptr);
  if (k.home != home) {
    QObject::disconnect(k.homeClosed);
    k.home = home;
    k.homeClosed = QObject::connect(home, &QObject::destroyed, [] {
      KeptWebView& kk = kept();
      kk.home = nullptr;
      if (kk.holder) return;
      kk.engine.reset();
      kk.tried = false;
    });
  }
}

}  // namespace

QUrl CommonWebViewPage::requestUrl(const QString& address) { return QUrl(address, QUrl::TolerantMode); }

QString CommonWebViewPage::localCopyFor(const QString& webPath) {
  QString name = webPath;
  while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) return {};
  const QString path = AppAssets::path(QStringLiteral("policies/") + name + QStringLiteral(".html"));
  return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

CommonWebViewPage::CommonWebViewPage(const QString& address, const QString& title, std::function<void()> onBack,
                                     QString localCopyPath, QWidget* parent)
    : QWidget(parent), localCopy_(std::move(localCopyPath)), address_(address) {
  setObjectName(QStringLiteral("CommonWebViewPage"));
  bar_ = new widgets::CommonAppBar(title, this);
  bar_->setOnBack(std::move(onBack));
  column_ = widgets::pageColumnUnder(bar_, this);
  // The page's ground stands where the web view will.
  view_ = new QWidget(this);
  view_->setObjectName(QStringLiteral("webViewPending"));
  column_->addWidget(view_, 1);
  ring_ = new widgets::ProgressRing(36, styles::AppColors::brand(), this);
  ring_->setObjectName(QStringLiteral("webProgress"));
  placeRing();
}

void CommonWebViewPage::paintEvent(QPaintEvent*) {
  // The first web view of a process starts the web engine's helper program
  // (it starts beside the window): the title bar and the ring are drawn
  // first, and the helper is started in a turn of its own.
  if (engineAsked_) return;
  engineAsked_ = true;
  QTimer::singleShot(0, this, [this] { startEngine(); });
}

void CommonWebViewPage::startEngine() {
  QString error;
  engine_ = takeKeptView(this, &error);
  if (!engine_ && error.isEmpty()) {
    // Another page holds the kept view (two stacked pages): one of its own.
    own_ = widgets::createWebView(pageSetup([this] { return this; }), this, &error);
    engine_ = own_.get();
  }
  if (!engine_) {
    qWarning().noquote() << "The in-app web view is not available:" << error;
    // The page's ground stays, hidden, where the view would have stood.
    view_->hide();
    showInstead(widgets::webViewNotice(widgets::webViewUnavailability(), false, this), false);
    return;
  }
  QWidget* pending = view_;
  view_ = engine_->widget();
  column_->replaceWidget(pending, view_);
  view_->show();
  delete pending;
  if (ring_->isVisible()) ring_->raise();
  // The load in a turn of its own as well.
  QTimer::singleShot(0, this, [this] {
    if (engine_ && !loadAsked_) {
      loadAsked_ = true;
      engine_->load(requestUrl(address_));
    }
  });
}

QUrl CommonWebViewPage::currentUrl() const { return engine_ ? engine_->url() : QUrl(); }

CommonWebViewPage::~CommonWebViewPage() {
  if (engine_ && !own_) returnKeptView(engine_, this);
}

bool CommonWebViewPage::hasEngine() const { return engine_ != nullptr; }

void CommonWebViewPage::setProgressPercent(int percent) {
  // A taken view's last reports of its emptying are not this page's.
  if (engine_ && !loadAsked_) return;
  // The failed load's last reports do not count once the copy is on its way.
  if (awaitingCopy_) return;
  progress_ = std::clamp(percent, 0, 100) / 100.0;
  ring_->setVisible(progress_ < 1);
  if (ring_->isVisible()) ring_->raise();
}

void CommonWebViewPage::loadEnded(bool ok) {
  if (engine_ && !loadAsked_) return;
  if (awaitingCopy_) return;
  const QUrl copy = QUrl::fromLocalFile(localCopy_);
  if (!ok && !localCopy_.isEmpty() && currentUrl() != copy) {
    // The site is out of reach: the copy shipped with the app stands in,
    // loaded once the failed load has wound down.
    showsLocalCopy_ = true;
    awaitingCopy_ = true;
    QTimer::singleShot(0, this, [this, copy] {
      awaitingCopy_ = false;
      if (engine_) engine_->load(copy);
    });
    return;
  }
  progress_ = 1;
  ring_->hide();
}

void CommonWebViewPage::engineLost() {
  if (!engine_) return;
  qDebug().noquote() << "The web page's engine ended";
  showInstead(widgets::webViewNotice(widgets::webViewUnavailability(), true, this), true);
}

void CommonWebViewPage::showInstead(const QString& sentence, bool stopped) {
  if (!lost_) {
    lost_ = new QWidget(this);
    lost_->setObjectName(QStringLiteral("webViewInstead"));
    auto* column = new QVBoxLayout(lost_);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    lostNotice_ = new QLabel(lost_);
    lostNotice_->setObjectName(QStringLiteral("webViewNotice"));
    lostNotice_->setTextFormat(Qt::PlainText);
    lostNotice_->setWordWrap(true);
    lostNotice_->setAlignment(Qt::AlignCenter);
    auto* again = new widgets::CommonButton(widgets::translated(QStringLiteral("home_try_again"), lost_),
                                            [this] { retry(); }, lost_);
    again->setObjectName(QStringLiteral("webViewTryAgain"));
    again->setButtonWidth(220);
    retry_ = again;
    if (!localCopy_.isEmpty()) {
      // The copy that ships with the app, read as a document here: the
      // page the user asked for, without the web engine.
      auto* copy = new QTextBrowser(lost_);
      copy->setObjectName(QStringLiteral("webViewLocalCopy"));
      copy->setOpenExternalLinks(true);
      copy->setFrameShape(QFrame::NoFrame);
      copy->setSource(QUrl::fromLocalFile(localCopy_));
      copy->setAccessibleName(bar_->title());
      copyText_ = copy;
      column->addWidget(lostNotice_);
      column->addWidget(again, 0, Qt::AlignHCenter);
      column->addWidget(copy, 1);
    } else {
      column->addStretch(1);
      column->addWidget(lostNotice_);
      column->addWidget(again, 0, Qt::AlignHCenter);
      column->addStretch(1);
    }
    column_->addWidget(lost_, 1);
  }
  lostNotice_->setText(sentence);
  retry_->setVisible(stopped);
  showsLocalCopy_ = copyText_ != nullptr;
  awaitingCopy_ = false;
  progress_ = 1;
  ring_->hide();
  view_->hide();
  lost_->show();
}

QString CommonWebViewPage::notice() const { return lost_ && lost_->isVisible() ? lostNotice_->text() : QString(); }

void CommonWebViewPage::retry() {
  if (!engine_) return;
  lost_->hide();
  view_->show();
  loadAsked_ = true;
  showsLocalCopy_ = false;
  setProgressPercent(0);
  engine_->load(requestUrl(address_));
}

void CommonWebViewPage::resizeEvent(QResizeEvent*) { placeRing(); }

void CommonWebViewPage::placeRing() {
  const QSize s = ring_->sizeHint().isValid() ? ring_->sizeHint() : QSize(36, 36);
  ring_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace tarvano::settings
