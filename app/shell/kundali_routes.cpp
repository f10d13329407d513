/*
 * Puts the kundali page into the router's page table under a desktop and a phone name, both served
 * by one builder.
 */
#include "shell/kundali_routes.h"

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/kundali/kundali_page.h"

namespace tarvano::kundali {

namespace {

QWidget* buildPage(const routing::PageBuildContext& context, bool phone) {
  routing::AppRouter* router = &context.router;
  KundaliPageHooks hooks;
  // The page is given push and go separately, so it decides for each move which of the two the
  // router performs.
  hooks.push = [router](const QString& path) { router->push(path); };
  hooks.go = [router](const QString& path) { router->go(path); };
  return createKundaliPage(context.container, std::move(hooks), phone, context.parent);
}

}  // namespace

void registerKundaliPages(routing::RoutePages& pages) {
  pages.setBuilder("KundaliPage", [](const routing::PageBuildContext& c) { return buildPage(c, false); });
  pages.setBuilder("KundaliPageMobile", [](const routing::PageBuildContext& c) { return buildPage(c, true); });
}

}  // namespace tarvano::kundali
