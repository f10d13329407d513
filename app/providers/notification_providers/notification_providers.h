#pragma once

// The app-wide state of notifications: the settings, the delivery plan, the
// local notification service and what the day series say.

#include <QFuture>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/chart_events/chart_events.h"
#include "features/notifications/delivery_plan.h"
#include "features/notifications/notification_preferences.h"
#include "features/notifications/notification_schedule.h"
#include "features/panchang/lunar_calendar.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "time/time_zone.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::startup {
class PushMessaging;
}

namespace tarvano::notifications {

class NotificationPresenter;
class NotificationService;

// The open "notification_prefs" and "local_notifications" boxes; start-up
// overrides them with the boxes it opened (in-memory until then).
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> notificationPrefsBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> localNotificationsBoxProvider;
// The desktop's notification server on the session bus.
extern APP_EXPORT const providers::Provider<std::shared_ptr<NotificationPresenter>> notificationPresenterProvider;
// The zone of every delivery instant: the device zone.
extern APP_EXPORT const providers::Provider<std::function<TimeZone()>> notificationZoneProvider;
// Lines of the developer log under "notif".
extern APP_EXPORT const providers::Provider<std::function<void(const std::string&)>> notificationLogProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;
// The push messaging client; start-up hands in the one it started.
extern APP_EXPORT const providers::Provider<std::shared_ptr<startup::PushMessaging>> pushMessagingProvider;

class APP_EXPORT NotificationPreferencesNotifier : public providers::Notifier<NotificationPreferences> {
  Q_OBJECT

 public:
  // Read from the box once, at the first read.
  NotificationPreferences build() override;

  // Each stores the flag (a failed write throws before anything is
  // published), publishes, and re-plans the notifications.
  void setMasterEnabled(bool value);
  void setEnabled(NotificationChannel channel, bool value);
  void setDailyNudgeEnabled(bool value) { setEnabled(NotificationChannel::dailyNudge, value); }
  void setHoroscopeEnabled(bool value) { setEnabled(NotificationChannel::horoscope, value); }
  void setGeetaEnabled(bool value) { setEnabled(NotificationChannel::geeta, value); }
  void setRelationshipEnabled(bool value) { setEnabled(NotificationChannel::relationship, value); }
  void setMuhurtaEnabled(bool value) { setEnabled(NotificationChannel::muhurta, value); }
  void setChartEventEnabled(bool value) { setEnabled(NotificationChannel::chartEvent, value); }
  void setLifecycleEnabled(bool value) { setEnabled(NotificationChannel::lifecycle, value); }
  // Stores hour then minute, publishes the time, then the channel as
  // customised, and re-plans.
  void setChannelTime(NotificationChannel channel, TimeOfDay time);

 private:
  void replan();
};

extern APP_EXPORT const providers::NotifierProvider<NotificationPreferencesNotifier> notificationPreferencesProvider;

// Rebuilt from every change of the preferences.
extern APP_EXPORT const providers::Provider<DeliveryPlan> deliveryPlanProvider;

// What the day series say. Each source may be empty: its series then posts
// nothing (and its earlier days are withdrawn).
struct APP_EXPORT NotificationContent {
  using DayText = std::function<std::optional<std::string>(const LocalFields& date)>;
  // The day's nudge and relationship texts.
  DayText dailyNudgeFor;
  DayText relationshipAdviceFor;
  // The verses of `count` days from `start`, by date key; missing days
  // absent. Called once per refresh.
  std::function<std::map<std::string, VerseOfDay>(int count, const LocalFields& start)> versesForDays;
  // The verse calendar's chapter and verse of a date.
  std::function<std::pair<int, int>(const LocalFields& date)> calendarVerseFor;
  // The dates among `count` days from `from` that carry auspicious days,
  // with their notification; `done` runs once (empty map on failure, with
  // the error).
  std::function<void(panchang::LunarConvention convention, int count, const DateTime& from,
                     std::function<void(std::map<std::string, SeriesEntry>, std::exception_ptr)> done)>
      auspiciousDays;
  // The chart events of `days` days from `start`.
  std::function<std::vector<chart_events::ChartEvent>(const ChartInputs& inputs, int days, const DateTime& start)>
      chartEvents;
};
extern APP_EXPORT const providers::Provider<NotificationContent> notificationContentProvider;
// The verse sources of the home content: the verse of the day's cache and
// fetch, and its calendar.
APP_EXPORT void addHomeVerses(NotificationContent& content, providers::ProviderContainer& container);

}  // namespace tarvano::notifications

namespace tarvano::notifications {

// The deep links of a tapped horoscope or verse notification, once the home
// content can open its full-screen cards. Each waits for today's text, then
// opens its card and answers how it went; a failure comes with its error.
// Empty: a horoscope tap lands on "/horoscope", a verse tap on home.
enum class DeepLinkOutcome { opened, nothingToOpen, noWindow };
using DeepLinkDone = std::function<void(DeepLinkOutcome, std::exception_ptr)>;
struct APP_EXPORT NotificationDeepLinks {
  std::function<void(providers::ProviderContainer&, DeepLinkDone)> openHoroscopeFullScreen;
  std::function<void(providers::ProviderContainer&, DeepLinkDone)> openVerseFullScreen;
};
extern APP_EXPORT const providers::Provider<NotificationDeepLinks> notificationDeepLinksProvider;

}  // namespace tarvano::notifications
