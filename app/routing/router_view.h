#pragma once

// The widgets of the router's state, one set per shell: the root navigator
// (top-level pages over the whole window, or the shell), the shell's frame
// and its branch container with one navigator per shown branch. Pages are
// built when their entry first appears and kept while it stays; the router's
// state is the truth, these views follow it.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_export.h"
#include "routing/route_entry.h"
#include "routing/route_table.h"
#include "styles/app_colors.h"

class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {

class AppRouter;

// A stack of pages: the top one is shown, the covered ones are kept hidden.
// A new page in front slides in with its transition; a page that leaves
// while the one beneath stays plays it backwards. When the app language or
// the theme changes, a page is built again from its state (its texts and
// colours are looked up when it is built), in its place in the stack,
// unless it carries widgets::kTranslatesItselfProperty: the page in view at
// once, every other one when it next comes into view, so a switch costs one
// page's build.
class APP_EXPORT NavigatorView : public QWidget {
  Q_OBJECT

 public:
  struct Page {
    QString key;
    QString location;  // a different location under the same key builds anew
    PageTransitionKind transition = PageTransitionKind::custom;
    std::function<QWidget*(QWidget* parent)> build;
  };

  explicit NavigatorView(QWidget* parent = nullptr);
  ~NavigatorView() override;

  void sync(const std::vector<Page>& pages);
  QWidget* topPage() const;
  QWidget* pageFor(const QString& key) const;
  int pageCount() const { return int(slots_.size()); }
  bool isAnimating() const;
  // Ends a running transition at once.
  void finishTransition();
  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Slot {
    QString key;
    QString location;
    PageTransitionKind transition;
    QPointer<QWidget> widget;
    std::function<QWidget*(QWidget* parent)> build;
    std::string language;  // the language the page was built in
    styles::Brightness brightness = styles::Brightness::light;  // and the theme
  };
  QWidget* buildSlot(Slot& slot);
  void rebuildStaleTop();
  // Whether the top page was built in another language or theme and must
  // be built again (a page that translates itself only takes the new ones).
  bool topIsStale();
  // Builds the top page again when it was built in another language or
  // theme.
  bool refreshTop();
  void place();
  void animate(QWidget* page, PageTransitionKind kind, bool forward, std::function<void()> done);

  std::vector<Slot> slots_;
  QPointer<QVariantAnimation> animation_;
  QPointer<QWidget> animated_;
  double offset_ = 0;
  std::function<void()> finish_;
  bool rebuildPending_ = false;
};

// The shell's branches in an indexed stack: a navigator per branch that has
// been shown, only the current one visible.
class APP_EXPORT BranchContainer : public QWidget {
  Q_OBJECT

 public:
  BranchContainer(AppRouter& router, QWidget* parent = nullptr);

  int currentIndex() const { return current_; }
  // Null for a branch that was not shown (or whose stack was dropped).
  NavigatorView* navigator(int branch) const;
  void goBranch(int index);

  using PageBuilder = std::function<QWidget*(const RouteEntry&, QWidget* parent)>;
  void sync(const PageBuilder& build);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<AppRouter> router_;
  std::vector<QPointer<NavigatorView>> navigators_;
  int current_ = -1;
};

// The frame around the branch container, chosen by the shell route's
// builder: nothing during a link session, else the phone frame below 600
// logical pixels and the desktop frame from 600, inside the back guard.
class APP_EXPORT ShellFrame : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { bare, phone, desktop };

  ShellFrame(providers::ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);

  BranchContainer* branches() const { return branches_; }
  Kind kind() const { return kind_; }
  // The ResponsiveNavigationRail or ResponsiveNavigationRailMobile; null when bare.
  QWidget* frame() const { return frame_; }
  QWidget* backGuard() const { return guard_; }
  void sync(const BranchContainer::PageBuilder& build);

  // "/home", "/saravo", "/cart", "/my-orders", "/account", "/settings",
  // "/calendar-crm": the whole location text, query included.
  static bool isFullWidthLocation(const QString& locationText);
  static bool isDetailsPath(const QString& path);

 private:
  void refreshFrame();

  providers::ProviderContainer& container_;
  QPointer<AppRouter> router_;
  BranchContainer* branches_;
  QWidget* guard_ = nullptr;
  QWidget* frame_ = nullptr;
  Kind kind_ = Kind::bare;
  bool built_ = false;
};

// The router's content in one shell.
class APP_EXPORT RouterView : public QWidget {
  Q_OBJECT

 public:
  RouterView(providers::ProviderContainer& container, std::shared_ptr<AppRouter> router, QWidget* parent = nullptr);
  ~RouterView() override;

  AppRouter& router() const { return *router_; }
  NavigatorView* rootNavigator() const { return root_; }
  // Null while the shell is not in the root navigator.
  ShellFrame* shellFrame() const { return shell_; }
  // The page in front (the branch's top page while the shell is in front).
  QWidget* currentPage() const;

  // The widget of an entry, as this view builds it.
  QWidget* buildPage(const RouteEntry& entry, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sync();

  providers::ProviderContainer& container_;
  std::shared_ptr<AppRouter> router_;
  NavigatorView* root_;
  QPointer<ShellFrame> shell_;
  bool syncing_ = false;
  bool resyncPending_ = false;
};

// The context above every page of the live shell: its root navigator.
// Sheets and full-screen pages of other subsystems open over it.
class APP_EXPORT NavigatorKey {
 public:
  QWidget* currentContext() const { return widget_; }
  void attach(QWidget* widget) { widget_ = widget; }

 private:
  QPointer<QWidget> widget_;
};

extern APP_EXPORT NavigatorKey rootNavigatorKey;

}  // namespace tarvano::routing
