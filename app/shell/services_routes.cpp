/*
 * Connects the services pages to the router. The pages get their navigation as plain callbacks, so
 * hooksFor turns router calls into a hooks object, and the registered builders pass it on when a
 * page is built.
 */
#include "shell/services_routes.h"

#include <algorithm>

#include "features/home/home_hooks.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/services/jaap_counter_screen.h"
#include "ui/services/jaap_mantra_screen.h"
#include "ui/services/numerology_page.h"
#include "ui/services/services_page.h"

namespace tarvano::services {

namespace {

// The callbacks hold a bare router pointer, so the router must outlive the pages that keep them.
ServicesHooks hooksFor(routing::AppRouter& router) {
  routing::AppRouter* r = &router;
  ServicesHooks hooks;
  hooks.go = [r](const QString& path) { r->go(path); };
  hooks.push = [r](const QString& path) { r->push(path); };
  hooks.pushPage = [r](std::function<QWidget*(QWidget*)> build) {
    // The page's function takes just a parent widget, so this wrapper picks the parent out of the
    // build context.
    r->pushPage([build = std::move(build)](const routing::PageBuildContext& c) { return build(c.parent); });
  };
  hooks.pop = [r] { r->pop(); };
  return hooks;
}

}  // namespace

void registerServicesPages(routing::RoutePages& pages) {
  pages.setBuilder("ServicesPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new ServicesPage(c.container, hooksFor(c.router), c.parent);
  });
  pages.setBuilder("JaapMantraScreen", [](const routing::PageBuildContext& c) -> QWidget* {
    return new JaapMantraScreen(c.container, hooksFor(c.router), c.parent);
  });
  // The counter of one mantra, opened by the home page's mantra sheet.
  pages.setBuilder("JaapCounterScreen", [](const routing::PageBuildContext& c) -> QWidget* {
    // The pointer form of any_cast gives null for an empty or differently typed argument instead
    // of throwing.
    const auto* request = std::any_cast<home::JaapCounterRequest>(&c.argument);
    if (!request) return routing::RoutePages::failure("JaapCounterScreen", c);
    routing::AppRouter* router = &c.router;
    // The goal is raised to at least one mala: 0 or -3 becomes 1, 11 stays 11.
    return new JaapCounterScreen(c.container, request->title, request->subtitle, request->mantra,
                                 std::max(1, request->goalMalas), [router] { router->pop(); }, c.parent);
  });
  pages.setBuilder("NumerologyPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new NumerologyPage(c.container, c.parent);
  });
}

}  // namespace tarvano::services
