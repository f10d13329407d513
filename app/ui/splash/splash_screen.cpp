#include "ui/splash/splash_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>
#include <QVariantAnimation>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "common_widgets/translate.h"
#include "core/observability/startup_trace.h"
#include "core/updates/app_version_label.h"
#include "extensions/app_assets.h"
#include "extensions/build_context_ex.h"
#include "styles/app_text.h"
#include "ui/splash/splash_wordmark.h"
#include "ui/splash/trust_badge.h"

namespace tarvano::splash {

using observability::StartupTrace;

namespace {

constexpr int kGapLogoWordmark = 24;
constexpr int kGapWordmarkBadges = 28;
constexpr int kBadgeSpacing = 16;
constexpr int kBadgeRunSpacing = 8;
constexpr int kBadgePadding = 16;
constexpr int kVersionBottom = 28;

// The package's version line, filled once its information has arrived.
QWidget* defaultVersionLabel(const QString& prefix, const styles::TextStyle& style, QWidget* parent) {
  auto* label = new updates::AppVersionLabel(style, prefix, parent);
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  label->setFont(font);
  return label;
}

// The splash's own content: empty until the logo is ready, then the centred
// column and the version line.
class SplashContent : public QWidget {
 public:
  SplashContent(const SplashOptions& options, QWidget* parent) : QWidget(parent), options_(options) {
    setObjectName(QStringLiteral("splash"));
  }

  void showContent(const QImage& logo) {
    logo_ = logo;
    wordmark_ = new SplashWordmark(this);
    badges_.push_back(
        new TrustBadge(QStringLiteral("Trusted by"), QStringLiteral("10,000+"), QStringLiteral("Astrologers"), this));
    badges_.push_back(
        new TrustBadge(QStringLiteral("Over"), QStringLiteral("42+"), QStringLiteral("Years of Expertise"), this));
    QColor gold(SplashScreen::kGold);
    gold.setAlphaF(0.6);
    const styles::TextStyle style = styles::AppText::caption(this, styles::AppTextTone::secondary, gold);
    const QString prefix = widgets::translated(QStringLiteral("splash_version_prefix"), this);
    version_ = options_.makeVersionLabel ? options_.makeVersionLabel(prefix, style, this)
                                         : defaultVersionLabel(prefix, style, this);
    shown_ = true;
    for (QWidget* w : children<QWidget*>()) w->show();
    relayout();
    update();
  }

  bool isShowingContent() const { return shown_; }
  QRectF logoRect() const { return logoRect_; }
  const std::vector<TrustBadge*>& badges() const { return badges_; }
  QWidget* version() const { return version_; }

  template <class T>
  std::vector<T> children() const {
    std::vector<T> out;
    for (QObject* o : QObject::children()) {
      if (auto* w = qobject_cast<T>(o)) out.push_back(w);
    }
    return out;
  }

  void relayout() {
    if (!shown_) return;
    const double W = BuildContextEx::width(this);
    const double H = BuildContextEx::height(this);
    const double logoW = std::min(0.55 * W, 0.45 * H);
    const double logoH = logo_.isNull() || logo_.width() == 0 ? 0 : logoW * logo_.height() / logo_.width();

    const QSize mark = wordmark_->sizeHint();
    // The badges side by side, wrapping onto a second line when they do not fit.
    const int available = std::max(0, width() - 2 * kBadgePadding);
    std::vector<std::vector<TrustBadge*>> runs(1);
    int runWidth = 0;
    for (TrustBadge* b : badges_) {
      const int w = b->sizeHint().width();
      if (!runs.back().empty() && runWidth + kBadgeSpacing + w > available) {
        runs.emplace_back();
        runWidth = 0;
      }
      runWidth += (runs.back().empty() ? 0 : kBadgeSpacing) + w;
      runs.back().push_back(b);
    }
    int badgesH = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      int h = 0;
      for (TrustBadge* b : runs[r]) h = std::max(h, b->sizeHint().height());
      badgesH += h + (r ? kBadgeRunSpacing : 0);
    }

