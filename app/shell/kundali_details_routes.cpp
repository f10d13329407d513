#include "shell/kundali_details_routes.h"

#include <QPointer>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/kundali_details/kundali_details_page.h"

namespace tarvano::kundali_details {
namespace {

// A link replaces whatever was open with its view, and below it stands
// only the empty birth form of the route's chain, where no rail leads on
// during the link's session: leaving the view goes home.
std::function<void()> leaveLinkView(routing::AppRouter& on) {
  QPointer<routing::AppRouter> router(&on);
  return [router] {
    if (router) router->go(QStringLiteral("/home"));
  };
}

}  // namespace

void registerKundaliDetailsPages(routing::RoutePages& pages) {
  pages.setBuilder("KundaliDetailsPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new KundaliDetailsPage(c.container, c.parent, leaveLinkView(c.router));
  });
  pages.setBuilder("KundaliDetailsPageMobile", [](const routing::PageBuildContext& c) -> QWidget* {
    QPointer<routing::AppRouter> router(&c.router);
    return new KundaliDetailsPageMobile(
        c.container, c.parent,
        [router] {
          if (router && router->canPop()) router->pop();
        },
        leaveLinkView(c.router));
  });
}

}  // namespace tarvano::kundali_details
