#pragma once

// Start-up's wiring of notifications and the rating prompt: the boxes it
// opened, the push client it started, the real reminders, the rating sheet
// and the notifications page.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::storage {
class Box;
}
namespace tarvano::startup {
class PushMessaging;
}
namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::notifications {

struct APP_EXPORT NotificationWiring {
  // The boxes by name; "notification_prefs", "local_notifications" and
  // "rating_prompt" are used when present.
  std::map<std::string, std::shared_ptr<storage::Box>> boxes;
  std::shared_ptr<startup::PushMessaging> push;
  // The developer log (name, line).
  std::function<void(const std::string&, const std::string&)> devLog;
};

APP_EXPORT void wireNotifications(providers::ProviderContainer& container, const NotificationWiring& wiring,
                                  routing::RoutePages& pages);

}  // namespace tarvano::notifications
