/*
 * Keeps the root stack and the branch stacks in step with navigation and reports each change of
 * the front page. A navigating method first records the front page and the chain of keys beneath
 * it, then changes the stacks, and last calls commit, which compares both states, informs the
 * observers and emits changed(). Locations pass through resolve, which follows redirects before
 * apply replaces the stacks or applyPush adds to them. While the root stack holds no shell, the
 * branch stacks are empty. At the end the shared router is built and tied to the profile holder.
 */
#include "routing/app_router.h"

#include <algorithm>
#include <exception>

#include "core/async/context_thread.h"
#include "extensions/build_context_ex.h"
#include "observability/app_logger.h"
#include "routing/app_redirect.h"
#include "providers/route_inputs.h"

namespace tarvano::routing {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const QString kShellKey = QStringLiteral("shell");

RouteInfo infoOf(const RouteEntry& e) { return RouteInfo{std::nullopt, e.pageKey, e.location.text}; }

// A page pushed from another branch carries that branch in its key, after
// this mark: popping it shows that branch again.
const QString kReturnMark = QStringLiteral(" from branch ");

// Reads the branch back out of a key: "push:7 from branch 2" gives 2. A key without the mark, or
// with no number after it, gives -1.
int returnBranchOf(const RouteEntry& e) {
  const qsizetype at = e.pageKey.lastIndexOf(kReturnMark);
  if (at < 0) return -1;
  bool ok = false;
  const int branch = e.pageKey.mid(at + kReturnMark.size()).toInt(&ok);
  return ok ? branch : -1;
}

}  // namespace

AppRouter::AppRouter(Redirect redirect, RoutePages pages, QObject* parent)
    : QObject(parent), redirect_(std::move(redirect)), pages_(std::move(pages)) {}

AppRouter::~AppRouter() = default;

// The same observer added twice is told twice. Only the pointer is kept, so the observer must
// outlive the router's last navigation.
void AppRouter::addObserver(NavigatorObserver* observer) {
  if (observer) observers_.push_back(observer);
}

// Changes no router state; it loops until neither the redirect nor the route table names another
// location. The extra is kept across the redirects and goes to the final target.
AppRouter::Resolved AppRouter::resolve(const QString& location, std::any extra) const {
  QString current = location;
  int redirects = 0;
  for (;;) {
    const RouteLocation loc = RouteLocation::parse(current);
    std::optional<QString> next;
    if (redirect_) {
      try {
        next = redirect_(loc);
      } catch (...) {
        // The redirect is not meant to fail; a failure lets the navigation stand.
        observability::AppLogger::w("Route redirect failed for " + loc.text.toStdString(), "navigation");
      }
      // A redirect to the location already being resolved counts as none; otherwise the loop would
      // spin until the limit and end in an error.
      if (next && RouteLocation::parse(*next).text == loc.text) next.reset();
    }
    const std::optional<RouteMatch> match = matchPath(loc.path);
    // The table's own redirects apply only when the redirect callback had no wish. The location
    // they name starts a new round, so the callback is asked about it too.
    if (!next && match && match->kind == RouteMatch::Kind::topLevel) {
      const TopLevelRoute& topRoute = topLevelRoutes()[std::size_t(match->topLevel)];
      if (!topRoute.redirectTo.empty()) {
        next = text(topRoute.redirectTo);
      } else if (!topRoute.whenExtraMissing.empty() && !pages_.acceptsExtra(topRoute.desktopPage, extra)) {
        next = text(topRoute.whenExtraMissing);
      }
    }
    if (!next) {
      Resolved r{loc, match, std::move(extra), {}};
      if (!match) r.error = QStringLiteral("no route for ") + loc.text;
      return r;
    }
    // Five redirects may be followed; the sixth ends the loop with an unmatched result that names
    // the location first asked for and drops the extra.
    if (++redirects > kRedirectLimit) {
      return Resolved{
          RouteLocation::parse(location), std::nullopt, {}, QStringLiteral("too many redirects for ") + location};
    }
    current = *next;
  }
}

