/*
 * Draws the phone frame and its bottom bar, and keeps the highlighted item in step with the
 * router. The selection lives in homeScreenProviderMobile rather than in either widget: a tap or
 * key writes it and then sends the router to the item's path, while a change reported by the
 * router writes it back through followBranch. Both widgets listen to that provider and repaint,
 * working out the bar, item and ground colours afresh from it.
 */
#include "routing/navigation_rail_mobile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/route_table.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::routing {

namespace {

bool storeSelected(providers::ProviderContainer& c) { return c.read(homeScreenProviderMobile) == HomeScreen::saravo; }

QColor themeBackground() {
  const styles::ThemeData& t = styles::Styles::current();
  return t.canvas.value_or(t.scaffoldBackground);
}

}  // namespace

PhoneBottomBar::PhoneBottomBar(providers::ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), container_(container), router_(&router) {
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  container_.listen(homeScreenProviderMobile, this, [this](const HomeScreen&) { update(); });
  connect(&router, &AppRouter::changed, this, [this] { runGuarded([this] { followBranch(); }); });
  // The signal reports later changes only, so this call picks up the branch already in front.
  followBranch();
}

void PhoneBottomBar::followBranch() {
  // Pages reached without the bar (a redirect, a card, a chart opened
  // elsewhere) still belong to one of its items: the bar shows the item of
  // the branch in front.
  if (!router_) return;
  const std::optional<HomeScreen> value = screenOfShownBranch(*router_, kItems, &HomeScreenExtensions::barPath);
  // Writes only on a difference: after a tap the item is already selected, and the router's signal
  // then causes no second write. Without a matching item the selection stays as it was.
  if (value && container_.read(homeScreenProviderMobile) != *value) HomeScreenExtensions::selectMobile(*value, container_);
}

void PhoneBottomBar::changeEvent(QEvent* event) {
  // Labels are translated while painting, so a repaint is enough to change their language.
  if (event->type() == QEvent::LocaleChange) update();
  QWidget::changeEvent(event);
}

int PhoneBottomBar::indexOf(HomeScreen value) {
  const auto it = std::find(kItems.begin(), kItems.end(), value);
  return it == kItems.end() ? 0 : int(it - kItems.begin());
}

int PhoneBottomBar::currentIndex() const { return indexOf(container_.read(homeScreenProviderMobile)); }

QString PhoneBottomBar::itemLabel(int index) const {
  const HomeScreen value = kItems[std::size_t(index)];
  if (value == HomeScreen::personalkundali) return widgets::translated(QStringLiteral("kundali"), this);
  return HomeScreenExtensions::name(value, this);
}

QColor PhoneBottomBar::itemColor(int index) const {
  const bool selected = index == currentIndex();
  // An alpha of 153 out of 255 is 60% white, which dims the unselected items against the maroon.
  if (storeSelected(container_)) return selected ? QColor(Qt::white) : QColor(255, 255, 255, 153);
  return selected ? styles::AppColors::brand() : styles::AppColors::textMuted();
}

QColor PhoneBottomBar::barColor() const {
  // Away from the store the bar takes the theme's canvas colour if one is set, while the frame's
  // screenColor goes straight to the scaffold background.
  return storeSelected(container_) ? QColor(ResponsiveNavigationRailMobile::kStoreMaroon) : themeBackground();
}

QRect PhoneBottomBar::itemRect(int index) const {
  const int n = int(kItems.size());
  // Multiplying before dividing spreads the leftover pixels and leaves no gap between neighbours.
  // A width of 362 gives edges at 0, 72, 144, 217, 289 and 362, so the items are 72 or 73 wide.
  const int x0 = width() * index / n;
  const int x1 = width() * (index + 1) / n;
  return QRect(x0, 0, x1 - x0, height());
}

void PhoneBottomBar::tapItem(int index) {
  if (index < 0 || index >= int(kItems.size())) return;
  const HomeScreen value = kItems[std::size_t(index)];
  // Selected before navigating, so that followBranch finds the new value in place when the router
  // reports the change.
  HomeScreenExtensions::selectMobile(value, container_);
  if (router_) router_->go(HomeScreenExtensions::barPath(value));
}

void PhoneBottomBar::mouseReleaseEvent(QMouseEvent* event) {
  for (int i = 0; i < int(kItems.size()); ++i) {
    // The rects span the bar's full height, so a release outside the bar matches none and does
    // nothing.
    if (itemRect(i).contains(event->position().toPoint())) {
      runGuarded([this, i] { tapItem(i); });
      return;
    }
  }
}

