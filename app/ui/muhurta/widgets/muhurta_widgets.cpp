/*
 * Colour, text and label helpers for the muhurta screens, with a painted box that can act as a
 * button. The box's setters store a value and schedule a repaint, and painting reads what is
 * stored then. A left press arms the box, and the release runs the stored action only if it lands
 * inside.
 */
#include "ui/muhurta/widgets/muhurta_widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "styles/app_colors.h"

namespace tarvano::muhurta {

using styles::AppColors;

QColor argbColor(std::uint32_t argb) { return QColor::fromRgba(argb); }

// Scales the colour's own alpha instead of replacing it: alpha 0.5 at opacity 0.5 gives 0.25. The
// clamp keeps the product in the range setAlphaF() accepts.
QColor withOpacity(const QColor& color, double opacity) {
  QColor c = color;
  c.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
  return c;
}

QColor muhurtaPageBackground() { return AppColors::pick(0xFFF6F6F6, 0xFF121212); }
QColor muhurtaHighlight() { return argbColor(0xFFFFA941); }
QColor muhurtaAccent() { return AppColors::pick(0xFF631A25, 0xFFCD5060); }

// The size is passed along because a string_view need not end in a null character.
QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  return label;
}

ElidedLabel::ElidedLabel(const QString& text, const styles::TextStyle& style, QWidget* parent)
    : QLabel(parent), full_(text) {
  setFont(style.font());
  QPalette p = palette();
  p.setColor(QPalette::WindowText, style.color);
  setPalette(p);
  setTextFormat(Qt::PlainText);
  setMinimumWidth(40);
  // Ignored drops the text's own width from the layout, so the label can shrink below its full
  // text and changing the text on a resize asks for no new width.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setText(full_);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Cuts from full_, not from the text on show, so a label that grows wider gets its lost words
  // back.
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
}

// Changes the font the label has now, so call it after styling; a later setFont() replaces the
// spacing.
void setLetterSpacing(QLabel* label, double pixels) {
  QFont f = label->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
  label->setFont(f);
}

// --- rounded box ---

RoundedBox::RoundedBox(QWidget* parent) : QWidget(parent) {}

void RoundedBox::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void RoundedBox::setBorder(const QColor& border, double width) {
  border_ = border;
  borderWidth_ = width;
  update();
}

void RoundedBox::setRadius(double radius) {
  radius_ = radius;
  update();
}

void RoundedBox::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RoundedBox::tap() {
  if (onTap_) {
    // The action may delete this box (a sheet closing); keep a copy.
    std::function<void()> action = onTap_;
    action();
  }
}

void RoundedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half its width is taken off each side: a border of 2 insets
  // by 1 and is not clipped.
  const double inset = borderWidth_ > 0 ? borderWidth_ / 2 : 0;
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
  if (borderWidth_ > 0 && border_.isValid()) p.setPen(QPen(border_, borderWidth_));
  else p.setPen(Qt::NoPen);
  p.drawRoundedRect(r, radius_, radius_);
}

void RoundedBox::mousePressEvent(QMouseEvent* event) {
  if (onTap_ && event->button() == Qt::LeftButton) {
    pressed_ = true;
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void RoundedBox::mouseReleaseEvent(QMouseEvent* event) {
  if (onTap_ && pressed_ && event->button() == Qt::LeftButton) {
    // Cleared before tap(), since the action may delete the box; after that call only the event is
    // touched.
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) tap();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// --- progress ring ---


// --- wrap layout ---

// --- bottom sheet ---

}  // namespace tarvano::muhurta
