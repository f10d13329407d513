/*
 * Puts the desktop and phone diaries into the router's page table, each built by its own factory
 * function.
 */
#include "shell/calendar_crm_routes.h"

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/calendar_crm/diary_screens.h"

namespace tarvano::calendar_crm {

void registerCalendarCrmPages(routing::RoutePages& pages) {
  pages.setBuilder("CalendarCrmPage", [](const routing::PageBuildContext& c) {
    return createCalendarCrmPage(c.container, c.parent);
  });
  pages.setBuilder("PoojaDiaryPageMobile", [](const routing::PageBuildContext& c) {
    routing::AppRouter* router = &c.router;
    // Only the phone diary is handed a way back, to the services hub.
    return createPoojaDiaryPageMobile(c.container, [router] { router->go(QStringLiteral("/services")); }, c.parent);
  });
}

}  // namespace tarvano::calendar_crm