void PhoneBottomBar::keyPressEvent(QKeyEvent* event) {
  const int current = currentIndex();
  int target = -1;
  switch (event->key()) {
    // Left on the first item gives -1 and Right on the last gives 5. Both fail the range check
    // below, so the arrows stop at the ends instead of going round.
    case Qt::Key_Left: target = current - 1; break;
    case Qt::Key_Right: target = current + 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: target = current; break;
    default: return QWidget::keyPressEvent(event);
  }
  // Auto-repeat is dropped so that a held key opens one page, not a run of them. The ignored press
  // still counts as handled, as it isn't passed to the base class.
  if (!event->isAutoRepeat() && target >= 0 && target < int(kItems.size())) {
    runGuarded([this, target] { tapItem(target); });
  }
}

void PhoneBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), barColor());
  const int current = currentIndex();
  for (int i = 0; i < int(kItems.size()); ++i) {
    const HomeScreen value = kItems[std::size_t(i)];
    const QRect r = itemRect(i);
    const QColor color = itemColor(i);
    const NavSymbol symbol = HomeScreenExtensions::barSymbol(value);
    // An item without a symbol gets a 22 by 22 icon, centred in the 24 high box: its top is at 8 +
    // (24 - 22) / 2 = 9.
    const QSize iconSize = symbol == NavSymbol::none ? QSize(22, 22) : QSize(24, 24);
    const QImage icon = navIcon(value, symbol, iconSize, color, devicePixelRatioF());
    // Fixed bar: 8 above the icon box (24 high), the label under it; the
    // selected label is 14 and the others 12.
    const QPointF iconAt(r.center().x() - iconSize.width() / 2.0, 8 + (24 - iconSize.height()) / 2.0);
    if (!icon.isNull()) p.drawImage(iconAt, icon);
    const styles::TextStyle style = styles::AppText::custom(this, i == current ? 14 : 12, color);
    p.setFont(style.font());
    p.setPen(color);
    const QFontMetrics fm(style.font());
    // The label starts 2 below the icon box, at 8 + 24 + 2 = 34, and keeps 2 free on either side.
    // Text wider than that ends in an ellipsis.
    const QRect labelRect(r.left() + 2, 34, r.width() - 4, fm.height());
    p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(itemLabel(i), Qt::ElideRight, labelRect.width()));
  }
}

ResponsiveNavigationRailMobile::ResponsiveNavigationRailMobile(providers::ProviderContainer& container,
                                                               AppRouter& router, QWidget* navigationShell,
                                                               QWidget* parent)
    : QWidget(parent), container_(container), shell_(navigationShell) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch of 1 gives the page all the height that the divider and the fixed-height bar
  // leave. A null shell is allowed and adds nothing.
  if (shell_) layout->addWidget(shell_, 1);
  divider_ = new QWidget(this);
  divider_->setFixedHeight(1);
  divider_->setAttribute(Qt::WA_StyledBackground);
  // HexArgb keeps the divider colour's alpha, which the default name() would drop.
  divider_->setStyleSheet(
      QStringLiteral("background: %1;").arg(styles::Styles::current().divider.name(QColor::HexArgb)));
  layout->addWidget(divider_);
  bar_ = new PhoneBottomBar(container, router, this);
  layout->addWidget(bar_);
  // Repaints the ground behind the page; the bar has a listener of its own.
  container_.listen(homeScreenProviderMobile, this, [this](const HomeScreen&) { update(); });
}

QWidget* ResponsiveNavigationRailMobile::takeNavigationShell() {
  QWidget* shell = shell_;
  if (shell) {
    layout()->removeWidget(shell);
    // Without a parent the shell outlives this frame, and the caller takes over its ownership. Qt
    // also hides a widget when its parent changes, so it must be shown again in its new place. A
    // second call returns null.
    shell->setParent(nullptr);
  }
  shell_ = nullptr;
  return shell;
}

QColor ResponsiveNavigationRailMobile::screenColor() const {
  return storeSelected(container_) ? QColor(kStoreMaroon) : styles::Styles::current().scaffoldBackground;
}

void ResponsiveNavigationRailMobile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), screenColor());
}

}  // namespace tarvano::routing