    const double total = logoH + kGapLogoWordmark + mark.height() + kGapWordmarkBadges + badgesH;
    double y = (height() - total) / 2;
    logoRect_ = QRectF((width() - logoW) / 2, y, logoW, logoH);
    y += logoH + kGapLogoWordmark;
    wordmark_->setGeometry(int(std::round((width() - mark.width()) / 2.0)), int(std::round(y)), mark.width(),
                           mark.height());
    y += mark.height() + kGapWordmarkBadges;
    for (const auto& run : runs) {
      int w = 0;
      int h = 0;
      for (TrustBadge* b : run) {
        w += (w ? kBadgeSpacing : 0) + b->sizeHint().width();
        h = std::max(h, b->sizeHint().height());
      }
      int x = (width() - w) / 2;
      for (TrustBadge* b : run) {
        const QSize s = b->sizeHint();
        // A wrap's children sit at the top of their line.
        b->setGeometry(x, int(std::round(y)), s.width(), s.height());
        x += s.width() + kBadgeSpacing;
      }
      y += h + kBadgeRunSpacing;
    }
    const int versionH = version_->sizeHint().height();
    version_->setGeometry(0, height() - kVersionBottom - versionH, width(), versionH);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(SplashScreen::kBackground));
    if (!shown_ || logo_.isNull()) return;
    // The logo scaled once per size: smooth scaling the full image on every
    // paint (and every picture the fade takes) cost 15 ms or more.
    const QPoint origin(int(std::floor(logoRect_.x())), int(std::floor(logoRect_.y())));
    const QRectF at = logoRect_.translated(-origin);
    if (scaledFor_ != logoRect_) {
      scaledFor_ = logoRect_;
      scaled_ = QImage(QSize(int(std::ceil(at.right())), int(std::ceil(at.bottom()))), QImage::Format_ARGB32_Premultiplied);
      scaled_.fill(Qt::transparent);
      QPainter s(&scaled_);
      s.setRenderHint(QPainter::SmoothPixmapTransform);
      s.setRenderHint(QPainter::Antialiasing);
      s.drawImage(at, logo_);
    }
    p.drawImage(origin, scaled_);
  }
  void resizeEvent(QResizeEvent*) override { relayout(); }

 private:
  const SplashOptions& options_;
  bool shown_ = false;
  QImage logo_;
  QRectF logoRect_;
  QImage scaled_;
  QRectF scaledFor_;
  SplashWordmark* wordmark_ = nullptr;
  std::vector<TrustBadge*> badges_;
  QWidget* version_ = nullptr;
};

}  // namespace

QWidget* createSplashGround(QWidget* parent) {
  auto* ground = new QWidget(parent);
  ground->setObjectName(QStringLiteral("splashGround"));
  QPalette palette = ground->palette();
  palette.setColor(QPalette::Window, QColor(SplashScreen::kBackground));
  ground->setPalette(palette);
  ground->setAutoFillBackground(true);
  return ground;
}

namespace {

// The logo decoded ahead by prefetchLogoAsset, taken by the first load.
std::mutex& prefetchMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_future<QImage>& prefetchedLogo() {
  static std::shared_future<QImage> logo;
  return logo;
}

}  // namespace

void prefetchLogoAsset() {
  const std::lock_guard lock(prefetchMutex());
  if (prefetchedLogo().valid()) return;
  auto decoded = std::make_shared<std::promise<QImage>>();
  prefetchedLogo() = decoded->get_future().share();
  const QString path = AppAssets::path(SplashScreen::kLogoAsset);
  QThreadPool::globalInstance()->start([path, decoded] { decoded->set_value(QImage(path)); });
}

