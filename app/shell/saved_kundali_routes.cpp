/*
 * Puts a desktop and a phone builder on the route page table; both go through one function and
 * differ in a flag.
 */
#include "shell/saved_kundali_routes.h"

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/saved_kundalis/saved_kundalis_page.h"

namespace tarvano::saved_kundalis {

namespace {

QWidget* buildPage(const routing::PageBuildContext& context, bool phone) {
  // The hook outlives this call, so it keeps the router's address instead of the context; the
  // router must outlive the page.
  routing::AppRouter* router = &context.router;
  SavedKundalisPageHooks hooks;
  hooks.go = [router](const QString& path) { router->go(path); };
  return createSavedKundalisPage(context.container, std::move(hooks), phone, context.parent);
}

}  // namespace

void registerSavedKundaliPages(routing::RoutePages& pages) {
  pages.setBuilder("SavedKundalisPage", [](const routing::PageBuildContext& c) { return buildPage(c, false); });
  pages.setBuilder("SavedKundalisPageMobile", [](const routing::PageBuildContext& c) { return buildPage(c, true); });
}

}  // namespace tarvano::saved_kundalis
