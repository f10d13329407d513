#include "common_widgets/glass_morphism.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/image_blur.h"

namespace tarvano::widgets {

namespace {

// A widget's background is part of what shows only when it paints one.
QWidget::RenderFlags backgroundFlag(const QWidget* w) {
  return w->isWindow() || w->autoFillBackground() ? QWidget::RenderFlags(QWidget::DrawWindowBackground)
                                                  : QWidget::RenderFlags();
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
  const qreal dpr = devicePixelRatioF();
  QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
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
  return image;
}

void GlassMorphism::refreshBackdrop() {
  refreshPending_ = false;
  if (!isVisible() || size().isEmpty()) return;
  QImage blurred = blurImage(grabBehind(), look_.blurSigma * devicePixelRatioF());
  blurred.setDevicePixelRatio(devicePixelRatioF());
  if (blurred == backdrop_) return;
  backdrop_ = std::move(blurred);
  update();
}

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
  if (backdrop_.size() == size() * devicePixelRatioF()) {
    p.save();
    if (look_.clipToPanel) p.setClipPath(panel);
    p.drawImage(QPointF(0, 0), backdrop_);
    p.restore();
  } else {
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
