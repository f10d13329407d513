#include "common_widgets/keyboard_focus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "styles/app_colors.h"

namespace tarvano::widgets {

namespace {

constexpr int kRingGap = 3;
// Set on a widget whose Tab stop the pressable rule added, so that it can
// take it away again when the widget stops being pressable.
constexpr char kTabStopByRule[] = "_tabStopByRule";

KeyboardFocus* instance = nullptr;

// Set on the widget of a focus scope (a dialog, a sheet, the drawer): the
// scope gives the focus back itself when it closes.
constexpr char kFocusScopeProperty[] = "_focusScope";
// Set on a scroll area whose Tab stop the scroll area rule took away.
constexpr char kScrollTabStopTaken[] = "_scrollTabStopTaken";

// Drawn beside its control (a child of an enclosing widget, above the
// control), so the control's own painting stays as it is.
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
    p.setBrush(Qt::NoBrush);
    // Two tones, so that the ring shows on a ground of the brand colour (the
    // rail) as on the page's.
    p.setPen(QPen(styles::AppColors::brand(), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    p.setPen(QPen(styles::AppColors::surface(), 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(2.75, 2.75, -2.75, -2.75), 8, 8);
  }
};

// The outline outlineWhileFocused draws: a child of the box, above what
// the box holds, that follows the editor's focus.
class FocusOutline : public QWidget {
 public:
  FocusOutline(QWidget* box, QWidget* editor, double radius) : QWidget(box), editor_(editor), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("focusOutline"));
    box->installEventFilter(this);
    editor->installEventFilter(this);
    setVisible(editor->hasFocus());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
      setGeometry(parentWidget()->rect());
      setVisible(event->type() == QEvent::FocusIn);
      raise();
    } else if (watched == parentWidget() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(styles::AppColors::brand(), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_, radius_);
  }

 private:
  QPointer<QWidget> editor_;
  double radius_;
};

bool isTextWidget(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractScrollArea*>(w);
}

// The small buttons a text field, spin box, tab bar, scroll bar or choice
// box keeps inside itself.
bool isPartOfAnotherControl(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  return p && (qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
               qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p) ||
               qobject_cast<const QComboBox*>(p));
}

bool showsHand(const QWidget* w) {
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

bool wantsRing(const QWidget* w) {
  const QVariant opt = w->property("focusRing");
  if (opt.isValid()) return opt.toBool();
  if (qobject_cast<const QAbstractSlider*>(w)) return true;
  return isPressable(w);
}

bool fromKeyboardOrPage(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
         reason == Qt::OtherFocusReason;
}

bool isTextField(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly();
  return false;
}

bool isEmptyTextField(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly() && edit->text().isEmpty();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w)) {
    return !edit->isReadOnly() && edit->document()->isEmpty();
  }
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->isReadOnly() && edit->document()->isEmpty();
  return false;
}

bool isTabStop(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled();
}

// The Tab stops under root, in the keyboard's order.
std::vector<QWidget*> tabStopsUnder(QWidget* root) {
  std::vector<QWidget*> stops;
  QWidget* w = root;
  // The focus chain is circular; stop when it comes round.
  for (int guard = 0; guard < 10000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == root) break;
    if (root->isAncestorOf(w) && isTabStop(w)) stops.push_back(w);
  }
  return stops;
}

// --- rows made one Tab stop

constexpr char kOneTabStopProperty[] = "_oneTabStop";

// Kept by a row made one Tab stop: where Tab enters it.
class OneTabStopRow : public QObject {
 public:
  OneTabStopRow(QWidget* row, std::function<QWidget*()> entry) : QObject(row), row_(row), entry_(std::move(entry)) {}

  QWidget* entry() const {
    QWidget* chosen = entry_ ? entry_() : nullptr;
    if (chosen && row_->isAncestorOf(chosen) && isTabStop(chosen)) return chosen;
    const std::vector<QWidget*> stops = tabStopsUnder(row_);
    return stops.empty() ? nullptr : stops.front();
  }

 private:
  QWidget* row_;
  std::function<QWidget*()> entry_;
};

QWidget* rowOf(const QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget()) {
    if (p->property(kOneTabStopProperty).isValid()) return p;
  }
  return nullptr;
}

QWidget* entryOf(QWidget* row) {
  QObject* kept = row ? row->property(kOneTabStopProperty).value<QObject*>() : nullptr;
  return kept ? static_cast<OneTabStopRow*>(kept)->entry() : nullptr;
}

