#include "common_widgets/glass_morphism.h"

#include <QFutureWatcher>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/image_blur.h"

namespace tarvano::widgets {

namespace {

// A widget's background is part of what shows only when it paints one.
QWidget::RenderFlags backgroundFlag(const QWidget* w) {
  return w->isWindow() || w->autoFillBackground() ? QWidget::RenderFlags(QWidget::DrawWindowBackground)
                                                  : QWidget::RenderFlags();
}

QImage clearCanvas(const QSize& pixels, qreal ratio) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

// Runs `job` on a pooled worker and hands its picture to `done` on the
// context's thread, unless the context has gone by then. The picture is
// moved, not shared, so painting into it does not copy it.
template <class Job, class Done>
void onWorker(QObject* context, Job job, Done done) {
  auto promise = std::make_shared<QPromise<QImage>>();
  promise->start();
  auto* watcher = new QFutureWatcher<QImage>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
    watcher->deleteLater();
    QFuture<QImage> finished = watcher->future();
    done(finished.takeResult());
  });
  watcher->setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, job = std::move(job)]() mutable {
    promise->addResult(job());
    promise->finish();
  });
}

}  // namespace

GlassMorphism::GlassMorphism(QWidget* child, double startOpacity, double endOpacity, QWidget* parent)
    : GlassMorphism(child, startOpacity, endOpacity, Look{}, parent) {}

GlassMorphism::GlassMorphism(QWidget* child, double startOpacity, double endOpacity, Look look, QWidget* parent)
    : QWidget(parent), child_(child), start_(startOpacity), end_(endOpacity), look_(look) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_) layout->addWidget(child_);
}

QImage GlassMorphism::grabBehind() const {
  QImage image = clearCanvas(size() * devicePixelRatioF(), devicePixelRatioF());
  paintBehind(image);
  return image;
}

void GlassMorphism::paintBehind(QImage& image) const {
  QPainter p(&image);
  const QWidget* top = window();
  const QRect here(mapTo(top, QPoint(0, 0)), size());

  // From the window down to this widget: each ancestor's own painting, then
  // its children that lie below the next ancestor on the way.
  std::vector<const QWidget*> chain;
  for (const QWidget* w = this; w && w != top; w = w->parentWidget()) chain.insert(chain.begin(), w);
  const QWidget* level = top;
  // render() puts the top left of the (clipped) source region at the offset.
  for (const QWidget* next : chain) {
    const QPoint origin = level->mapTo(top, QPoint(0, 0));
    const QRect area = here.translated(-origin).intersected(level->rect());
    if (!area.isEmpty()) {
      const_cast<QWidget*>(level)->render(&p, origin + area.topLeft() - here.topLeft(), QRegion(area),
                                          backgroundFlag(level));
    }
    for (QObject* o : level->children()) {
      if (o == next) break;
      auto* sibling = qobject_cast<QWidget*>(o);
      if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
      const QRect siblingArea = sibling->geometry().intersected(area);
      if (siblingArea.isEmpty()) continue;
      sibling->render(&p, origin + siblingArea.topLeft() - here.topLeft(),
                      QRegion(siblingArea.translated(-sibling->pos())),
                      backgroundFlag(sibling) | QWidget::DrawChildren);
    }
    level = next;
  }
}

void GlassMorphism::refreshBackdrop() {
  refreshPending_ = false;
  if (!isVisible() || size().isEmpty()) return;
  // Only the grab needs the widgets and stays here. The fresh canvas of a
  // window-sized panel (its first touch faults in every page) and the blur
  // (tens of milliseconds) are made on workers. A later refresh supersedes
  // one on its way.
  const std::uint64_t generation = ++blurGeneration_;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  blurring_ = true;
  onWorker(this, [pixels, ratio] { return clearCanvas(pixels, ratio); }, [this, generation, ratio](QImage canvas) {
    if (generation != blurGeneration_) return;
    if (!isVisible() || canvas.size() != size() * devicePixelRatioF()) {
      // Hidden or resized meanwhile: the next show or resize asks again.
      blurring_ = false;
      return;
    }
    paintBehind(canvas);
    onWorker(
        this,
        [behind = std::move(canvas), sigma = look_.blurSigma * ratio, ratio] {
          QImage blurred = blurImage(behind, sigma);
          blurred.setDevicePixelRatio(ratio);
          return blurred;
        },
        [this, generation](QImage blurred) {
          if (generation != blurGeneration_) return;
          blurring_ = false;
          if (blurred == backdrop_) return;
          backdrop_ = std::move(blurred);
          update();
        });
  });
}

bool GlassMorphism::hasBackdrop() const { return !backdrop_.isNull() && backdrop_.size() == size() * devicePixelRatioF(); }

void GlassMorphism::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] { refreshBackdrop(); });
}

void GlassMorphism::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  scheduleRefresh();
}

void GlassMorphism::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleRefresh();
}

void GlassMorphism::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  scheduleRefresh();
}

void GlassMorphism::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(rect()), look_.radius, look_.radius);
  // The blur fills the rectangle (or the panel); the rounded panel lies
  // over it.
  if (hasBackdrop()) {
    p.save();
    if (look_.clipToPanel) p.setClipPath(panel);
    p.drawImage(QPointF(0, 0), backdrop_);
    p.restore();
  } else if (!blurring_) {
    scheduleRefresh();
  }
  if (look_.underlay.alpha() > 0) p.fillPath(panel, look_.underlay);

  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  QColor from(Qt::white);
  from.setAlphaF(static_cast<float>(start_));
  QColor to(Qt::white);
  to.setAlphaF(static_cast<float>(end_));
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  p.fillPath(panel, gradient);
}

}  // namespace tarvano::widgets
