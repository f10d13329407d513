/*
 * Supplies the shared look and behaviour of the AI screens' controls. The factory functions return
 * widgets owned by the parent they are given, with colours taken from the current theme at the
 * moment of creation. ChatActionChip keeps its icon, its enabled state and its busy state apart,
 * and setBusy() combines them into what is shown. leaveOnSignOut() ties a page to the login state,
 * clearing it at once and leaving it a moment later.
 */
#include "ui/ai_chat/chat_controls.h"

#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <memory>

#include "common_widgets/progress_ring.h"
#include "core/state/provider_container.h"
#include "providers/auth_providers/auth_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::ai {

// Acts on the change from signed in to signed out. A page opened while signed out sees no such
// change until someone has signed in, and signing in merely updates the remembered state. Both
// callbacks may be empty.
void leaveOnSignOut(QWidget* page, providers::ProviderContainer& container, std::function<void()> forget,
                    std::function<void()> back) {
  // The previous state lives in shared storage because the listener is a non-mutable lambda and
  // could not modify a bool captured by value.
  auto wasSignedIn = std::make_shared<bool>(container.read(accounts::isLoggedInProvider));
  container.listen(accounts::isLoggedInProvider, page, [page, forget, back, wasSignedIn](const bool& signedIn) {
    const bool signedOut = *wasSignedIn && !signedIn;
    *wasSignedIn = signedIn;
    if (!signedOut) return;
    // Runs at once and whether or not the page is visible, so pages deeper in the stack drop their
    // content too; the visibility test below governs leaving alone.
    if (forget) forget();
    // After the change that signed out; only the page in front leaves, so
    // a stack of such pages goes one pop at a time, never past them.
    QPointer<QWidget> alive(page);
    QTimer::singleShot(0, page, [alive, back] {
      if (alive && alive->isVisible() && back) back();
    });
  });
}

namespace {

// QColor::name() carries no alpha by default, so translucent sheet colours are spelt out here.
// Alpha is a fraction from 0 to 1: white at 0.25 becomes rgba(255,255,255,0.25).
QString rgba(const QColor& c, double alpha) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

constexpr int kIcon = 18;

}  // namespace

QColor chatControlColor() { return styles::Styles::current().colorScheme.secondary; }

QPushButton* chatButton(const QString& label, ChatButtonKind kind, QWidget* parent, const widgets::IconPainter& icon) {
  auto* button = new QPushButton(label, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(styles::AppText::label().font());
  const QColor c = chatControlColor();
  const QColor grey = styles::AppColors::textMuted();
  // A sheet's text colour does not tint an icon, so the icon is drawn in a colour chosen to match:
  // white on the filled kind, the control colour on the others.
  const QColor ink = kind == ChatButtonKind::filled ? QColor(Qt::white) : c;
  QString sheet;
  switch (kind) {
    case ChatButtonKind::filled:
      sheet = QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:18px; padding:8px 18px; }"
                             "QPushButton:hover { background:%2; }"
                             "QPushButton:disabled { background:%3; color:%4; }")
                  .arg(c.name(), c.darker(110).name(), rgba(grey, 0.25), grey.name());
      break;
    case ChatButtonKind::outlined:
      // The 7px vertical padding and the 1px border add up to the 8px padding of the borderless
      // kinds, so buttons of different kinds line up in height.
      sheet = QStringLiteral("QPushButton { background:transparent; color:%1; border:1px solid %2; border-radius:18px;"
                             " padding:7px 16px; }"
                             "QPushButton:hover { background:%3; }"
                             "QPushButton:disabled { color:%4; border-color:%5; }")
                  .arg(c.name(), rgba(c, 0.6), rgba(c, 0.08), grey.name(), rgba(grey, 0.4));
      break;
    case ChatButtonKind::text:
      sheet = QStringLiteral("QPushButton { background:transparent; color:%1; border:none; border-radius:18px; padding:8px 14px; }"
                             "QPushButton:hover { background:%2; }"
                             "QPushButton:disabled { color:%3; }")
                  .arg(c.name(), rgba(c, 0.08), grey.name());
      break;
  }
  button->setStyleSheet(sheet);
  if (icon) {
    QIcon both = widgets::lineIcon(icon, ink, kIcon);
    // An explicit grey pixmap for the disabled state is used in place of one the style would
    // derive, and matches the grey of the disabled label.
    both.addPixmap(widgets::lineIcon(icon, grey, kIcon).pixmap(kIcon, kIcon), QIcon::Disabled);
    button->setIcon(both);
    button->setIconSize(QSize(kIcon, kIcon));
  }
  return button;
}

