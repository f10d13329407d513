/*
 * Builds the wide and phone panchang pages through one helper, whose flag picks the layout.
 */
#include "shell/panchang_routes.h"

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/panchang/panchang_page.h"

namespace tarvano::panchang {

namespace {

QWidget* buildPage(const routing::PageBuildContext& context, bool phone) {
  routing::AppRouter* router = &context.router;
  PanchangPageHooks hooks;
  // The page keeps this hook beyond the build call, so it captures the router's address, and the
  // router must outlive the page.
  hooks.go = [router](const QString& path) { router->go(path); };
  return createPanchangPage(context.container, std::move(hooks), phone, context.parent);
}

}  // namespace

void registerPanchangPages(routing::RoutePages& pages) {
  pages.setBuilder("PanchangPage", [](const routing::PageBuildContext& c) { return buildPage(c, false); });
  pages.setBuilder("PanchangPageMobile", [](const routing::PageBuildContext& c) { return buildPage(c, true); });
}

}  // namespace tarvano::panchang