bool AppRouter::shellInRoot() const {
  return std::any_of(root_.begin(), root_.end(), [](const RootEntry& e) { return e.shell; });
}

// An index out of range yields a shared empty stack, so the returned reference is valid for any
// argument.
const std::vector<RouteEntry>& AppRouter::branchStack(int index) const {
  static const std::vector<RouteEntry> none;
  if (index < 0 || index >= kBranchCount) return none;
  return branches_[std::size_t(index)];
}

// The pointer leads into one of the stacks, so it must not be used after a change to them.
const RouteEntry* AppRouter::currentEntry() const {
  if (root_.empty()) return nullptr;
  const RootEntry& top = root_.back();
  if (!top.shell) return &top.page;
  const auto& stack = branches_[std::size_t(currentBranch_)];
  return stack.empty() ? nullptr : &stack.back();
}

QString AppRouter::location() const {
  const RouteEntry* e = currentEntry();
  return e ? e->location.text : QString();
}

void AppRouter::clearBranches() {
  for (auto& stack : branches_) stack.clear();
}

// Leaves match unset, which marks the entry as belonging to no route. The key comes from the same
// counter as pushed pages, so two failed navigations get different keys.
RouteEntry AppRouter::fallbackEntry(const Resolved& target) {
  RouteEntry e;
  e.pageKey = QStringLiteral("fallback:") + QString::number(nextKey_++);
  e.location = target.location;
  return e;
}

// The counter keeps pages apart that share a location: pushing one twice may give "push:3" and
// "push:4".
RouteEntry AppRouter::pushedEntry(const Resolved& target) {
  RouteEntry e;
  e.pageKey = QStringLiteral("push:") + QString::number(nextKey_++);
  e.location = target.location;
  e.match = target.match;
  e.extra = target.extra;
  return e;
}

// Builds the stack a branch has when it is reached directly. A branch route gives one page; a
// child route gives two, the branch's first page below and the child above, so that back from the
// child has somewhere to go. The extra belongs to the requested page alone, never to a first page
// added beneath it.
std::vector<RouteEntry> AppRouter::declaredBranchStack(const RouteMatch& match, const RouteLocation& location,
                                                       const std::any& extra) const {
  std::vector<RouteEntry> stack;
  const QString branchPath = text(shellBranches()[std::size_t(match.branch)].path);
  RouteEntry root;
  root.pageKey = branchPath;
  root.match = RouteMatch{RouteMatch::Kind::branch, -1, match.branch, -1};
  if (match.child < 0) {
    root.location = location;
    root.extra = extra;
    stack.push_back(std::move(root));
    return stack;
  }
  root.location = RouteLocation::parse(branchPath);
  stack.push_back(std::move(root));
  RouteEntry child;
  child.pageKey = text(kundaliChildRoutes()[std::size_t(match.child)].path);
  child.location = location;
  child.match = match;
  child.extra = extra;
  stack.push_back(std::move(child));
  return stack;
}

// Replaces the whole root stack with a single entry, so pages pushed over the old one are gone.
void AppRouter::apply(const Resolved& target) {
  error_ = target.error;
  if (!target.match) {
    root_ = {RootEntry{false, fallbackEntry(target)}};
    clearBranches();
    return;
  }
  const RouteMatch& m = *target.match;
  if (m.kind == RouteMatch::Kind::topLevel) {
    RouteEntry e;
    e.pageKey = target.location.path;
    e.location = target.location;
    e.match = m;
    e.extra = target.extra;
    root_ = {RootEntry{false, std::move(e)}};
    // The shell leaves the window and its branches with it.
    clearBranches();
    return;
  }
  // A shell that newly enters the window starts with empty branches; if it was there already, the
  // other branches keep their stacks and only the target's is replaced below.
  if (!shellInRoot()) clearBranches();
  RootEntry shell;
  shell.shell = true;
  shell.page.pageKey = kShellKey;
  root_ = {std::move(shell)};
  branches_[std::size_t(m.branch)] = declaredBranchStack(m, target.location, target.extra);
  currentBranch_ = m.branch;
}

