#include "routing/router_view.h"

#include <QEvent>
#include <QHideEvent>
#include <QLocale>
#include <QShowEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "common_widgets/translate.h"
#include "common_widgets/translates_itself.h"
#include "common_widgets/window_size_watcher.h"
#include "core/state/provider_container.h"
#include "routing/android_back_guard.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "routing/page_transition.h"
#include "providers/route_inputs.h"
#include "routing/route_pages.h"
#include "core/observability/uncaught.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"

namespace tarvano::routing {

NavigatorKey rootNavigatorKey;

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const QString kShellKey = QStringLiteral("shell");

void discard(QWidget* w) {
  if (!w) return;
  w->hide();
  // Later: the page may be the sender of the event that navigated away.
  w->deleteLater();
}

// A page out of view keeps the language it was built in: a switch passes it
// by, none of its widgets hears of it, until it comes into view again and
// is built anew (or, translating itself, follows the switch then).
constexpr char kHeldLanguage[] = "heldLanguage";

void holdLanguage(QWidget* w) {
  if (w->testAttribute(Qt::WA_SetLocale)) return;
  w->setLocale(w->locale());
  w->setProperty(kHeldLanguage, true);
}

void followLanguage(QWidget* w) {
  if (!w->property(kHeldLanguage).toBool()) return;
  w->setProperty(kHeldLanguage, QVariant());
  w->unsetLocale();
}

}  // namespace

// --- NavigatorView

NavigatorView::NavigatorView(QWidget* parent) : QWidget(parent) {}

NavigatorView::~NavigatorView() {
  if (animation_) animation_->stop();
}

QWidget* NavigatorView::topPage() const { return slots_.empty() ? nullptr : slots_.back().widget.data(); }

QWidget* NavigatorView::pageFor(const QString& key) const {
  for (const Slot& s : slots_) {
    if (s.key == key) return s.widget;
  }
  return nullptr;
}

bool NavigatorView::isAnimating() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

void NavigatorView::finishTransition() {
  if (!animation_) return;
  animation_->stop();
  auto finish = std::move(finish_);
  finish_ = nullptr;
  animation_->deleteLater();
  animation_ = nullptr;
  if (finish) finish();
}

void NavigatorView::sync(const std::vector<Page>& pages) {
  finishTransition();
  std::vector<Slot> old = std::move(slots_);
  slots_.clear();
  QPointer<QWidget> oldTop = old.empty() ? nullptr : old.back().widget;
  std::vector<bool> kept(old.size(), false);
  bool topIsNew = false;

  for (const Page& page : pages) {
    Slot slot{page.key, page.location, page.transition, nullptr, page.build, {}};
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (!kept[i] && old[i].widget && old[i].key == page.key && old[i].location == page.location) {
        kept[i] = true;
        slot.widget = old[i].widget;
        slot.language = old[i].language;
        slot.brightness = old[i].brightness;
        break;
      }
    }
    const bool fresh = !slot.widget;
    if (fresh) buildSlot(slot);
    topIsNew = fresh;
    slots_.push_back(std::move(slot));
  }
  // A page uncovered after a language switch comes in the new language.
  if (isVisible() && !slots_.empty() && slots_.back().widget != oldTop) refreshTop();

  std::vector<QWidget*> removed;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (!kept[i] && old[i].widget) removed.push_back(old[i].widget);
  }
  const bool oldTopRemoved = oldTop && std::find(removed.begin(), removed.end(), oldTop.data()) != removed.end();

  place();

  QWidget* newTop = topPage();
  const bool canAnimate = PageTransition::enabled() && isVisible() && oldTop && newTop && newTop != oldTop;
  if (canAnimate && topIsNew) {
    // The page beneath stays in view until the new one has arrived.
    oldTop->show();
    QPointer<QWidget> beneath = oldTop;
    std::vector<QPointer<QWidget>> gone(removed.begin(), removed.end());
    animate(newTop, slots_.back().transition, true, [this, beneath, gone] {
      for (const auto& w : gone) discard(w);
      if (beneath && beneath != topPage()) beneath->hide();
    });
    return;
  }
  if (canAnimate && oldTopRemoved) {
    const auto kind =
        std::find_if(old.begin(), old.end(), [&](const Slot& s) { return s.widget == oldTop; })->transition;
    for (QWidget* w : removed) {
      if (w != oldTop) discard(w);
    }
    oldTop->show();
    oldTop->raise();
    QPointer<QWidget> leaving = oldTop;
    animate(oldTop, kind, false, [leaving] { discard(leaving); });
    return;
  }
  for (QWidget* w : removed) discard(w);
}