void loadLogoAsset(QObject* context, std::function<void(QImage)> done) {
  // Decoded on a worker: the window's first frame (the brand colour) does
  // not wait for it. The image comes back on the window's thread, unless
  // the splash is gone by then. A prefetched logo is taken once; the
  // worker then only waits for its decode to end.
  std::shared_future<QImage> prefetched;
  {
    const std::lock_guard lock(prefetchMutex());
    prefetched = std::exchange(prefetchedLogo(), {});
  }
  const QString path = AppAssets::path(SplashScreen::kLogoAsset);
  QPointer<QObject> guard(context);
  QThreadPool::globalInstance()->start([path, prefetched, guard, done = std::move(done)]() mutable {
    QImage logo = prefetched.valid() ? prefetched.get() : QImage(path);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done = std::move(done), logo = std::move(logo)] {
          if (guard) done(logo);
        },
        Qt::QueuedConnection);
  });
}

SplashScreen::SplashScreen(providers::ProviderContainer& container, localization::LocalizationLayer* localization,
                           QWidget* parent, SplashOptions options)
    : QWidget(parent), container_(container), localization_(localization), options_(std::move(options)) {
  if (!options_.loadLogo) options_.loadLogo = loadLogoAsset;

  content_ = new SplashContent(options_, this);
  StartupTrace::mark("splash shown");
  timer_ = startTimer(options_.pauseMs, Qt::PreciseTimer);
  prepareTimer_ = startTimer(options_.pauseMs / 2);
  QPointer<SplashScreen> self(this);
  options_.loadLogo(this, [self](QImage logo) {
    if (self) self->onLogoLoaded(logo);
  });
}

SplashScreen::~SplashScreen() {
  if (timer_) killTimer(timer_);
  if (prepareTimer_) killTimer(prepareTimer_);
}

bool SplashScreen::isCrossFading() const { return fade_ && fade_->state() == QAbstractAnimation::Running; }

void SplashScreen::onLogoLoaded(const QImage& logo) {
  if (logoReady_) return;
  logoReady_ = true;
  // After the swap the content is on its way out (or gone): nothing to show.
  if (swapped_ || !content_) return;
  static_cast<SplashContent*>(content_.data())->showContent(logo);
  StartupTrace::mark("splash content shown");
}

void SplashScreen::timerEvent(QTimerEvent* event) {
  if (event->timerId() == prepareTimer_) {
    killTimer(prepareTimer_);
    prepareTimer_ = 0;
    prepareHome();
    return;
  }
  if (event->timerId() != timer_) return QWidget::timerEvent(event);
  killTimer(timer_);
  timer_ = 0;
  StartupTrace::mark("brand pause elapsed, swapping to home");
  swapToHome();
}

QWidget* SplashScreen::makeHiddenHome() {
  QWidget* home = options_.makeHome ? options_.makeHome(this) : nullptr;
  if (!home) return nullptr;
  home->setGeometry(rect());
  // Laid out for its size now, while hidden: it is shown when the fade
  // has ended.
  QResizeEvent resize(home->size(), QSize());
  QCoreApplication::sendEvent(home, &resize);
  return home;
}

void SplashScreen::prepareHome() {
  if (swapped_ || home_) return;
  home_ = makeHiddenHome();
  if (!home_) return;
  // Laid out on the next turn, then drawn off screen a few pieces a turn:
  // its fonts, glyphs and pictures are loaded while the brand pauses, not in
  // the frames of the fade, and no turn holds the window's thread long.
  QTimer::singleShot(0, this, [this] {
    if (swapped_ || !home_) return;
    (void)home_->grab(QRect(0, 0, 1, 1));  // lays out the whole tree
    for (QWidget* w : home_->findChildren<QWidget*>()) {
      if (w->findChild<QWidget*>() == nullptr && w->isVisibleTo(home_) && !w->size().isEmpty()) warming_.push_back(w);
    }
    QTimer::singleShot(0, this, [this] { warmHomePieces(); });
  });
}