// Adds to the stacks where apply replaces them. A top-level or fallback page lands on the root
// stack, above the shell if there is one, and leaves the branches as they are.
void AppRouter::applyPush(const Resolved& target) {
  error_ = target.error;
  if (!target.match) {
    root_.push_back(RootEntry{false, fallbackEntry(target)});
    return;
  }
  const RouteMatch& m = *target.match;
  if (m.kind == RouteMatch::Kind::topLevel) {
    root_.push_back(RootEntry{false, pushedEntry(target)});
    return;
  }
  // The shell goes on top of the pages already there; since the root stack then has more than one
  // entry, pop can later remove the shell as a whole.
  if (!shellInRoot()) {
    RootEntry shell;
    shell.shell = true;
    shell.page.pageKey = kShellKey;
    root_.push_back(std::move(shell));
    branches_[std::size_t(m.branch)] = declaredBranchStack(m, target.location, target.extra);
    currentBranch_ = m.branch;
    return;
  }
  // A shell page goes into its branch; pages covering the shell give way.
  const bool covered = !root_.back().shell;
  while (!root_.back().shell) root_.pop_back();
  auto& stack = branches_[std::size_t(m.branch)];
  if (!covered && m.branch != currentBranch_) {
    // Pushed from another branch: back leads there, not to a first page of
    // this branch the user never saw.
    RouteEntry e = pushedEntry(target);
    // Gives a key such as "push:7 from branch 2". The branch must be read before the next line
    // changes it. If this stack was empty, the page becomes its only one, and pop still finds the
    // way back through the mark.
    e.pageKey += kReturnMark + QString::number(currentBranch_);
    currentBranch_ = m.branch;
    stack.push_back(std::move(e));
    return;
  }
  // Without its first page the branch would hold just the pushed page, unmarked, and back would
  // not lead to the branch's start.
  if (stack.empty()) {
    const QString branchPath = text(shellBranches()[std::size_t(m.branch)].path);
    stack = declaredBranchStack(RouteMatch{RouteMatch::Kind::branch, -1, m.branch, -1},
                                RouteLocation::parse(branchPath), {});
  }
  currentBranch_ = m.branch;
  stack.push_back(pushedEntry(target));
}

void AppRouter::go(const QString& location, std::any extra) {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::go");
  // Both records have to be taken before the stacks change, as commit detects a push or a pop by
  // comparing them with the new state.
  const auto before = frontInfo();
  const auto chain = frontChain();
  apply(resolve(location, std::move(extra)));
  commit(before, chain);
}

void AppRouter::push(const QString& location, std::any extra) {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::push");
  const auto before = frontInfo();
  const auto chain = frontChain();
  applyPush(resolve(location, std::move(extra)));
  commit(before, chain);
}

void AppRouter::pushPage(PlainPageBuilder build) {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::pushPage");
  const RouteEntry* current = currentEntry();
  if (!current || !build) return;
  const auto before = frontInfo();
  const auto chain = frontChain();
  RouteEntry e;
  e.pageKey = QStringLiteral("push:") + QString::number(nextKey_++);
  // With the location and match of the page beneath, refresh resolves to the same target and
  // leaves this page in place as long as no redirect applies. The new key alone tells commit that
  // the front page changed.
  e.location = current->location;
  e.match = current->match;
  e.plainPage = std::move(build);
  if (root_.back().shell) {
    branches_[std::size_t(currentBranch_)].push_back(std::move(e));
  } else {
    root_.push_back(RootEntry{false, std::move(e)});
  }
  error_.clear();
  commit(before, chain);
}

