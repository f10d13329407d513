#include "common_widgets/keyboard_focus.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "styles/app_colors.h"

namespace tarvano::widgets {

namespace {

constexpr int kRingGap = 3;

KeyboardFocus* instance = nullptr;

// Drawn beside its control (a sibling above it), so the control's own
// painting stays as it is.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("keyboardFocusRing"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(styles::AppColors::brand(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
  }
};

bool wantsRing(const QWidget* w) {
  const QVariant opt = w->property("focusRing");
  if (opt.isValid()) return opt.toBool();
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return !combo->isEditable();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

bool fromKeyboardOrPage(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
         reason == Qt::OtherFocusReason;
}

bool isEmptyTextField(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly() && edit->text().isEmpty();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w)) {
    return !edit->isReadOnly() && edit->document()->isEmpty();
  }
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly() && edit->document()->isEmpty();
  return false;
}

class FocusOnShow : public QObject {
 public:
  explicit FocusOnShow(QWidget* page) : QObject(page), page_(page) { page->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == page_ && event->type() == QEvent::Show) {
      QTimer::singleShot(0, this, [this] {
        if (page_ && page_->isVisible()) focusFirstEmptyField(page_);
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> page_;
};

}  // namespace

bool focusFirstEmptyField(QWidget* root) {
  if (!root) return false;
  QWidget* focused = QApplication::focusWidget();
  if (focused && (focused == root || root->isAncestorOf(focused))) return false;
  QWidget* w = root;
  // The focus chain is circular; stop when it comes round.
  for (int guard = 0; guard < 10000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == root) break;
    if (!root->isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || !isEmptyTextField(w)) continue;
    w->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

void focusFirstEmptyFieldWhenShown(QWidget* page) {
  if (page) new FocusOnShow(page);
}

KeyboardFocus::KeyboardFocus() : QObject(qApp) { qApp->installEventFilter(this); }

void KeyboardFocus::install() {
  if (!instance && qApp) instance = new KeyboardFocus();
}

QWidget* KeyboardFocus::ring() {
  if (!instance || !instance->ring_ || !instance->ring_->isVisible()) return nullptr;
  return instance->ring_;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) break;
      if (key->modifiers() & ~Qt::KeypadModifier) break;
      auto* button = qobject_cast<QAbstractButton*>(watched);
      if (!button || !button->hasFocus() || !button->isEnabled()) break;
      if (!key->isAutoRepeat()) button->click();
      return true;
    }
    case QEvent::FocusIn: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || w != QApplication::focusWidget()) break;
      if (wantsRing(w) && fromKeyboardOrPage(static_cast<QFocusEvent*>(event)->reason())) {
        showRingAround(w);
      } else {
        hideRing();
      }
      break;
    }
    case QEvent::FocusOut:
      if (watched == target_) hideRing();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (watched == target_) showRingAround(target_);
      break;
    case QEvent::Hide:
      if (watched == target_) hideRing();
      break;
    default:
      break;
  }
  return false;
}

void KeyboardFocus::showRingAround(QWidget* target) {
  QWidget* parent = target->parentWidget();
  if (!parent) return hideRing();
  if (!ring_) ring_ = new FocusRing(parent);
  if (ring_->parentWidget() != parent) ring_->setParent(parent);
  target_ = target;
  ring_->setGeometry(target->geometry().adjusted(-kRingGap, -kRingGap, kRingGap, kRingGap));
  ring_->show();
  ring_->raise();
}

void KeyboardFocus::hideRing() {
  target_ = nullptr;
  if (ring_) ring_->hide();
}

}  // namespace tarvano::widgets
