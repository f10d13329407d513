/*
 * Wires the notification state together: storage, presenter, zone, log and service providers, the
 * settings holder, the delivery plan, and the sources that give each day series its text. A
 * settings change is written to the box, published, and then sent to the scheduler, which reads
 * the plan and the content from here. The content functions share one set of engines, and the
 * verse source can itself ask the scheduler for a new plan when a background fetch brings more
 * verses.
 */
#include "providers/notification_providers/notification_providers.h"

#include <QDebug>
#include <QTimer>

#include "features/daily_rotation/daily_rotation.h"
#include "features/home/daily_content.h"
#include "features/home/gita_repo.h"
#include "repos/background_work.h"
#include "core/startup/push_messaging.h"
#include "features/chart_events/chart_event_notification.h"
#include "features/muhurta/auspicious_day_forecast.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "core/state/provider_container.h"
#include "services/desktop_notifications.h"
#include "services/notification_service.h"
#include "storage/box.h"
#include "storage/memory_box.h"

namespace tarvano::notifications {

using providers::Ref;

const providers::Provider<std::shared_ptr<storage::Box>> notificationPrefsBoxProvider(
    "notificationPrefsBoxProvider", [](Ref&) { return storage::makeMemoryBox(std::string(kNotificationPrefsBox)); });

const providers::Provider<std::shared_ptr<storage::Box>> localNotificationsBoxProvider(
    "localNotificationsBoxProvider", [](Ref&) { return storage::makeMemoryBox("local_notifications"); });

const providers::Provider<std::shared_ptr<NotificationPresenter>> notificationPresenterProvider(
    "notificationPresenterProvider",
    [](Ref&) -> std::shared_ptr<NotificationPresenter> { return std::make_shared<FreedesktopNotifications>(); });

// The provider holds a function, not a zone, so each call asks the device again and a changed zone
// is seen without rebuilding the provider.
const providers::Provider<std::function<TimeZone()>> notificationZoneProvider(
    "notificationZoneProvider", [](Ref&) { return std::function<TimeZone()>([] { return DateTime::deviceZone(); }); });

const providers::Provider<std::function<void(const std::string&)>> notificationLogProvider(
    "notificationLogProvider", [](Ref&) {
      // noquote() keeps qInfo from putting the line in quotation marks and escaping its
      // characters.
      return std::function<void(const std::string&)>(
          [](const std::string& line) { qInfo().noquote() << QString::fromStdString("[notif] " + line); });
    });

const providers::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider(
    "notificationServiceProvider", [](Ref& ref) {
      return std::make_shared<NotificationService>(ref.read(localNotificationsBoxProvider),
                                                   ref.read(notificationPresenterProvider),
                                                   ref.read(kundali::clockProvider), ref.read(notificationZoneProvider),
                                                   ref.read(notificationLogProvider));
    });

const providers::Provider<std::shared_ptr<startup::PushMessaging>> pushMessagingProvider(
    "pushMessagingProvider", [](Ref&) { return std::make_shared<startup::PushMessaging>(); });

// --- preferences

NotificationPreferences NotificationPreferencesNotifier::build() {
  return NotificationPreferences::read(*ref().read(notificationPrefsBoxProvider));
}

void NotificationPreferencesNotifier::setMasterEnabled(bool value) {
  ref().read(notificationPrefsBoxProvider)->put(storage::BoxKey(kMasterEnabledKey), storage::Value(value));
  // A copy is changed and published whole; the state that listeners already hold is not edited in
  // place.
  NotificationPreferences next = state();
  next.masterEnabled = value;
  setState(std::move(next));
  // The answer changes nothing here: the stored switch stands.
  if (value) ref().read(notificationServiceProvider)->requestPermission();
  replan();
}

void NotificationPreferencesNotifier::setEnabled(NotificationChannel channel, bool value) {
  ref().read(notificationPrefsBoxProvider)->put(storage::BoxKey(infoOf(channel).enabledKey), storage::Value(value));
  setState(state().withEnabled(channel, value));
  replan();
}

void NotificationPreferencesNotifier::setChannelTime(NotificationChannel channel, TimeOfDay time) {
  const std::shared_ptr<storage::Box> box = ref().read(notificationPrefsBoxProvider);
  box->put(storage::BoxKey(infoOf(channel).hourKey), storage::Value(time.hour));
  box->put(storage::BoxKey(infoOf(channel).minuteKey), storage::Value(time.minute));
  setState(state().withTime(channel, time));
  // Taken again after the publish above, so the copy carries the new time. A copy made before it
  // would put the old time back when it is published.
  NotificationPreferences customised = state();
  customised.customisedTimes.insert(channel);
  setState(std::move(customised));
  replan();
}

// Calls made while a refresh is running are folded into one further run, so several quick changes
// of the settings do not plan the series once each.
void NotificationPreferencesNotifier::replan() { ref().read(notificationSchedulerProvider)->refresh(); }

const providers::NotifierProvider<NotificationPreferencesNotifier> notificationPreferencesProvider(
    "notificationPreferencesProvider");

// Only the preferences are watched. The clock and the zone are read, so the plan stands for the
// instant at which it was last built.
const providers::Provider<DeliveryPlan> deliveryPlanProvider("deliveryPlanProvider", [](Ref& ref) {
  const NotificationPreferences& prefs = ref.watch(notificationPreferencesProvider);
  const auto log = ref.read(notificationLogProvider);
  TimeZone local;
  try {
    local = ref.read(notificationZoneProvider)();
  } catch (const std::exception& e) {
    log(std::string("deliveryPlan: could not place the horoscope push: ") + e.what());
    // Without a zone the horoscope cannot be placed, so the plan is built from a copy with that
    // channel off. The stored switch is untouched, and the other channels still get their plan.
    NotificationPreferences noPush = prefs.withEnabled(NotificationChannel::horoscope, false);
    return buildDeliveryPlan(noPush, ref.read(kundali::clockProvider)->now(), local);
  }
  return buildDeliveryPlan(prefs, ref.read(kundali::clockProvider)->now(), local, [log](const std::string& error) {
    log("deliveryPlan: could not place the horoscope push: " + error);
  });
});

// --- content

namespace {

// The engines the default content asks, kept alive with the content.
struct ContentEngines {
  // The order of the members matters: the panchang engine is built on a reference to this
  // ephemeris, and members are destroyed in reverse order, so the ephemeris outlives it.
  std::shared_ptr<ephemeris::Ephemeris> ephemeris;
  std::unique_ptr<panchang::MuhurtaPanchangEngine> panchang;
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

// How long a failed verse fetch keeps the next one waiting.
const Duration kVerseFetchPause = Duration::minutes(30);

// Gives the same key form the scheduler looks entries up by; a different form would make each
// lookup miss.
std::string entryKey(const DateTime& date) {
  const LocalFields f = date.fields();
  return dateKey(f);
}

}  // namespace

// The fetch state is shared by the copies of the content function, so they see the same running
// flag and pause. The container is held as a plain pointer and must outlive the content.
void addHomeVerses(NotificationContent& content, providers::ProviderContainer& container) {
  struct Fetch {
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    bool running = false;
    // A fetch that failed (or brought nothing new) is not asked again
    // before this instant: every re-plan would otherwise ask an offline
    // backend once more.
    std::optional<DateTime> quietUntil;
  };
  auto fetch = std::make_shared<Fetch>();
  providers::ProviderContainer* c = &container;
  // The cached verses answer at once; the missing ones are fetched behind
  // them and the series is planned again only when the fetch brought some,
  // so a failing backend never plans in a loop.
  content.versesForDays = [fetch, c](int count, const LocalFields& start) {
    const DateTime day0(start.year, start.month, start.day);
    std::map<std::string, VerseOfDay> verses;
    for (auto& [key, verse] : home::cachedGitaVersesForDays(*c, count, day0)) {
      verses.emplace(key, VerseOfDay{verse.chapter, verse.verse, std::move(verse.translation)});
    }
    const std::shared_ptr<const Clock> clock = c->read(kundali::clockProvider);
    const bool quiet = fetch->quietUntil && clock->now().isBefore(*fetch->quietUntil);
    // Starts at most one fetch at a time, and only when the cache falls short. With count 7 and 5
    // verses cached, a fetch starts and remembers 5: an answer of 5 begins the pause, an answer of
    // 6 plans the series again.
    if (static_cast<int>(verses.size()) < count && !fetch->running && !quiet) {
      fetch->running = true;
      const std::size_t had = verses.size();
      repos::whenSettled<std::map<std::string, home::GitaVerse>>(
          home::gitaVersesForDays(*c, count, day0), fetch->context.get(),
          [fetch, c, clock, had](std::exception_ptr, std::optional<std::map<std::string, home::GitaVerse>> got) {
            // Cleared on failure too, otherwise no later call could ever start a fetch.
            fetch->running = false;
            if (got && got->size() > had) {
              fetch->quietUntil.reset();
              c->read(notificationSchedulerProvider)->refresh();
            } else {
              // After a failure at 10:00, calls before 10:30 answer from the cache alone; at 10:30
              // the instant is no longer before the limit and a fetch may start again.
              fetch->quietUntil = clock->now().add(kVerseFetchPause);
            }
          });
    }
    return verses;
  };
  content.calendarVerseFor = [](const LocalFields& date) {
    return home::gitaVerseForDate(DateTime(date.year, date.month, date.day));
  };
}

const providers::Provider<NotificationContent> notificationContentProvider(
    "notificationContentProvider", [](Ref& ref) {
      // Captured by the scanning functions below, so the engines live as long as any copy of those
      // functions, even one handed to a worker.
      auto engines = std::make_shared<ContentEngines>();
      engines->ephemeris = ref.read(kundali::ephemerisProvider);
      engines->panchang = std::make_unique<panchang::MuhurtaPanchangEngine>(*engines->ephemeris);
      NotificationContent content;
      content.auspiciousDays = [engines](panchang::LunarConvention convention, int count, const DateTime& from,
                                         std::function<void(std::map<std::string, SeriesEntry>, std::exception_ptr)>
                                             done) {
        const muhurta::AuspiciousDayForecast forecast(*engines->panchang);
        QObject* context = engines->context.get();
        forecast.scan(
            convention, count, from,
            [engines, context](muhurta::Resume resume) {
              // Each continuation waits for a later turn of the event loop, so a long scan lets
              // the window handle its events in between. The captured engines stay alive until the
              // continuation has run.
              QTimer::singleShot(0, context, [engines, resume = std::move(resume)] { resume(); });
            },
            [done](std::vector<muhurta::AuspiciousDayOccurrence> occurrences, std::exception_ptr error) {
              std::map<std::string, SeriesEntry> entries;
              for (const auto& occurrence : occurrences) {
                // A date whose days yield no notification gets no entry, and the series then has
                // nothing to say for it.
                if (const auto n = muhurta::AuspiciousDayNotification::forDays(occurrence.days)) {
                  entries[entryKey(occurrence.date)] = SeriesEntry{n->title, n->body};
                }
              }
              done(std::move(entries), error);
            });
      };
      // The day's texts follow its calendar date alone, wherever the user is.
      content.dailyNudgeFor = [](const LocalFields& date) -> std::optional<std::string> {
        return std::string(daily_rotation::dailyNudgeFor(DateTime::utc(date.year, date.month, date.day)));
      };
      content.relationshipAdviceFor = [](const LocalFields& date) -> std::optional<std::string> {
        return std::string(daily_rotation::relationshipAdviceFor(DateTime::utc(date.year, date.month, date.day)));
      };
      addHomeVerses(content, ref.container());
      content.chartEvents = [engines](const ChartInputs& inputs, int days, const DateTime& start) {
        // The scanner is made for each call and only borrows the ephemeris, which the captured
        // engines keep alive during the scan.
        const chart_events::ChartEventScanner scanner(*engines->ephemeris);
        return scanner.scan(days, inputs.birthDate, start, inputs.ascendantSign, inputs.nakshatraLord,
                            inputs.nakshatraProgress, inputs.moonSign, inputs.siderealMode);
      };
      return content;
    });

const providers::Provider<NotificationDeepLinks> notificationDeepLinksProvider(
    "notificationDeepLinksProvider", [](Ref&) { return NotificationDeepLinks{}; });

}  // namespace tarvano::notifications