// With the shell in front there are three ways back: a page beneath in the branch, a return mark
// on the top page even if it is alone, or a root page under the shell.
bool AppRouter::canPop() const {
  if (root_.empty()) return false;
  if (!root_.back().shell) return root_.size() > 1;
  const auto& stack = branches_[std::size_t(currentBranch_)];
  return stack.size() > 1 || (!stack.empty() && returnBranchOf(stack.back()) >= 0) || root_.size() > 1;
}

// Tries the nearest way back first: a root page in front, then a marked branch page, then a plain
// branch page, and last the shell itself together with its branches.
void AppRouter::pop() {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::pop");
  if (!canPop()) return;
  const auto before = frontInfo();
  const auto chain = frontChain();
  if (!root_.back().shell) {
    root_.pop_back();
  } else if (auto& stack = branches_[std::size_t(currentBranch_)]; !stack.empty() && returnBranchOf(stack.back()) >= 0) {
    // The mark is read before its page is removed. The name stack still refers to the branch being
    // left, although currentBranch_ now names the other one.
    currentBranch_ = returnBranchOf(stack.back());
    stack.pop_back();
    // The branch to return to can be empty by now. Say 2 pushed into an empty 5, and 5 into 7;
    // going to branch 5 and popping empties it and shows 2. Going to 7 and popping then leads to
    // 5, which gets its first page anew.
    if (auto& back = branches_[std::size_t(currentBranch_)]; back.empty()) {
      back = declaredBranchStack(RouteMatch{RouteMatch::Kind::branch, -1, currentBranch_, -1},
                                 RouteLocation::parse(text(shellBranches()[std::size_t(currentBranch_)].path)), {});
    }
  } else if (stack.size() > 1) {
    stack.pop_back();
  } else {
    root_.pop_back();
    clearBranches();
  }
  error_.clear();
  commit(before, chain);
}

// Stays in the current branch even if a removed page carries a return mark, unlike pop.
bool AppRouter::popToBranchRoot() {
  if (root_.empty() || !root_.back().shell) return false;
  auto& stack = branches_[std::size_t(currentBranch_)];
  if (stack.size() <= 1) return false;
  const auto before = frontInfo();
  const auto chain = frontChain();
  stack.resize(1);
  error_.clear();
  commit(before, chain);
  return true;
}

// An unshown branch goes through go and so through the redirect; one with a stack has its top page
// checked below before it is shown.
void AppRouter::goBranch(int index) {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::goBranch");
  if (index < 0 || index >= kBranchCount) return;
  const auto& stack = branches_[std::size_t(index)];
  if (stack.empty() || !shellInRoot()) {
    go(text(shellBranches()[std::size_t(index)].path));
    return;
  }
  const RouteEntry& top = stack.back();
  // The redirect may answer differently than when the branch was left, so its top page is resolved
  // again. If it now leads elsewhere, that target is applied instead of the stored stack.
  const Resolved target = resolve(top.location.text, top.extra);
  if (target.location.text != top.location.text) {
    const auto before = frontInfo();
    const auto chain = frontChain();
    apply(target);
    commit(before, chain);
    return;
  }
  const auto before = frontInfo();
  const auto chain = frontChain();
  while (!root_.back().shell) root_.pop_back();
  currentBranch_ = index;
  error_.clear();
  commit(before, chain);
}

void AppRouter::refresh() {
  TARVANO_REQUIRE_WINDOW_THREAD("AppRouter::refresh");
  const RouteEntry* current = currentEntry();
  if (!current) return;
  const RouteLocation here = current->location;
  const Resolved target = resolve(here.text, current->extra);
  // An unchanged result returns before commit, so the stacks stay and changed() is not emitted.
  // Otherwise apply rebuilds them: once onboarding is finished, a refresh on "/onboarding/desktop"
  // moves to "/home".
  if (target.location.text == here.text && target.match == current->match) return;
  const auto before = frontInfo();
  const auto chain = frontChain();
  apply(target);
  commit(before, chain);
}