QWidget* NavigatorView::buildSlot(Slot& slot) {
  QWidget* w = slot.build ? slot.build(this) : nullptr;
  if (!w) w = new QWidget(this);
  if (w->parentWidget() != this) w->setParent(this);
  slot.widget = w;
  slot.language = styles::AppFonts::languageOf(this);
  slot.brightness = styles::Styles::current().brightness;
  return w;
}

void NavigatorView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  const QEvent::Type type = event->type();
  // A new theme reaches every widget as a new application palette.
  const bool switched =
      type == QEvent::LocaleChange || type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange;
  if (!switched || rebuildPending_) return;
  // On the next turn: the control that switched the language or theme may
  // be on a page, and a view that is only passing between frames comes back
  // to the language its pages were built in.
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildPending_ = false;
    runGuarded([this] { rebuildStaleTop(); });
  });
}

void NavigatorView::rebuildStaleTop() {
  // Only what is in view: a covered page, or the pages of a hidden stack,
  // are built again when they come into view (refreshTop from sync or
  // showEvent), one page at a time.
  if (!isVisible()) return;
  if (refreshTop()) place();
}

bool NavigatorView::topIsStale() {
  if (slots_.empty()) return false;
  Slot& slot = slots_.back();
  if (!slot.widget) return false;
  const std::string language = styles::AppFonts::languageOf(this);
  const styles::Brightness brightness = styles::Styles::current().brightness;
  if (slot.language == language && slot.brightness == brightness) return false;
  if (slot.widget->property(widgets::kTranslatesItselfProperty).toBool()) {
    slot.language = language;
    slot.brightness = brightness;
    return false;
  }
  return true;
}

bool NavigatorView::refreshTop() {
  if (!topIsStale()) return false;
  Slot& slot = slots_.back();
  finishTransition();
  QWidget* old = slot.widget;
  buildSlot(slot);
  discard(old);
  return true;
}

void NavigatorView::setVisible(bool visible) {
  // A stack coming back into view after a language switch: its top page,
  // built in the old language, is not shown and laid out once more only to
  // be built again by showEvent.
  if (visible && isHidden() && !rebuildPending_ && topIsStale()) slots_.back().widget->hide();
  QWidget::setVisible(visible);
}

void NavigatorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A stack coming into view after a language switch (its branch chosen
  // again) shows its top page in the language of the window.
  if (!rebuildPending_) refreshTop();
  place();
}

void NavigatorView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (QWidget* top = topPage()) holdLanguage(top);
}

void NavigatorView::place() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    QWidget* w = slots_[i].widget;
    if (!w) continue;
    if (w != animated_) w->setGeometry(rect());
    w->raise();
    if (i + 1 == slots_.size()) {
      if (isVisible()) followLanguage(w);
      w->show();
    } else {
      holdLanguage(w);
      if (w != animated_) w->hide();
    }
  }
  if (animated_) animated_->raise();
}

void NavigatorView::animate(QWidget* page, PageTransitionKind kind, bool forward, std::function<void()> done) {
  auto* effect = new QGraphicsOpacityEffect(page);
  page->setGraphicsEffect(effect);
  animated_ = page;
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(PageTransition::kDurationMs);
  animation->setStartValue(forward ? 0.0 : 1.0);
  animation->setEndValue(forward ? 1.0 : 0.0);
  const QPointer<QWidget> target(page);
  const auto pose = [this, target, kind, effect](double t) {
    if (!target) return;
    const double opacity = PageTransition::opacityAt(t);
    effect->setOpacity(opacity);
    // Fully opaque, the effect would hand the page its own painter, and a
    // widget of the page with an effect of its own (a shadow) would open a
    // second one on the same device: it is off while there is nothing to fade.
    effect->setEnabled(opacity < 1.0);
    target->setGeometry(QRect(QPoint(int(PageTransition::offsetAt(kind, t) * width()), 0), size()));
  };
  pose(forward ? 0.0 : 1.0);
  connect(animation, &QVariantAnimation::valueChanged, this, [pose](const QVariant& v) { pose(v.toDouble()); });
  finish_ = [this, target, done = std::move(done)] {
    if (target) {
      target->setGraphicsEffect(nullptr);
      target->setGeometry(rect());
    }
    animated_ = nullptr;
    done();
  };
  connect(animation, &QVariantAnimation::finished, this, [this] {
    auto finish = std::move(finish_);
    finish_ = nullptr;
    if (animation_) animation_->deleteLater();
    animation_ = nullptr;
    if (finish) finish();
  });
  animation_ = animation;
  animation->start();
}

void NavigatorView::resizeEvent(QResizeEvent*) {
  for (const Slot& s : slots_) {
    if (s.widget && s.widget != animated_) s.widget->setGeometry(rect());
  }
  if (animated_) animated_->resize(size());
}

// --- BranchContainer

