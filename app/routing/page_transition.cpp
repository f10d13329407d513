/*
 * Works out how an entering page looks at a given progress, and wraps a built view with its page
 * key for the navigator. The switch is one flag shared by the whole process.
 */
#include "routing/page_transition.h"

#include <algorithm>

#include "common_widgets/animation_curves.h"

namespace tarvano::routing {

namespace {

constexpr widgets::CubicCurve kEaseInOut{0.42, 0.0, 0.58, 1.0};
bool transitionsEnabled = true;

}  // namespace

RoutePage getCustomPageRouter(QWidget* view, const RouteEntry& state) {
  RoutePage page;
  page.key = state.pageKey;
  page.child = view;
  page.transition = PageTransitionKind::custom;
  return page;
}

double PageTransition::opacityAt(double t) { return std::clamp(t, 0.0, 1.0); }

double PageTransition::offsetAt(PageTransitionKind kind, double t) {
  if (kind != PageTransitionKind::custom) return 0;
  // Progress outside 0 to 1 is held at the ends, so the page never slides past its place.
  return 1.0 - kEaseInOut.transform(std::clamp(t, 0.0, 1.0));
}

void PageTransition::setEnabled(bool enabled) { transitionsEnabled = enabled; }
bool PageTransition::enabled() { return transitionsEnabled; }

}  // namespace tarvano::routing