// The Tab stops under root in the order Tab goes through them: a row made
// one Tab stop counts once, at its entry.
std::vector<QWidget*> tabRoundUnder(QWidget* root) {
  std::vector<QWidget*> round;
  std::vector<QWidget*> rows;
  for (QWidget* stop : tabStopsUnder(root)) {
    QWidget* row = rowOf(stop);
    if (!row) {
      round.push_back(stop);
    } else if (std::find(rows.begin(), rows.end(), row) == rows.end()) {
      rows.push_back(row);
      QWidget* entry = entryOf(row);
      round.push_back(entry ? entry : stop);
    }
  }
  return round;
}

// The control Qt's own Tab would give the focus to at w of the focus
// chain (w itself, or the control it passes the focus to), or null when
// Tab passes w by.
QWidget* tabTargetAt(QWidget* w, const QWidget* window) {
  if (w->isWindow() || w->window() != window) return nullptr;
  QWidget* target = w;
  while (target->focusProxy()) target = target->focusProxy();
  if (target != w && target->isAncestorOf(w)) return nullptr;
  if (!(target->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || !w->isEnabled()) return nullptr;
  return target;
}

// Tab or Shift+Tab from `from` where a row made one Tab stop is concerned:
// out of the row past its other controls, or into a row at its entry.
// True when it moved the focus; false leaves the key to Qt.
bool tabAroundRows(QWidget* from, bool forward) {
  const QWidget* window = from->window();
  QWidget* row = rowOf(from);
  QWidget* w = from;
  for (int guard = 0; guard < 100000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return false;
    if (row && row->isAncestorOf(w)) continue;
    QWidget* target = tabTargetAt(w, window);
    if (!target) continue;
    if (QWidget* targetRow = rowOf(target)) {
      target = entryOf(targetRow);
    } else if (!row) {
      return false;
    }
    if (!target || target == from) return false;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

// A text box that types the Tab, or a date box stepping through its
// sections, keeps the key.
bool keepsTab(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w)) return !edit->tabChangesFocus();
  if (const auto* edit = qobject_cast<const QTextEdit*>(w)) return !edit->tabChangesFocus();
  return qobject_cast<const QDateTimeEdit*>(w) || (w->parentWidget() && qobject_cast<const QDateTimeEdit*>(w->parentWidget()));
}

QWidget* firstEmptyFieldUnder(QWidget* root) {
  for (QWidget* w : tabStopsUnder(root)) {
    if (isEmptyTextField(w)) return w;
  }
  return nullptr;
}

// The control standing where a control of that name stood (a row drawn
// again, a list rebuilt): the Tab stop of the same name in window nearest
// to centre.
QWidget* standIn(QWidget* window, const QString& name, const QPoint& centre) {
  if (!window || name.isEmpty()) return nullptr;
  QWidget* best = nullptr;
  int bestDistance = 0;
  for (QWidget* c : window->findChildren<QWidget*>(name)) {
    if (!isTabStop(c)) continue;
    const int distance = (c->mapToGlobal(c->rect().center()) - centre).manhattanLength();
    if (!best || distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// A press that rebuilt the pressed control's row (a chip list drawn again
// with the new choice) leaves the focus on the control standing in its
// place.
void keepFocusAfterRebuild(QWidget* pressed) {
  const QString name = pressed->objectName();
  QWidget* window = pressed->window();
  if (name.isEmpty() || !window) return;
  const QPoint centre = pressed->mapToGlobal(pressed->rect().center());
  QPointer<QWidget> guard(pressed);
  QPointer<QWidget> windowGuard(window);
  QTimer::singleShot(0, window, [guard, windowGuard, name, centre] {
    if (!windowGuard || (guard && guard->isVisible())) return;
    QWidget* other = standIn(windowGuard, name, centre);
    if (other && isPressable(other)) other->setFocus(Qt::TabFocusReason);
  });
}

// Every pressable control is a Tab stop; a Tab stop the rule added goes
// when the control stops being pressable; a button the mouse passes
// through stops being one.
void applyTabStopRule(QWidget* w) {
  if (w->isWindow()) return;
  if (isPressable(w)) {
    if (!(w->focusPolicy() & Qt::TabFocus)) {
      w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() | Qt::TabFocus));
      w->setProperty(kTabStopByRule, true);
    }
    return;
  }
  if (w->property(kTabStopByRule).toBool()) {
    w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
    w->setProperty(kTabStopByRule, false);
  } else if (w->testAttribute(Qt::WA_TransparentForMouseEvents) && qobject_cast<QAbstractButton*>(w)) {
    w->setFocusPolicy(Qt::NoFocus);
  }
}

// Whether anything under w (hidden parts left out) takes the focus from Tab,
// or will once shown (a pressable control).
bool holdsTabStop(const QWidget* w) {
  for (const QObject* child : w->children()) {
    const auto* c = qobject_cast<const QWidget*>(child);
    if (!c || c->isWindow() || c->isHidden()) continue;
    if (((c->focusPolicy() & Qt::TabFocus) && c->isEnabled()) || isPressable(c)) return true;
    if (holdsTabStop(c)) return true;
  }
  return false;
}

// A scroll area is a Tab stop only when nothing inside it is one (a page of
// text, scrolled with the arrows once it has the focus), and then shows the
// ring; one that holds controls lets Tab go to them. A click still gives it
// the focus, so the keys scroll what was clicked.
void applyScrollAreaRule(QScrollArea* area) {
  if (!area->widget()) return;
  const Qt::FocusPolicy policy = area->focusPolicy();
  const bool taken = area->property(kScrollTabStopTaken).toBool();
  if (!(policy & Qt::TabFocus) && !taken) return;
  const bool holds = holdsTabStop(area->widget());
  if (holds && (policy & Qt::TabFocus)) {
    area->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::TabFocus));
    area->setProperty(kScrollTabStopTaken, true);
  } else if (!holds && taken) {
    area->setFocusPolicy(Qt::FocusPolicy(policy | Qt::TabFocus));
    area->setProperty(kScrollTabStopTaken, false);
  }
  if (!holds && !area->property("focusRing").isValid()) area->setProperty("focusRing", true);
}