// Lists the keys from bottom to top, with the current branch's pages in the shell's place. Pages
// of other branches are left out.
std::vector<QString> AppRouter::frontChain() const {
  std::vector<QString> keys;
  for (const RootEntry& e : root_) {
    if (!e.shell) {
      keys.push_back(e.page.pageKey);
      continue;
    }
    for (const RouteEntry& p : branches_[std::size_t(currentBranch_)]) {
      keys.push_back(p.pageKey);
    }
  }
  return keys;
}

std::optional<RouteInfo> AppRouter::frontInfo() const {
  // Keys are unique across all navigators: declared pages are keyed by their
  // path, pushed ones by a counter.
  const RouteEntry* e = currentEntry();
  if (!e) return std::nullopt;
  return infoOf(*e);
}

// Going from the chain "/home", "push:1" to "/home" alone is a pop, as the new front was in the
// old chain and the old front is gone. Any other new front counts as a push, including a change of
// branch.
void AppRouter::commit(const std::optional<RouteInfo>& before, const std::vector<QString>& chainBefore) {
  const std::optional<RouteInfo> after = frontInfo();
  const bool sameFront = before && after && before->pageKey == after->pageKey && before->location == after->location;
  if (!sameFront && (before || after)) {
    const std::vector<QString> chainAfter = frontChain();
    const auto contains = [](const std::vector<QString>& keys, const QString& key) {
      return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    // The page now in front was under the one that left: that is a pop.
    const bool popped =
        before && after && contains(chainBefore, after->pageKey) && !contains(chainAfter, before->pageKey);
    for (NavigatorObserver* o : observers_) {
      // Each observer has its own try block, so one that throws does not keep the later ones from
      // being told.
      try {
        if (popped) {
          o->didPop(*before, &*after);
        } else if (after) {
          o->didPush(*after, before ? &*before : nullptr);
        } else {
          o->didPop(*before, nullptr);
        }
      } catch (...) {
        observability::AppLogger::w("Route observer failed", "navigation");
      }
    }
  }
  // Emitted even when the front page is the same, because its extra or the pages beneath may have
  // changed.
  Q_EMIT changed();
}

RouterRefreshListenable::RouterRefreshListenable(providers::ProviderContainer& container, QObject* parent)
    : QObject(parent) {
  // The new value is ignored: the redirect that refresh runs reads the profile from the container
  // itself.
  subscription_ =
      container.listen(routeUserProvider, [this](const providers::AsyncValue<RouteUser>&) { Q_EMIT notified(); });
}

QString startLocation(const QString& platformRouteName) {
  const QString route = platformRouteName.isEmpty() ? QStringLiteral("/") : platformRouteName;
  return route == QStringLiteral("/") ? QStringLiteral("/home") : route;
}

bool isMobile(const QWidget* context) { return BuildContextEx::width(context) < 600; }

namespace {

// The router stores bare pointers to these, hence their static lifetime.
CrashReportNavigationObserver crashReportNavigationObserver;
detail::RouteObserver telemetryRouteObserver;

}  // namespace

// The redirect holds the container by reference, so the router must not navigate after the
// container is gone.
const providers::Provider<std::shared_ptr<AppRouter>> appRouterProvider("appRouterProvider", [](providers::Ref& ref) {
  providers::ProviderContainer& container = ref.container();
  auto router = std::make_shared<AppRouter>(appRedirectFor(container), RoutePages::shared());
  router->addObserver(&crashReportNavigationObserver);
  router->addObserver(&telemetryRouteObserver);
  router->addObserver(&appRouteObserver);
  // As a child of the router, the listener is destroyed with it.
  auto* refresh = new RouterRefreshListenable(container, router.get());
  QObject::connect(refresh, &RouterRefreshListenable::notified, router.get(), &AppRouter::refresh);
  // A desktop build has no platform route name of its own.
  router->start(startLocation(QString()));
  return router;
});

}  // namespace tarvano::routing
