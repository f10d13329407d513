#pragma once

#include <QString>

#include "app_export.h"
#include "routing/route_entry.h"
#include "routing/route_table.h"

class QWidget;

namespace tarvano::routing {

// A page as a navigator shows it: what getCustomPageRouter hands back.
struct RoutePage {
  QString key;
  QWidget* child = nullptr;
  PageTransitionKind transition = PageTransitionKind::custom;
  // Covers what lies beneath; kept alive while covered; no full-screen
  // dialog; no dismissing barrier; may be popped; no route name.
  bool opaque = true;
  bool maintainState = true;
  bool fullscreenDialog = false;
  bool barrierDismissible = false;
  bool canPop = true;
};

// The page of every route with a page builder (all but "/auth"): keyed by
// the router state's page key, entering with the custom transition.
APP_EXPORT RoutePage getCustomPageRouter(QWidget* view, const RouteEntry& state);

// The pose of an entering page along its transition; a pop runs it backwards.
struct APP_EXPORT PageTransition {
  static constexpr int kDurationMs = 300;

  // At animation value t in [0, 1]: the opacity follows t linearly, the
  // offset (a fraction of the page width, to the right) falls from 1 to 0
  // along an ease-in-out curve. The theme's default transition only fades.
  static double opacityAt(double t);
  static double offsetAt(PageTransitionKind kind, double t);

  // Process-wide switch: off, pages change at once (screenshots, tests).
  static void setEnabled(bool enabled);
  static bool enabled();
};

}  // namespace tarvano::routing