// The scroll area whose content w is, or null.
QScrollArea* scrollAreaOfContent(const QWidget* w) {
  const QWidget* viewport = w->parentWidget();
  auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  return area && area->viewport() == viewport && area->widget() == w ? area : nullptr;
}

// Scrolls every scroll area around w so that w shows.
void bringIntoView(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w)) {
      area->ensureWidgetVisible(w, 8, 8);
    }
  }
}

// The nearest enclosing widget with room for the ring: a window, a scroll
// area's viewport, or one whose rectangle holds the ring whole.
QWidget* ringHost(QWidget* target) {
  const QRect wanted = target->rect().adjusted(-kRingGap, -kRingGap, kRingGap, kRingGap);
  for (QWidget* p = target->parentWidget(); p; p = p->parentWidget()) {
    if (p->isWindow()) return p;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) return p;
    if (p->rect().contains(QRect(target->mapTo(p, wanted.topLeft()), wanted.size()))) return p;
  }
  return nullptr;
}

// --- focus scopes

class FocusScope;
std::vector<FocusScope*> openScopes;

class FocusScope : public QObject {
 public:
  FocusScope(QWidget* scope, std::function<QWidget*()> preferred)
      : QObject(scope), scope_(scope), preferred_(std::move(preferred)) {
    scope->setProperty(kFocusScopeProperty, true);
    scope->installEventFilter(this);
    if (scope->isVisible()) opened();
  }
  ~FocusScope() override { closed(); }