QToolButton* chatIconAction(const widgets::IconPainter& icon, const QString& tooltip, QWidget* parent,
                            const QColor& color) {
  auto* button = new QToolButton(parent);
  // An invalid colour, which is the default argument, selects the app bar's icon colour.
  const QColor c = color.isValid() ? color : styles::Styles::current().appBar.icon;
  button->setIcon(widgets::lineIcon(icon, c, 22));
  button->setIconSize(QSize(22, 22));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolTip(tooltip);
  // The button shows no text, so the tooltip is also its name for screen readers.
  button->setAccessibleName(tooltip);
  button->setFixedSize(40, 40);
  return button;
}

QLabel* chatIconLabel(const widgets::IconPainter& icon, const QColor& color, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(widgets::lineIcon(icon, color, size).pixmap(size, size));
  label->setFixedSize(size, size);
  // Clears background, border and padding that a parent's sheet without a selector would otherwise
  // pass down; padding would eat into the fixed size.
  label->setStyleSheet(QStringLiteral("background:transparent; border:none; padding:0;"));
  return label;
}

ChatActionChip::ChatActionChip(QWidget* parent) : QPushButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFont(styles::AppText::label().font());
  setIconSize(QSize(16, 16));
  const QColor c = chatControlColor();
  const QColor grey = styles::AppColors::textMuted();
  setStyleSheet(QStringLiteral("QPushButton { background:%1; color:%2; border:1px solid %3; border-radius:14px;"
                               " padding:5px 12px; }"
                               "QPushButton:hover { background:%4; }"
                               "QPushButton:disabled { background:%5; color:%6; border-color:%7; }")
                    .arg(rgba(c, 0.06), c.name(), rgba(c, 0.45), rgba(c, 0.12), rgba(grey, 0.08), grey.name(),
                         rgba(grey, 0.35)));
  // The ring is a child of the chip but in no layout, so place() has to position it.
  ring_ = new widgets::ProgressRing(14, c, this);
  ring_->hide();
}

// Ends in setBusy() with the unchanged busy state, so a new icon or enabled state is applied at
// once, and a chip that is working keeps its ring.
void ChatActionChip::setLook(const widgets::IconPainter& icon, const QString& label, bool enabled) {
  icon_ = icon;
  actionable_ = enabled;
  setText(label);
  setBusy(busy_);
}

// The one place where the icon, enabled state, mouse handling and ring are set. Repeating a call
// with the same value is harmless.
void ChatActionChip::setBusy(bool busy) {
  busy_ = busy;
  const QColor c = actionable_ ? chatControlColor() : styles::AppColors::textMuted();
  if (busy_) {
    // An empty icon of the same size keeps the label where it was.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setIcon(QIcon(blank));
  } else if (icon_) {
    setIcon(widgets::lineIcon(icon_, c, 16));
  }
  // A busy chip keeps its colour but lets no tap through.
  setEnabled(actionable_);
  setAttribute(Qt::WA_TransparentForMouseEvents, busy_);
  ring_->setVisible(busy_);
  place();
}

// The ring's vertical position depends on the chip's height, so it is worked out again after each
// resize.
void ChatActionChip::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  place();
}

// The 13 is the sheet's 1px border plus its 12px left padding. Vertically the ring is centred: a
// ring 14 high in a chip 30 high sits at y = 8.
void ChatActionChip::place() {
  // Where the style draws the icon: after the left padding and border.
  ring_->move(13, (height() - ring_->height()) / 2);
}

}  // namespace tarvano::ai
