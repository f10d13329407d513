/*
 * Puts the astrocartography page into the router's page table, with hooks that carry its back
 * arrow to the router and its links to the desktop.
 */
#include "shell/astrocartography_routes.h"

#include <QDesktopServices>
#include <QUrl>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/astrocartography/astrocartography_page.h"

namespace tarvano::astrocartography {

void registerAstrocartographyPages(routing::RoutePages& pages) {
  pages.setBuilder("AstrocartographyPage", [](const routing::PageBuildContext& c) -> QWidget* {
    routing::AppRouter* router = &c.router;
    AstrocartographyPageHooks hooks;
    hooks.back = [router] {
      // With nothing to pop, back has no page to return to, so it leads to the services hub.
      if (router->canPop()) {
        router->pop();
      } else {
        router->go(QStringLiteral("/services"));
      }
    };
    hooks.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return new AstrocartographyPage(c.container, std::move(hooks), c.parent);
  });
}

}  // namespace tarvano::astrocartography
