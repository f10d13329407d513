#include "features/kundali_details/kundali_details_button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "common_widgets/accessibility.h"
#include "common_widgets/translate.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::kundali {

namespace {

const QColor kSelectedText(0x63, 0x1A, 0x25);
constexpr int kIconSize = 16;

styles::TextStyle titleStyle(bool selected) {
  const styles::ThemeData& theme = styles::Styles::current();
  return selected ? styles::AppText::value(nullptr, kSelectedText).withSize(14).withWeight(600)
                  : styles::AppText::value(nullptr, theme.colorScheme.onPrimary).withSize(14).withWeight(500);
}

// A Material-style arrow on a 24-unit grid, pointing left or right.
void paintArrow(QPainter& painter, const QRectF& rect, bool forward, const QColor& color) {
  const double s = rect.width() / 24.0;
  auto at = [&](double x, double y) {
    if (forward) x = 24.0 - x;
    return QPointF(rect.left() + x * s, rect.top() + y * s);
  };
  QPainterPath path;
  path.moveTo(at(20, 11));
  path.lineTo(at(7.83, 11));
  path.lineTo(at(13.42, 5.41));
  path.lineTo(at(12, 4));
  path.lineTo(at(4, 12));
  path.lineTo(at(12, 20));
  path.lineTo(at(13.41, 18.59));
  path.lineTo(at(7.83, 13));
  path.lineTo(at(20, 13));
  path.closeSubpath();
  painter.fillPath(path, color);
}

}  // namespace

KundaliDetailsButton::KundaliDetailsButton(std::optional<QColor> color, const QString& title, bool selected,
                                           Icon icon, bool marginLeft, int height, QWidget* parent)
    : QAbstractButton(parent),
      color_(std::move(color)),
      title_(title),
      selected_(selected),
      icon_(icon),
      marginLeft_(marginLeft) {
  (void)height;
  setText(title);
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was; Tab reaches it.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // An arrow is read by what it does; a chip says whether it is the
  // section shown.
  if (title.isEmpty() && icon != Icon::none) {
    setAccessibleName(widgets::translated(
        icon == Icon::arrowBack ? QStringLiteral("a11y_previous_section") : QStringLiteral("a11y_next_section"), this));
  }
  if (!title.isEmpty()) widgets::setAccessibleSelected(this, selected);
}

void KundaliDetailsButton::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  if (!title_.isEmpty()) widgets::setAccessibleSelected(this, selected);
  updateGeometry();
  update();
}

QSize KundaliDetailsButton::sizeHint() const {
  int content = kIconSize;
  if (!title_.isEmpty()) {
    // The wider of the two weights, so selecting a chip does not move the others.
    const int regular = QFontMetrics(titleStyle(false).font()).horizontalAdvance(title_);
    const int bold = QFontMetrics(titleStyle(true).font()).horizontalAdvance(title_);
    content = std::max(regular, bold);
  }
  return QSize(content + 2 * kPadding + kMargin, kHeight);
}

QRect KundaliDetailsButton::boxRect() const {
  QRect box = rect();
  if (marginLeft_) {
    box.setLeft(box.left() + kMargin);
  } else {
    box.setRight(box.right() - kMargin);
  }
  return box;
}

bool KundaliDetailsButton::hitButton(const QPoint& pos) const { return boxRect().contains(pos); }

void KundaliDetailsButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange) update();
}

void KundaliDetailsButton::paintEvent(QPaintEvent*) {
  const styles::ThemeData& theme = styles::Styles::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  const QColor fill = selected_ ? theme.indicator : color_.value_or(theme.colorScheme.primary);
  QPainterPath shape;
  shape.addRoundedRect(box, 4, 4);
  painter.fillPath(shape, fill);
  if (!title_.isEmpty()) {
    const styles::TextStyle style = titleStyle(selected_);
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(box, Qt::AlignCenter, title_);
  } else if (icon_ != Icon::none) {
    const QRectF iconRect(box.center().x() - kIconSize / 2.0, box.center().y() - kIconSize / 2.0, kIconSize,
                          kIconSize);
    paintArrow(painter, iconRect, icon_ == Icon::arrowForward, theme.colorScheme.primary);
  }
}

}  // namespace tarvano::kundali