void SplashScreen::warmHomePieces() {
  if (swapped_ || !home_) {
    warming_.clear();
    return;
  }
  QElapsedTimer spent;
  spent.start();
  while (!warming_.empty() && spent.elapsed() < kWarmSliceMs) {
    const QPointer<QWidget> piece = warming_.front();
    warming_.pop_front();
    if (piece) (void)piece->grab();
  }
  if (!warming_.empty()) {
    QTimer::singleShot(0, this, [this] { warmHomePieces(); });
    return;
  }
  // The fade's two pictures get their memory now, a strip a turn: a
  // window-sized buffer touched for the first time costs tens of
  // milliseconds in page faults, which the swap then does not pay.
  const qreal ratio = devicePixelRatioF();
  fadeTo_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  fadeFrom_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  fadeTo_.setDevicePixelRatio(ratio);
  fadeFrom_.setDevicePixelRatio(ratio);
  touchPictures(0);
}

void SplashScreen::touchPictures(int strip) {
  if (swapped_ || strip >= 2 * kPictureStrips) return;
  QImage& picture = strip < kPictureStrips ? fadeTo_ : fadeFrom_;
  const int rows = (picture.height() + kPictureStrips - 1) / kPictureStrips;
  const int first = (strip % kPictureStrips) * rows;
  const int count = std::min(rows, picture.height() - first);
  if (count > 0) std::memset(picture.scanLine(first), 0, std::size_t(picture.bytesPerLine()) * std::size_t(count));
  QTimer::singleShot(0, this, [this, strip] { touchPictures(strip + 1); });
}

void SplashScreen::takePicture(QWidget* widget, QImage& into) {
  const qreal ratio = devicePixelRatioF();
  if (into.size() != widget->size() * ratio || into.devicePixelRatio() != ratio) {
    into = QImage(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    into.setDevicePixelRatio(ratio);
  }
  into.fill(Qt::transparent);
  // As grab() draws it, into the buffer already there.
  widget->render(&into, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
}

void SplashScreen::swapToHome() {
  if (swapped_) return;
  swapped_ = true;
  if (prepareTimer_) killTimer(prepareTimer_);
  prepareTimer_ = 0;
  if (!home_) home_ = makeHiddenHome();
  if (!home_) return;
  home_->setGeometry(rect());
  // The fade blends two still pictures, the brand and the home as they
  // stand now. Fading the live widgets through opacity effects drew both
  // trees again off screen on every frame, which held the window's thread
  // for about 100 ms a frame.
  takePicture(home_, fadeTo_);
  if (content_) {
    takePicture(content_, fadeFrom_);
    content_->hide();
  } else {
    fadeFrom_ = QImage();
  }
  fadeAt_ = 0;
  fading_ = true;
  update();

  auto* fade = new QVariantAnimation(this);
  fade->setDuration(options_.crossFadeMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    fadeAt_ = v.toDouble();
    update();
  });
  connect(fade, &QVariantAnimation::finished, this, [this] {
    fading_ = false;
    fadeFrom_ = QImage();
    fadeTo_ = QImage();
    if (home_) {
      home_->show();
      home_->raise();
    }
    if (content_) content_->deleteLater();
    content_ = nullptr;
    if (fade_) fade_->deleteLater();
    update();
  });
  fade_ = fade;
  fade->start();
}

void SplashScreen::resizeEvent(QResizeEvent*) {
  if (content_) content_->setGeometry(rect());
  if (home_) home_->setGeometry(rect());
}

void SplashScreen::paintEvent(QPaintEvent*) {
  // Behind the brand and under the fade; the home paints over it once it is
  // shown.
  if (!content_ && !fading_) return;
  QPainter p(this);
  p.fillRect(rect(), QColor(kBackground));
  if (!fading_) return;
  if (!fadeFrom_.isNull()) {
    p.setOpacity(1 - fadeAt_);
    p.drawImage(QPoint(0, 0), fadeFrom_);
  }
  p.setOpacity(fadeAt_);
  p.drawImage(QPoint(0, 0), fadeTo_);
}

}  // namespace tarvano::splash
