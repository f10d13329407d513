/*
 * Binds the three muhurta pages to the router and replaces the hand-offs provider with one whose
 * chanting action opens the counter page. Each builder passes its page a set of hooks around the
 * router of the build context, so the page navigates through callbacks alone. A chosen day travels
 * as the route's extra object inside a std::any, which the detail builder unwraps again.
 */
#include "shell/muhurta_routes.h"

#include <any>

#include "core/state/provider_container.h"
#include "features/home/home_hooks.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/muhurta/muhurta_detail_page.h"
#include "ui/muhurta/muhurta_home_page.h"
#include "shell/home_routes.h"
#include "ui/muhurta/muhurta_list_page.h"

namespace tarvano::muhurta {

namespace {

// The hooks keep a plain pointer to the router, so the router has to outlive the pages that hold
// them.
MuhurtaPageHooks hooksFor(routing::AppRouter& router) {
  routing::AppRouter* r = &router;
  MuhurtaPageHooks hooks;
  hooks.push = [r](const QString& path) { r->push(path); };
  hooks.openDetail = [r](const MuhurtaDay& day) { r->push(QStringLiteral("/muhurta/detail"), std::any(day)); };
  hooks.back = [r] { r->pop(); };
  return hooks;
}

}  // namespace

void registerMuhurtaPages(routing::RoutePages& pages) {
  pages.setBuilder("MuhurtaHomePage", [](const routing::PageBuildContext& c) {
    return createMuhurtaHomePage(c.container, hooksFor(c.router), c.parent);
  });
  pages.setBuilder("MuhurtaListPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new MuhurtaListPage(c.container, hooksFor(c.router), c.parent);
  });
  // The pointer form of any_cast gives null for an empty extra or another type instead of
  // throwing, so such an extra simply fails the check.
  pages.setExtraCheck("MuhurtaDetailPage", [](const std::any& extra) { return std::any_cast<MuhurtaDay>(&extra) != nullptr; });
  pages.setBuilder("MuhurtaDetailPage", [](const routing::PageBuildContext& c) -> QWidget* {
    const auto* day = std::any_cast<MuhurtaDay>(&c.argument);
    // Without a day there is nothing to detail, so the list is built in its place.
    if (!day) return new MuhurtaListPage(c.container, hooksFor(c.router), c.parent);
    return new MuhurtaDetailPage(c.container, *day, hooksFor(c.router), c.parent);
  });
}

void wireMuhurtaHandOffs(providers::ProviderContainer& container) {
  container.overrideWith(muhurtaHandOffsProvider,
                         providers::Provider<MuhurtaHandOffs>("muhurtaHandOffsProvider", [](providers::Ref&) {
                           // Starting from the base set keeps its other hand-offs; only the
                           // counter is replaced.
                           MuhurtaHandOffs handOffs = baseMuhurtaHandOffs();
                           handOffs.openJaapCounter = [](providers::ProviderContainer& c, QWidget*,
                                                         const JaapCounterRequest& request) {
                             // Read when chanting begins, not while wiring, so the wiring itself
                             // does not create the router.
                             const std::shared_ptr<routing::AppRouter> router = c.read(routing::appRouterProvider);
                             if (!router) return;
                             home_ui::pushNamedPage(*router, home::kJaapCounterScreenPage,
                                                    home::JaapCounterRequest{request.title, request.subtitle,
                                                                             request.mantraText, request.goalMalas});
                           };
                           return handOffs;
                         }));
}

}  // namespace tarvano::muhurta