BranchContainer::BranchContainer(AppRouter& router, QWidget* parent) : QWidget(parent), router_(&router) {
  navigators_.resize(AppRouter::kBranchCount);
}

NavigatorView* BranchContainer::navigator(int branch) const {
  if (branch < 0 || branch >= int(navigators_.size())) return nullptr;
  return navigators_[std::size_t(branch)];
}

void BranchContainer::goBranch(int index) {
  if (router_) router_->goBranch(index);
}

void BranchContainer::sync(const PageBuilder& build) {
  if (!router_) return;
  for (int b = 0; b < AppRouter::kBranchCount; ++b) {
    const auto& stack = router_->branchStack(b);
    auto& nav = navigators_[std::size_t(b)];
    if (stack.empty()) {
      if (nav) discard(nav);
      nav = nullptr;
      continue;
    }
    if (!nav) {
      nav = new NavigatorView(this);
      nav->setObjectName(text(shellBranches()[std::size_t(b)].path));
      nav->setGeometry(rect());
    }
    std::vector<NavigatorView::Page> pages;
    pages.reserve(stack.size());
    for (const RouteEntry& entry : stack) {
      pages.push_back({entry.pageKey, entry.location.text, PageTransitionKind::custom,
                       [build, entry](QWidget* parent) { return build(entry, parent); }});
    }
    nav->sync(pages);
  }
  current_ = router_->currentBranch();
  for (int b = 0; b < AppRouter::kBranchCount; ++b) {
    if (NavigatorView* nav = navigators_[std::size_t(b)]) nav->setVisible(b == current_);
  }
}

void BranchContainer::resizeEvent(QResizeEvent*) {
  for (const auto& nav : navigators_) {
    if (nav) nav->setGeometry(rect());
  }
}

// --- ShellFrame

