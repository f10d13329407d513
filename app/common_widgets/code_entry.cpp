/*
 * Draws a digit code as a row of boxes over an ordinary line edit, which still holds the text and
 * handles editing keys. Typed keys pass through the line edit and its validator, while the paste
 * shortcut is caught first and filtered separately. Painting reads text and focus afresh each
 * time.
 */
#include "common_widgets/code_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

namespace tarvano::widgets {

CodeEntry::CodeEntry(Look look, QWidget* parent) : QLineEdit(parent), look_(std::move(look)) {
  setMaxLength(look_.length);
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(look_.length)), this));
  setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  setFrame(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::IBeamCursor);
  setFixedSize(sizeHint());
}

QSize CodeEntry::sizeHint() const {
  // One gap fewer than boxes: the default look gives 6 * 56 + 5 * 8 = 376 wide and 56 high.
  return {look_.length * look_.box.width() + (look_.length - 1) * look_.gap, look_.box.height()};
}

void CodeEntry::insertFromClipboard() {
  // A pasted code keeps its digits only ("123 456" -> "123456").
  QString digits;
  for (const QChar c : QApplication::clipboard()->text()) {
    // isDigit() also accepts the digits of other scripts, so the second test keeps 0 to 9 only.
    if (c.isDigit() && c.unicode() < 128) digits += c;
  }
  // Pasted digits go after the present text wherever the cursor stands, and the surplus is cut:
  // "12" plus "345678" gives "123456" at length 6.
  setText((text() + digits).left(look_.length));
}

void CodeEntry::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    insertFromClipboard();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CodeEntry::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString digits = text();
  // Once all boxes are filled the last one stays outlined: 6 digits of 6 give index 5.
  const int next = std::min<int>(int(digits.size()), look_.length - 1);
  p.setFont(look_.digits.font());
  for (int i = 0; i < look_.length; ++i) {
    const QRectF box(i * (look_.box.width() + look_.gap), 0, look_.box.width(), look_.box.height());
    const bool focused = hasFocus() && i == next;
    const double w = focused ? look_.focusedBorderWidth : look_.borderWidth;
    p.setPen(QPen(focused ? look_.focusedBorder : look_.border, w));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so half its width comes off each side to keep the outline inside
    // the box.
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), look_.radius, look_.radius);
    if (i < digits.size()) {
      p.setPen(look_.digits.color);
      p.drawText(box, Qt::AlignCenter, digits.mid(i, 1));
    } else if (focused) {
      // The caret of the box that takes the next digit.
      const double h = look_.box.height() * 0.4;
      p.setPen(QPen(look_.digits.color, 1.5));
      p.drawLine(QPointF(box.center().x(), box.center().y() - h / 2), QPointF(box.center().x(), box.center().y() + h / 2));
    }
  }
}

}  // namespace tarvano::widgets
