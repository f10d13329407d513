#include "ui/settings/common_web_view_page.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "common_widgets/web_view.h"
#include "extensions/app_assets.h"
#include "styles/app_colors.h"

namespace tarvano::settings {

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
    : QWidget(parent), localCopy_(std::move(localCopyPath)) {
  setObjectName(QStringLiteral("CommonWebViewPage"));
  bar_ = new widgets::CommonAppBar(title, this);
  bar_->setOnBack(std::move(onBack));
  QVBoxLayout* column = widgets::pageColumnUnder(bar_, this);
  // Without the engine's own error page a failed load ends once, and the
  // shipped copy takes its place.
  widgets::WebViewSetup setup;
  setup.errorPage = false;
  setup.loadStarted = [this] { setProgressPercent(0); };
  setup.loadProgress = [this](int percent) { setProgressPercent(percent); };
  setup.loadFinished = [this](bool ok) { loadEnded(ok); };
  QString error;
  engine_ = widgets::createWebView(setup, this, &error);
  ring_ = new widgets::ProgressRing(36, styles::AppColors::brand(), this);
  ring_->setObjectName(QStringLiteral("webProgress"));
  if (engine_) {
    view_ = engine_->widget();
    column->addWidget(view_, 1);
    engine_->load(requestUrl(address));
  } else {
    qWarning().noquote() << "The in-app web view is not available:" << error;
    auto* notice = new QLabel(widgets::translated(QStringLiteral("unexpected_error"), this), this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    column->addWidget(notice, 1);
    view_ = notice;
    progress_ = 1;
    ring_->hide();
  }
  placeRing();
}

QUrl CommonWebViewPage::currentUrl() const { return engine_ ? engine_->url() : QUrl(); }

CommonWebViewPage::~CommonWebViewPage() = default;

void CommonWebViewPage::setProgressPercent(int percent) {
  // The failed load's last reports do not count once the copy is on its way.
  if (awaitingCopy_) return;
  progress_ = std::clamp(percent, 0, 100) / 100.0;
  ring_->setVisible(progress_ < 1);
  if (ring_->isVisible()) ring_->raise();
}

void CommonWebViewPage::loadEnded(bool ok) {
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

void CommonWebViewPage::resizeEvent(QResizeEvent*) { placeRing(); }

void CommonWebViewPage::placeRing() {
  const QSize s = ring_->sizeHint().isValid() ? ring_->sizeHint() : QSize(36, 36);
  ring_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace tarvano::settings