  void pin(QWidget* target) {
    pinned_ = target;
    pinnedName_ = target->objectName();
    pinnedCentre_ = target->mapToGlobal(target->rect().center());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == scope_) {
      if (event->type() == QEvent::Show) opened();
      if (event->type() == QEvent::Hide) closed();
      return false;
    }
    if (!open_ || !scope_ || openScopes.empty() || openScopes.back() != this) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != scope_->window()) return false;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      if (w != QApplication::focusWidget()) return false;
      // A text box that types the Tab keeps it.
      if (const auto* edit = qobject_cast<QPlainTextEdit*>(w); edit && !edit->tabChangesFocus()) return false;
      if (const auto* edit = qobject_cast<QTextEdit*>(w); edit && !edit->tabChangesFocus()) return false;
      // A date or time box steps through its own sections first.
      if (const auto* edit = qobject_cast<QDateTimeEdit*>(w)) {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const int at = edit->currentSectionIndex();
        if (forward ? at < edit->sectionCount() - 1 : at > 0) return false;
      }
      step(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (event->type() == QEvent::FocusIn && w == QApplication::focusWidget() && w != scope_ &&
        !scope_->isAncestorOf(w)) {
      // Something behind took the focus (a page shown under the dialog).
      QTimer::singleShot(0, this, [this] { enter(); });
    }
    return false;
  }

 private:
  void opened() {
    if (open_) return;
    open_ = true;
    openScopes.push_back(this);
    qApp->installEventFilter(this);
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != scope_ && !scope_->isAncestorOf(focused)) {
      returnTo_ = focused;
      returnName_ = focused->objectName();
      returnCentre_ = focused->mapToGlobal(focused->rect().center());
      returnWithRing_ = KeyboardFocus::ring() && KeyboardFocus::ringedWidget() == focused;
    }
    QTimer::singleShot(0, this, [this] { enter(); });
  }

  void closed() {
    if (!open_) return;
    open_ = false;
    openScopes.erase(std::remove(openScopes.begin(), openScopes.end(), this), openScopes.end());
    qApp->removeEventFilter(this);
    const bool pinned = pinned_ || !pinnedName_.isEmpty();
    const QPointer<QWidget> back = pinned ? pinned_ : returnTo_;
    const QString name = pinned ? pinnedName_ : returnName_;
    const QPoint centre = pinned ? pinnedCentre_ : returnCentre_;
    returnTo_ = nullptr;
    const QPointer<QWidget> window = scope_ ? scope_->window() : nullptr;
    if (!back && name.isEmpty()) return;
    const Qt::FocusReason reason = returnWithRing_ ? Qt::TabFocusReason : Qt::PopupFocusReason;
    QTimer::singleShot(0, window ? static_cast<QObject*>(window.data()) : qApp, [back, window, name, centre, reason] {
      // The opener, or the control that took its place while the dialog
      // was open (a list rebuilt after a save).
      QWidget* target = back && back->isVisible() && back->isEnabled() ? back.data() : standIn(window, name, centre);
      if (!target) return;
      // A scope still open takes the focus only into itself.
      if (!openScopes.empty()) {
        QWidget* top = openScopes.back()->scope_;
        if (top && !top->isAncestorOf(target)) return;
      }
      target->setFocus(reason);
    });
  }

  bool focusInside() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused != scope_ && scope_->isAncestorOf(focused);
  }

  void enter() {
    if (!open_ || !scope_ || !scope_->isVisible() || focusInside()) return;
    QWidget* target = firstEmptyFieldUnder(scope_);
    if (!target && preferred_) {
      QWidget* p = preferred_();
      if (p && scope_->isAncestorOf(p) && isTabStop(p)) target = p;
    }
    if (!target) {
      const std::vector<QWidget*> stops = tabRoundUnder(scope_);
      if (!stops.empty()) target = stops.front();
    }
    if (target) {
      target->setFocus(Qt::OtherFocusReason);
    } else if (QApplication::focusWidget() != scope_) {
      scope_->setFocus(Qt::OtherFocusReason);
    }
  }

  void step(bool forward) {
    const std::vector<QWidget*> stops = tabRoundUnder(scope_);
    if (stops.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    // Inside a row made one Tab stop, the focus stands at the row's stop.
    QWidget* focused = QApplication::focusWidget();
    QWidget* focusedRow = rowOf(focused);
    const auto at = std::find_if(stops.begin(), stops.end(), [&](QWidget* stop) {
      return stop == focused || (focusedRow && rowOf(stop) == focusedRow);
    });
    std::ptrdiff_t i = at == stops.end() ? (forward ? -1 : n) : at - stops.begin();
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    stops[std::size_t(i)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  }

  QPointer<QWidget> scope_;
  std::function<QWidget*()> preferred_;
  QPointer<QWidget> returnTo_;
  QString returnName_;
  QPoint returnCentre_;
  QPointer<QWidget> pinned_;
  QString pinnedName_;
  QPoint pinnedCentre_;
  bool returnWithRing_ = false;
  bool open_ = false;
};

class FocusOnShow : public QObject {
 public:
  FocusOnShow(QWidget* page, bool orFirstField) : QObject(page), page_(page), orFirstField_(orFirstField) {
    page->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == page_ && event->type() == QEvent::Show) {
      QTimer::singleShot(0, this, [this] {
        if (!page_ || !page_->isVisible() || focusFirstEmptyField(page_) || !orFirstField_) return;
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == page_ || page_->isAncestorOf(focused))) return;
        for (QWidget* w : tabStopsUnder(page_)) {
          if (isTextField(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
          }
        }
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> page_;
  bool orFirstField_;
};

// --- the focus follows a rebuilt control

// The control that holds the focus, remembered so that the focus can follow
// it when a rebuild takes it away (a row of chips drawn again, a page built
// again in another language): the control that takes its place gets it.
struct HeldFocus {
  QPointer<QWidget> widget;
  QPointer<QWidget> window;
  QString name;
  QPoint centre;
  bool ring = false;
  bool inScope = false;
};
HeldFocus held;
// Keys and clicks so far: one that comes while the focus waits for a stand-in
// is the person's own move, and the waiting ends.
quint64 inputs = 0;
// Up to 10 s: a page built again in another language on a busy machine
// takes seconds, and the wait ends anyway at the person's next key or click.
constexpr int kStandInTries = 200;
constexpr int kStandInPollMs = 50;
// The wait for a stand-in under way. It leaves the focus where Qt put it
// when the control went (left) and ends when the focus moves from there.
// The focus that Qt passes on may land on a control the same rebuild hides
// next: the first control lost, the person's own, is the one whose place is
// waited for. A control lost later starts a wait of its own in place of
// this one, so a wait left over from a page the person has since left never
// stands in the way.
struct StandInWait {
  bool on = false;
  // A hidden control's loss is looked at on the next turn: controls losing
  // the focus meanwhile are the same rebuild's.
  bool pending = false;
  QPointer<QWidget> left;
  quint64 number = 0;
};
StandInWait standInWait;

void rememberFocus(QWidget* w, bool ring) {
  held.widget = w;
  held.window = w->window();
  held.name = w->objectName();
  held.centre = w->mapToGlobal(w->rect().center());
  held.ring = ring;
  held.inScope = false;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (p->property(kFocusScopeProperty).toBool()) held.inScope = true;
  }
}

// Looks for the stand-in while the rebuild finishes (new controls show on a
// later turn, a page in another language takes longer), as long as nobody
// else placed the focus and no key or click came meanwhile.
void pollForStandIn(const HeldFocus& lost, quint64 number, quint64 inputsThen, int triesLeft) {
  QTimer::singleShot(triesLeft == kStandInTries ? 0 : kStandInPollMs, qApp, [lost, number, inputsThen, triesLeft] {
    if (!standInWait.on || standInWait.number != number) return;
    if (!lost.window || inputs != inputsThen || QApplication::focusWidget() != standInWait.left.data()) {
      standInWait.on = false;
      return;
    }
    QWidget* other = standIn(lost.window, lost.name, lost.centre);
    if (other && other != lost.widget) {
      standInWait.on = false;
      other->setFocus(lost.ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
      return;
    }
    if (triesLeft > 0) {
      pollForStandIn(lost, number, inputsThen, triesLeft - 1);
    } else {
      standInWait.on = false;
    }
  });
}

// A control lost the focus. When it is the held one and went away with it
// (hidden or deleted) rather than passing it on, the focus waits for its
// stand-in. A scope (a dialog) that closes gives the focus back itself.
void focusLeft(QWidget* w) {
  if (standInWait.pending) return;
  if (w != held.widget.data() || held.name.isEmpty() || held.inScope) return;
  const HeldFocus lost = held;
  // A control deleted while shown is only known to be gone on the later
  // turn; one hidden is gone now, and the focus Qt passes on is the
  // rebuild's.
  const bool hidden = !w->isVisible();
  if (hidden) standInWait.pending = true;
  QTimer::singleShot(0, qApp, [lost, hidden] {
    if (hidden) standInWait.pending = false;
    if (lost.widget && lost.widget->isVisible()) return;
    standInWait.on = true;
    standInWait.left = QApplication::focusWidget();
    ++standInWait.number;
    pollForStandIn(lost, standInWait.number, inputs, kStandInTries);
  });
}

}  // namespace

bool isPressable(const QWidget* w) {
  if (!w) return false;
  const QVariant opt = w->property("pressable");
  if (opt.isValid()) return opt.toBool();
  if (w->isWindow() || w->testAttribute(Qt::WA_TransparentForMouseEvents) || isPartOfAnotherControl(w)) return false;
  if (qobject_cast<const QAbstractButton*>(w)) return true;
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return !combo->isEditable();
  return showsHand(w) && !isTextWidget(w);
}

void keepFocusInside(QWidget* scope, std::function<QWidget*()> preferred) {
  if (scope) new FocusScope(scope, std::move(preferred));
}

void returnFocusTo(QWidget* scope, QWidget* target) {
  if (!scope || !target) return;
  for (QObject* child : scope->children()) {
    if (auto* kept = dynamic_cast<FocusScope*>(child)) kept->pin(target);
  }
}

void oneTabStop(QWidget* row, std::function<QWidget*()> entry) {
  if (!row || row->property(kOneTabStopProperty).isValid()) return;
  row->setProperty(kOneTabStopProperty, QVariant::fromValue<QObject*>(new OneTabStopRow(row, std::move(entry))));
}

QWidget* oneTabStopRowOf(const QWidget* w) { return rowOf(w); }

void tabInOrder(std::initializer_list<QWidget*> blocks) {
  QWidget* last = nullptr;
  for (QWidget* block : blocks) {
    if (!block) continue;
    // The block's Tab stops in the keyboard's order, the pressable ones that
    // have not been shown yet included (the rule makes them Tab stops now).
    std::vector<QWidget*> stops;
    QWidget* w = block;
    for (int guard = 0; guard < 100000; ++guard) {
      if (w == block || block->isAncestorOf(w)) {
        if (instance) applyTabStopRule(w);
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->isWindow()) stops.push_back(w);
      }
      w = w->nextInFocusChain();
      if (!w || w == block) break;
    }
    for (QWidget* stop : stops) {
      if (last) QWidget::setTabOrder(last, stop);
      last = stop;
    }
  }
}

bool focusFirstEmptyField(QWidget* root) {
  if (!root) return false;
  QWidget* focused = QApplication::focusWidget();
  if (focused && (focused == root || root->isAncestorOf(focused))) return false;
  QWidget* field = firstEmptyFieldUnder(root);
  if (!field) return false;
  field->setFocus(Qt::OtherFocusReason);
  return true;
}

void outlineWhileFocused(QWidget* box, QWidget* editor, double radius) {
  if (box && editor) new FocusOutline(box, editor, radius);
}

void focusFirstEmptyFieldWhenShown(QWidget* page) {
  if (page) new FocusOnShow(page, false);
}

void focusFormWhenShown(QWidget* page) {
  if (page) new FocusOnShow(page, true);
}

KeyboardFocus::KeyboardFocus() : QObject(qApp) { qApp->installEventFilter(this); }

void KeyboardFocus::install() {
  if (!instance && qApp) instance = new KeyboardFocus();
}

QWidget* KeyboardFocus::ring() {
  if (!instance || !instance->ring_ || !instance->ring_->isVisible()) return nullptr;
  return instance->ring_;
}

QWidget* KeyboardFocus::ringedWidget() { return ring() ? instance->target_.data() : nullptr; }

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Polish:
    case QEvent::CursorChange:
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        applyTabStopRule(w);
        if (auto* area = qobject_cast<QScrollArea*>(w); area && event->type() == QEvent::Polish) {
          applyScrollAreaRule(area);
        }
      }
      break;
    case QEvent::LayoutRequest:
      // The content of a scroll area changed: it may hold controls now.
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        if (QScrollArea* area = scrollAreaOfContent(w)) applyScrollAreaRule(area);
      }
      break;
    case QEvent::MouseButtonPress:
      ++inputs;
      break;
    case QEvent::KeyPress: {
      ++inputs;
      auto* key = static_cast<QKeyEvent*>(event);
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->hasFocus() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !keepsTab(w)) {
        if (tabAroundRows(w, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier))) return true;
        break;
      }
      if (!w || !w->hasFocus() || (key->modifiers() & ~Qt::KeypadModifier)) break;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
          if (pressFromKeyboard(w, key)) return true;
          break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
          if (moveAmongSiblings(w, key->key())) return true;
          break;
        default:
          break;
      }
      break;
    }
    case QEvent::KeyRelease: {
      // A button presses itself when Space is let go.
      auto* key = static_cast<QKeyEvent*>(event);
      auto* button = qobject_cast<QAbstractButton*>(watched);
      if (button && key->key() == Qt::Key_Space && !key->isAutoRepeat() && button->hasFocus()) {
        keepFocusAfterRebuild(button);
      }
      break;
    }
    case QEvent::FocusIn: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || w != QApplication::focusWidget()) break;
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) bringIntoView(w);
      if (wantsRing(w) && fromKeyboardOrPage(reason)) {
        showRingAround(w);
      } else {
        hideRing();
      }
      rememberFocus(w, target_ == w && ring_ && ring_->isVisible());
      break;
    }
    case QEvent::FocusOut:
      if (watched == target_) hideRing();
      if (auto* w = qobject_cast<QWidget*>(watched)) focusLeft(w);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // The control moved, or a widget between it and the ring did (a
      // scrolled page).
      if (target_ && ring_ && ring_->isVisible() && watched != ring_) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == target_ || (w->isAncestorOf(target_) && ring_->parentWidget()->isAncestorOf(w)))) placeRing();
      }
      break;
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

