/*
 * Builds the settings page with only the container and parent, since it takes no navigation hooks
 * from the router.
 */
#include "shell/notification_routes.h"

#include "routing/route_pages.h"
#include "ui/notification/notification_page.h"

namespace tarvano::notifications {

void registerNotificationPages(routing::RoutePages& pages) {
  pages.setBuilder("NotificationPage", [](const routing::PageBuildContext& context) -> QWidget* {
    return new NotificationPage(context.container, context.parent);
  });
}

}  // namespace tarvano::notifications
