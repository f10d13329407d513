#include "shell/kundali_details_routes.h"

#include <QPointer>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/kundali_details/kundali_details_page.h"

namespace tarvano::kundali_details {

void registerKundaliDetailsPages(routing::RoutePages& pages) {
  pages.setBuilder("KundaliDetailsPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new KundaliDetailsPage(c.container, c.parent);
  });
  pages.setBuilder("KundaliDetailsPageMobile", [](const routing::PageBuildContext& c) -> QWidget* {
    QPointer<routing::AppRouter> router(&c.router);
    return new KundaliDetailsPageMobile(c.container, c.parent, [router] {
      if (router && router->canPop()) router->pop();
    });
  });
}

}  // namespace tarvano::kundali_details
