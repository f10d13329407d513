/*
 * Replaces default providers with the objects that start-up has created, then registers the
 * notifications page. What start-up leaves out, be it a box, the push client or the log, keeps its
 * existing provider, while the lifecycle triggers, rating sheet and panchang refresh are wired
 * regardless. The overrides capture shared copies or the container's address, never the wiring
 * struct, which may therefore be discarded after the call.
 */
#include "shell/notification_wiring.h"

#include "core/startup/push_messaging.h"
#include "features/app_rating/app_feedback_repository.h"
#include "features/app_rating/rating_prompt_sheet.h"
#include "features/panchang/panchang_providers.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "providers/notification_providers/lifecycle_triggers.h"
#include "providers/notification_providers/notification_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "shell/notification_routes.h"

namespace tarvano::notifications {
namespace {

using BoxProvider = providers::Provider<std::shared_ptr<storage::Box>>;

// A name that is missing from the map and one that maps to a null box are treated alike: the
// provider is left as it was.
void useBox(providers::ProviderContainer& container, const NotificationWiring& wiring, const BoxProvider& provider,
            const std::string& name) {
  const auto it = wiring.boxes.find(name);
  if (it == wiring.boxes.end() || !it->second) return;
  // The override owns a share of the box, which keeps it alive for as long as the provider may
  // hand it out.
  const std::shared_ptr<storage::Box> box = it->second;
  container.overrideWith(provider, BoxProvider(provider.name(), [box](providers::Ref&) { return box; }));
}

}  // namespace

void wireNotifications(providers::ProviderContainer& container, const NotificationWiring& wiring,
                       routing::RoutePages& pages) {
  useBox(container, wiring, notificationPrefsBoxProvider, "notification_prefs");
  useBox(container, wiring, localNotificationsBoxProvider, "local_notifications");
  useBox(container, wiring, engagement::ratingPromptBoxProvider, "rating_prompt");
  if (wiring.push) {
    const std::shared_ptr<startup::PushMessaging> push = wiring.push;
    container.overrideWith(pushMessagingProvider, providers::Provider<std::shared_ptr<startup::PushMessaging>>(
                                                      "pushMessagingProvider", [push](providers::Ref&) { return push; }));
  }
  if (wiring.devLog) {
    const auto devLog = wiring.devLog;
    container.overrideWith(notificationLogProvider,
                           providers::Provider<std::function<void(const std::string&)>>(
                               "notificationLogProvider", [devLog](providers::Ref&) {
                                 return std::function<void(const std::string&)>([devLog](const std::string& line) {
                                   // Push lines carry their own name.
                                   if (line.rfind("[push] ", 0) == 0) {
                                     devLog("push", line.substr(7));
                                   } else {
                                     devLog("notif", line);
                                   }
                                 });
                               }));
  }
  useLocalLifecycleTriggers(container);
  container.overrideWith(engagement::ratingSheetPresenterProvider,
                         providers::Provider<engagement::RatingPromptService::SheetPresenter>(
                             "ratingSheetPresenterProvider", [](providers::Ref& ref) {
                               // The presenter outlives this build call, so it keeps the container
                               // rather than the ref. The rating service and feedback repository
                               // are read only when a sheet is shown.
                               providers::ProviderContainer* c = &ref.container();
                               return engagement::RatingPromptService::SheetPresenter(
                                   [c](QWidget* page, engagement::RatingTrigger trigger, std::function<void()> closed) {
                                     engagement::presentRatingPromptSheet(
                                         page, trigger, c->read(engagement::ratingPromptServiceProvider),
                                         c->read(engagement::appFeedbackRepositoryProvider), std::move(closed));
                                   });
                             }));
  // The lunar month names in the auspicious-day texts follow the convention.
  container.overrideWith(panchang::panchangNotificationRefreshProvider,
                         providers::Provider<std::function<void()>>(
                             "panchangNotificationRefreshProvider", [](providers::Ref& ref) {
                               providers::ProviderContainer* c = &ref.container();
                               // The scheduler is looked up at each call, so building this
                               // provider does not build the scheduler, and a later override of it
                               // is respected.
                               return std::function<void()>([c] { c->read(notificationSchedulerProvider)->refresh(); });
                             }));
  registerNotificationPages(pages);
}

}  // namespace tarvano::notifications
