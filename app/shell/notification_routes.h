#pragma once

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::notifications {

// "/notifications" shows the notification settings page.
void registerNotificationPages(routing::RoutePages& pages);

}  // namespace tarvano::notifications