bool KeyboardFocus::pressFromKeyboard(QWidget* w, QKeyEvent* key) {
  if (!w->isEnabled() || !isPressable(w)) return false;
  const bool enter = key->key() != Qt::Key_Space;
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // Space is the button's own.
    if (!enter) return false;
    if (!key->isAutoRepeat()) {
      keepFocusAfterRebuild(button);
      button->click();
    }
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (!enter) return false;
    combo->showPopup();
    return true;
  }
  // A custom control with keys of its own keeps them.
  if (delivering_) return false;
  delivering_ = true;
  key->accept();
  const bool taken = static_cast<QObject*>(w)->event(key) && key->isAccepted();
  delivering_ = false;
  if (taken) return true;
  if (key->isAutoRepeat()) return true;
  // Else a click in its middle, as the mouse would give.
  keepFocusAfterRebuild(w);
  QPointer<QWidget> guard(w);
  const QPointF local = QRectF(w->rect()).center();
  const QPointF global = w->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  if (!guard) return true;
  QMouseEvent release(QEvent::MouseButtonRelease, local, guard->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(guard, &release);
  return true;
}

bool KeyboardFocus::moveAmongSiblings(QWidget* w, int key) {
  if (!isPressable(w) || qobject_cast<QComboBox*>(w) || !w->parentWidget()) return false;
  std::vector<QWidget*> peers;
  for (QObject* o : w->parentWidget()->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow() && typeid(*c) == typeid(*w) && isTabStop(c) && isPressable(c)) peers.push_back(c);
  }
  if (peers.size() < 2) return false;
  // Reading order: row by row, left to right.
  std::sort(peers.begin(), peers.end(), [](const QWidget* a, const QWidget* b) {
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
  });
  const QPoint at = w->geometry().center();
  const bool oneRow = std::all_of(peers.begin(), peers.end(),
                                  [&](const QWidget* c) { return c->geometry().top() == w->geometry().top(); });
  QWidget* target = nullptr;
  const auto index = std::find(peers.begin(), peers.end(), w) - peers.begin();
  if (key == Qt::Key_Left || key == Qt::Key_Right || oneRow) {
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const auto next = index + (forward ? 1 : -1);
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(peers.size())) target = peers[std::size_t(next)];
  } else {
    // Up and down: the nearest in that direction, straight above or below
    // before the ones aside.
    const bool down = key == Qt::Key_Down;
    int best = 0;
    for (QWidget* c : peers) {
      const QPoint p = c->geometry().center();
      const int dy = down ? p.y() - at.y() : at.y() - p.y();
      if (dy < std::max(1, w->height() / 2)) continue;
      const int score = dy + 2 * std::abs(p.x() - at.x());
      if (!target || score < best) {
        target = c;
        best = score;
      }
    }
  }
  if (!target) return false;
  target->setFocus(Qt::TabFocusReason);
  return true;
}

void KeyboardFocus::showRingAround(QWidget* target) {
  QWidget* host = ringHost(target);
  if (!host) return hideRing();
  if (!ring_) ring_ = new FocusRing(host);
  if (ring_->parentWidget() != host) ring_->setParent(host);
  target_ = target;
  placeRing();
  ring_->show();
  ring_->raise();
}

void KeyboardFocus::placeRing() {
  if (!ring_ || !target_ || !ring_->parentWidget()) return;
  ring_->setGeometry(QRect(target_->mapTo(ring_->parentWidget(), QPoint(-kRingGap, -kRingGap)),
                           target_->size() + QSize(2 * kRingGap, 2 * kRingGap)));
}

void KeyboardFocus::hideRing() {
  target_ = nullptr;
  if (ring_) ring_->hide();
}

}  // namespace tarvano::widgets
