/*
 * Paints a rounded box whose outline depends on two flags: error_, set by the owner, and focused_,
 * learned by watching the editor's focus events. Every setter that changes the look only stores
 * its value and schedules a repaint, and paintEvent picks the outline through currentOutline.
 */
#include "common_widgets/field_frame.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarvano::widgets {

FieldFrame::FieldFrame(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
}

void FieldFrame::setOutlines(const Outline& idle, const Outline& focused, const Outline& error) {
  idle_ = idle;
  focused_outline_ = focused;
  error_outline_ = error;
  update();
}

void FieldFrame::setFill(std::optional<QColor> fill) {
  fill_ = fill;
  update();
}

void FieldFrame::setEditor(QWidget* editor) {
  // The former editor must be let go first, or its events would still arrive here. Null just ends
  // the watching.
  if (editor_) editor_->removeEventFilter(this);
  editor_ = editor;
  if (editor_) {
    editor_->installEventFilter(this);
    setFocusProxy(editor_);
  }
}

void FieldFrame::setError(bool error) {
  error_ = error;
  update();
}

const FieldFrame::Outline& FieldFrame::currentOutline() const {
  // An error outranks focus, so a focused field with an error keeps the error outline.
  if (error_) return error_outline_;
  return focused_ ? focused_outline_ : idle_;
}

bool FieldFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    focused_ = event->type() == QEvent::FocusIn;
    update();
  }
  return QFrame::eventFilter(watched, event);
}

void FieldFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Outline& o = currentOutline();
  // The stroke lies inside the box.
  const double inset = o.width / 2;
  // A stroke is centred on its path: width 2 gives an inset of 1, so it covers 0 to 2 from the
  // edge.
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath path;
  path.addRoundedRect(r, o.radius, o.radius);
  if (fill_) p.fillPath(path, *fill_);
  p.setPen(QPen(o.color, o.width));
  p.drawPath(path);
}

}  // namespace tarvano::widgets