ShellFrame::ShellFrame(providers::ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), container_(container), router_(&router) {
  // The frame's rail and bars follow the language themselves; the branches'
  // navigators rebuild their pages.
  setProperty(widgets::kTranslatesItselfProperty, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  branches_ = new BranchContainer(router, this);
  container_.listen(linkSessionActiveProvider, this, [this](const bool&) { refreshFrame(); });
  new widgets::WindowSizeWatcher(this, [this] { refreshFrame(); });
}

bool ShellFrame::isFullWidthLocation(const QString& locationText) {
  static const QStringList full{QStringLiteral("/home"),        QStringLiteral("/saravo"),  QStringLiteral("/cart"),
                                QStringLiteral("/my-orders"),   QStringLiteral("/account"), QStringLiteral("/settings"),
                                QStringLiteral("/calendar-crm")};
  return full.contains(locationText);
}

bool ShellFrame::isDetailsPath(const QString& path) { return path == QStringLiteral("/kundali/kundali-details"); }

void ShellFrame::sync(const BranchContainer::PageBuilder& build) {
  branches_->sync(build);
  refreshFrame();
}

void ShellFrame::refreshFrame() {
  if (!router_) return;
  const bool linkSession = container_.read(linkSessionActiveProvider);
  const Kind kind = linkSession ? Kind::bare : (isMobile(this) ? Kind::phone : Kind::desktop);
  const RouteEntry* entry = router_->currentEntry();
  const QString location = router_->location();
  const bool padPage = !isFullWidthLocation(location);
  const bool details = entry && isDetailsPath(entry->location.path);
  const bool atHome = router_->currentBranch() == kHomeBranch;

  if (built_ && kind == kind_) {
    if (auto* desktop = dynamic_cast<ResponsiveNavigationRail*>(frame_)) {
      desktop->setPadPage(padPage);
      desktop->setOnDetailsPage(details);
    }
    if (auto* guard = static_cast<AndroidBackGuard*>(guard_)) guard->setAtHome(atHome);
    return;
  }

  // Out of the old frame first: the branch container outlives frames.
  if (auto* desktop = dynamic_cast<ResponsiveNavigationRail*>(frame_)) desktop->takeNavigationShell();
  if (auto* phone = dynamic_cast<ResponsiveNavigationRailMobile*>(frame_)) phone->takeNavigationShell();
  layout()->removeWidget(branches_);
  branches_->setParent(this);
  delete guard_;
  guard_ = nullptr;
  frame_ = nullptr;
  kind_ = kind;
  built_ = true;

  if (kind == Kind::bare) {
    layout()->addWidget(branches_);
    branches_->show();
    return;
  }
  if (kind == Kind::phone) {
    frame_ = new ResponsiveNavigationRailMobile(container_, *router_, branches_, this);
  } else {
    frame_ = new ResponsiveNavigationRail(container_, *router_, branches_, padPage, details, this);
  }
  QPointer<AppRouter> router = router_;
  providers::ProviderContainer* container = &container_;
  guard_ = new AndroidBackGuard(
      atHome,
      [router, container] {
        if (!router) return;
        router->goBranch(kHomeBranch);
        HomeScreenExtensions::selectMobile(HomeScreen::home, *container);
        HomeScreenExtensions::select(HomeScreen::home, *container);
      },
      frame_, this);
  layout()->addWidget(guard_);
  branches_->show();
  guard_->show();
}

// --- RouterView

RouterView::RouterView(providers::ProviderContainer& container, std::shared_ptr<AppRouter> router, QWidget* parent)
    : QWidget(parent), container_(container), router_(std::move(router)) {
  root_ = new NavigatorView(this);
  root_->setObjectName(QStringLiteral("rootNavigator"));
  rootNavigatorKey.attach(root_);
  connect(router_.get(), &AppRouter::changed, this, [this] { sync(); });
  sync();
}

RouterView::~RouterView() = default;

QWidget* RouterView::currentPage() const {
  const auto& stack = router_->rootStack();
  if (stack.empty()) return nullptr;
  if (!stack.back().shell) return root_->topPage();
  if (!shell_) return nullptr;
  NavigatorView* nav = shell_->branches()->navigator(router_->currentBranch());
  return nav ? nav->topPage() : nullptr;
}

QWidget* RouterView::buildPage(const RouteEntry& entry, QWidget* parent) {
  const bool mobile = isMobile(this);
  if (entry.plainPage) {
    PageBuildContext context{container_, *router_, entry, mobile, entry.extra, parent};
    try {
      if (QWidget* page = entry.plainPage(context)) return page;
    } catch (...) {
      reportUncaught(std::current_exception());
      return RoutePages::failure("PlainPage", context);
    }
    // A builder that gave nothing built no page: said so, with a way back.
    return RoutePages::failure("PlainPage", context);
  }
  if (entry.isFallback()) return new detail::RouteFallback(*router_, parent);
  const RouteMatch& m = *entry.match;
  std::string_view name = pageNameOf(m, mobile);
  PageBuildContext context{container_, *router_, entry, mobile, entry.extra, parent};
  if (m.kind == RouteMatch::Kind::topLevel) {
    const TopLevelRoute& topRoute = topLevelRoutes()[std::size_t(m.topLevel)];
    if (!topRoute.webPath.empty()) {
      context.argument = WebPageArgs{container_.read(websiteBaseAddressProvider) + text(topRoute.webPath),
                                     widgets::translated(text(topRoute.titleKey), this)};
    }
  } else if (m.child >= 0 && kundaliChildRoutes()[std::size_t(m.child)].quickLink) {
    // The link handler hands on the values it checked; a location reached
    // otherwise is checked here by the same rules.
    const QString& text = entry.location.text;
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (auto link = router_->pages().parseLink(mark < 0 ? QString() : text.mid(mark + 1), entry.extra)) {
      context.argument = std::move(*link);
    } else {
      // An invalid link shows the ordinary kundali page; the link handler
      // has told the user why.
      name = pageNameOf(RouteMatch{RouteMatch::Kind::branch, -1, kKundaliBranch, -1}, mobile);
    }
  }
  try {
    return router_->pages().build(name, context);
  } catch (...) {
    reportUncaught(std::current_exception());
    return RoutePages::failure(name, context);
  }
}

void RouterView::sync() {
  if (syncing_) {
    resyncPending_ = true;
    return;
  }
  syncing_ = true;
  do {
    resyncPending_ = false;
    std::vector<NavigatorView::Page> pages;
    for (const AppRouter::RootEntry& e : router_->rootStack()) {
      if (e.shell) {
        pages.push_back({kShellKey, QString(), PageTransitionKind::platformDefault,
                         [this](QWidget* parent) { return new ShellFrame(container_, *router_, parent); }});
        continue;
      }
      PageTransitionKind kind = PageTransitionKind::platformDefault;
      if (e.page.match && e.page.match->kind == RouteMatch::Kind::topLevel)
        kind = topLevelRoutes()[std::size_t(e.page.match->topLevel)].transition;
      const RouteEntry entry = e.page;
      pages.push_back({entry.pageKey, entry.location.text, kind,
                       [this, entry](QWidget* parent) { return buildPage(entry, parent); }});
    }
    root_->sync(pages);
    shell_ = dynamic_cast<ShellFrame*>(root_->pageFor(kShellKey));
    if (shell_) shell_->sync([this](const RouteEntry& entry, QWidget* parent) { return buildPage(entry, parent); });
  } while (resyncPending_);
  syncing_ = false;
}

void RouterView::resizeEvent(QResizeEvent*) { root_->setGeometry(rect()); }

}  // namespace tarvano::routing
