/*
 * Paints a rounded button with a centred icon and label, or a spinning arc in their place while
 * loading. One content measurement serves both the size hint and the painting, so the reserved
 * room and the drawn position agree. Setters that affect the size call updateGeometry() to have
 * the layout ask again, and those that affect the look call update(). The tap action also decides
 * whether the button is enabled.
 */
#include "common_widgets/common_button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

#include "common_widgets/shown_animation.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kIconSize = 20;
constexpr int kIconGap = 10;
constexpr int kRingSize = 18;
constexpr double kRingStroke = 2.0;

}  // namespace

CommonButton::CommonButton(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  // Makes entering and leaving repaint the button, which the underMouse() highlight in paintEvent
  // relies on.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setOnTap(std::move(onTap));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  // The default padding follows the window's size.
  new WindowSizeWatcher(this, [this] { updateGeometry(); });
}

void CommonButton::setLabel(const QString& label) {
  setText(label);
  updateGeometry();
  update();
}

void CommonButton::setIconPath(const QString& assetPath) {
  iconPath_ = assetPath;
  updateGeometry();
  update();
}

// An empty action disables the button, so it gets no clicks and shows no hover or press feedback.
void CommonButton::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setEnabled(static_cast<bool>(onTap_));
}

void CommonButton::setButtonWidth(std::optional<int> width) {
  width_ = width;
  if (width_) {
    setFixedWidth(*width_);
  } else {
    // setFixedWidth pins both the minimum and the maximum, so both are released to let the layout
    // stretch the button again.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  updateGeometry();
}

void CommonButton::setBackgroundColor(std::optional<QColor> color) {
  background_ = color;
  update();
}

// Its text is white: a fill it would not read on is darkened until it does.
QColor CommonButton::backgroundColor() const {
  return AppColors::fillUnder(background_.value_or(AppColors::brandStrongFill()));
}

void CommonButton::setPadding(std::optional<QMargins> padding) {
  padding_ = padding;
  updateGeometry();
}

// A padding that was set wins outright. Otherwise it is worked out at each call, so a size hint
// asked for after a window resize uses the new values.
QMargins CommonButton::padding() const {
  if (padding_) return *padding_;
  const int h = static_cast<int>(std::lround(BuildContextEx::getWidth(this, 0.01)));
  const int v = static_cast<int>(std::lround(BuildContextEx::getHeight(this, 0.015)));
  return {h, v, h, v};
}

// The animation is created on the first load, owned by the button and reused later. The early
// return keeps a repeated call from starting it again.
void CommonButton::setLoading(bool loading) {
  if (loading == loading_) return;
  loading_ = loading;
  if (loading_) {
    if (!spin_) {
      spin_ = new QVariantAnimation(this);
      spin_->setStartValue(0.0);
      spin_->setEndValue(1.0);
      spin_->setDuration(1333);
      // -1 loops without end, until setLoading(false) stops it.
      spin_->setLoopCount(-1);
      connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spinPhase_ = v.toReal();
        update();
      });
      runWhileShown(spin_, this);
    }
    spin_->start();
  } else if (spin_) {
    spin_->stop();
  }
  update();
}

// Leaves loading out of account, so the button keeps its size when the ring replaces the label. A
// label 100 wide with a square icon measures 100 + 20 + 10 = 130.
QSize CommonButton::contentSize() const {
  const QFontMetrics fm(AppText::subheading(this).font());
  int w = fm.horizontalAdvance(text());
  int h = fm.height();
  if (!iconPath_.isEmpty()) {
    w += svgSizeForHeight(iconPath_, kIconSize).width() + kIconGap;
    h = std::max(h, kIconSize);
  }
  return {w, h};
}

QSize CommonButton::sizeHint() const {
  const QMargins m = padding();
  const QSize c = contentSize();
  // A set width replaces the whole computed width, padding included.
  return {width_.value_or(c.width() + m.left() + m.right()), c.height() + m.top() + m.bottom()};
}

QSize CommonButton::minimumSizeHint() const { return sizeHint(); }

void CommonButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange) {
    updateGeometry();
    update();
  }
  QAbstractButton::changeEvent(event);
}

void CommonButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QPainterPath shape;
  shape.addRoundedRect(box, 8, 8);
  p.fillPath(shape, backgroundColor());
  // The tap target's feedback.
  if (isEnabled() && (isDown() || underMouse())) p.fillPath(shape, QColor(255, 255, 255, isDown() ? 40 : 20));

  if (loading_) {
    const QRectF ring(box.center().x() - kRingSize / 2.0, box.center().y() - kRingSize / 2.0, kRingSize, kRingSize);
    // Inset by half the stroke, so the outer edge of the arc stays within the 18 pixel ring.
    const QRectF arc = ring.adjusted(kRingStroke / 2, kRingStroke / 2, -kRingStroke / 2, -kRingStroke / 2);
    p.setPen(QPen(Qt::white, kRingStroke, Qt::SolidLine, Qt::SquareCap));
    // A turning arc that grows and shrinks, as an indeterminate ring does.
    const double turn = spinPhase_ * 360.0;
    // The span runs from 60 degrees at phase 0 to 270 at 0.5 and back to 60 at 1, so the loop
    // restarts without a jump.
    const double span = 60.0 + 210.0 * (0.5 - 0.5 * std::cos(spinPhase_ * 2 * M_PI));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock; 90 starts at the
    // top and the minus signs turn clockwise. Phase 0.25 starts at 0 and spans -165 * 16 = -2640.
    p.drawArc(arc, static_cast<int>((90 - turn) * 16), static_cast<int>(-span * 16));
    return;
  }

  const styles::TextStyle style = AppText::subheading(this, styles::AppTextTone::primary, QColor(Qt::white));
  const QFontMetricsF fm(style.font());
  const QSize content = contentSize();
  // In a button 200 wide, content of 130 starts at 35, and the label after a 20 wide icon at 65.
  double x = box.center().x() - content.width() / 2.0;
  if (!iconPath_.isEmpty()) {
    const QSize iconSize = svgSizeForHeight(iconPath_, kIconSize);
    const QImage icon = renderSvg(iconPath_, iconSize, {}, devicePixelRatioF());
    // If the icon gives no image its room is still skipped, so the label stays where contentSize
    // reckoned with it.
    if (!icon.isNull()) p.drawImage(QPointF(x, box.center().y() - iconSize.height() / 2.0), icon);
    x += iconSize.width() + kIconGap;
  }
  p.setFont(style.font());
  p.setPen(style.color);
  p.drawText(QRectF(x, box.top(), fm.horizontalAdvance(text()) + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
             text());
}

}  // namespace tarvano::widgets
