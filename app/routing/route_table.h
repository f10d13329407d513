#pragma once

// The route table of the application, as data: the top-level routes (shown in
// the root navigator over the whole window), the branches of the one shell
// route (each with its own page stack, shown inside the navigation frame) and
// the child routes of the kundali branch. Pages are named by their class; the
// owning subsystem registers the builder of each name (route_pages.h).

#include <QMap>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "app_export.h"

namespace tarvano::routing {

// How a page enters and leaves (page_transition.h).
enum class PageTransitionKind {
  custom,           // getCustomPageRouter: slide in from the right while fading in, 300 ms
  platformDefault,  // the theme's default page transition
};

struct TopLevelRoute {
  std::string_view path;
  // The page built below 600 logical pixels of width and the one built from
  // 600; the same name when one class serves every width. Empty for a
  // redirect-only route.
  std::string_view phonePage;
  std::string_view desktopPage;
  PageTransitionKind transition = PageTransitionKind::custom;
  // A redirect-only route always goes on to this location.
  std::string_view redirectTo;
  // Web pages: the path after the website's base address, and the
  // translation key of the title.
  std::string_view webPath;
  std::string_view titleKey;
  // The page shows the navigation's extra object; without one the navigation
  // goes to this location instead.
  std::string_view whenExtraMissing;
};

struct ShellBranch {
  std::string_view path;
  std::string_view phonePage;
  std::string_view desktopPage;
};

struct ChildRoute {
  std::string_view segment;  // "kundali-details"
  std::string_view path;     // "/kundali/kundali-details"
  std::string_view phonePage;
  std::string_view desktopPage;
  // The quick-kundali link: the query decides between the link page and the
  // kundali page of the branch.
  bool quickLink = false;
};

// The routes in the order the router is given them.
APP_EXPORT std::span<const TopLevelRoute> topLevelRoutes();
// The shell's branches; the position is the branch number.
APP_EXPORT std::span<const ShellBranch> shellBranches();
// The child routes of "/kundali", in order.
APP_EXPORT std::span<const ChildRoute> kundaliChildRoutes();

inline constexpr int kHomeBranch = 0;
inline constexpr int kKundaliBranch = 1;
inline constexpr std::string_view kQuickKundaliPage = "QuickKundaliPage";
inline constexpr std::string_view kWebViewPage = "CommonWebViewPage";

// Where a path leads in the table.
struct RouteMatch {
  enum class Kind { topLevel, branch };
  Kind kind = Kind::topLevel;
  int topLevel = -1;  // index into topLevelRoutes()
  int branch = -1;    // index into shellBranches()
  int child = -1;     // index into kundaliChildRoutes(), -1 for the branch's own page

  bool inShell() const { return kind == Kind::branch; }
  bool operator==(const RouteMatch&) const = default;
};

// Exact path matching; nothing for a path that no route has.
APP_EXPORT std::optional<RouteMatch> matchPath(const QString& path);

// The page names a match builds, by width.
APP_EXPORT std::string_view pageNameOf(const RouteMatch& match, bool isMobile);

// A location: the path with its query. The text keeps the query as written;
// the path loses a trailing "/" and an empty path is "/".
struct APP_EXPORT RouteLocation {
  QString text;
  QString path;
  QMap<QString, QString> query;

  static RouteLocation parse(const QString& location);
  bool operator==(const RouteLocation& other) const { return text == other.text; }
};

}  // namespace tarvano::routing
