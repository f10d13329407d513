#include "common_widgets/sideways_scroll.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "styles/app_colors.h"

namespace tarvano::widgets {

namespace {

// Watches the area's viewport and everything on it.
class SidewaysScroll final : public QObject {
 public:
  explicit SidewaysScroll(QScrollArea* area) : QObject(area), area_(area) {
    watch(area->viewport());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    QScrollBar* bar = area_->horizontalScrollBar();
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(child);
        return false;
      case QEvent::Wheel: {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        if (step == 0 || bar->maximum() == 0) return false;
        bar->setValue(bar->value() - step / 2);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressX_ = lastX_ = mouse->globalPosition().x();
        pressed_ = true;
        dragging_ = false;
        return false;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        const double x = mouse->globalPosition().x();
        if (!dragging_ && std::abs(x - pressX_) >= kDragThreshold && bar->maximum() > 0) dragging_ = true;
        if (!dragging_) return false;
        bar->setValue(bar->value() - static_cast<int>(std::lround(x - lastX_)));
        lastX_ = x;
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const bool dragged = dragging_;
        pressed_ = dragging_ = false;
        // The chip under a drag's end is not tapped.
        return dragged;
      }
      default:
        return false;
    }
  }

 private:
  static constexpr double kDragThreshold = 6;

  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }

  QScrollArea* area_;
  double pressX_ = 0;
  double lastX_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
};

// The chevron at one edge of the row, shown while more of it lies beyond
// that edge; a click pages the row on by most of its width.
class MoreMark final : public QWidget {
 public:
  MoreMark(QScrollArea* area, bool forward) : QWidget(area), area_(area), forward_(forward) {
    setObjectName(forward ? QStringLiteral("sidewaysMoreAfter") : QStringLiteral("sidewaysMoreBefore"));
    setFocusPolicy(Qt::NoFocus);
    // The keys reach every chip themselves: the mark is for the pointer.
    setProperty("pressable", false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    area->installEventFilter(this);
    follow();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    return false;
  }
  void mousePressEvent(QMouseEvent* event) override {
    QScrollBar* bar = area_->horizontalScrollBar();
    const int page = std::max(1, area_->viewport()->width() * 4 / 5);
    bar->setValue(bar->value() + (forward_ ? page : -page));
    event->accept();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(styles::AppColors::divider(), 1));
    p.setBrush(styles::AppColors::surface());
    p.drawEllipse(disc);
    const QPointF c = disc.center();
    const double d = forward_ ? 1 : -1;
    QPainterPath chevron;
    chevron.moveTo(c.x() - 2.5 * d, c.y() - 5);
    chevron.lineTo(c.x() + 2.5 * d, c.y());
    chevron.lineTo(c.x() - 2.5 * d, c.y() + 5);
    p.setPen(QPen(styles::AppColors::textSecondary(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
  }

 private:
  static constexpr int kSide = 24;

  void follow() {
    const QScrollBar* bar = area_->horizontalScrollBar();
    const bool more = forward_ ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
    const QRect view = area_->viewport()->geometry();
    move(forward_ ? view.right() - kSide + 1 : view.left(), view.top() + (view.height() - kSide) / 2);
    setVisible(more);
    if (more) raise();
  }

  QScrollArea* area_;
  bool forward_;
};

}  // namespace

void scrollSideways(QScrollArea* area) {
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setProperty("scrollsSideways", true);
  new SidewaysScroll(area);
  new MoreMark(area, false);
  new MoreMark(area, true);
}

}  // namespace tarvano::widgets
