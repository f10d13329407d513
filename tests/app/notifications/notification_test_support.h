#pragma once

// A container with the notification machinery over in-memory boxes, a
// fixed clock in a chosen zone, a recording presenter and content of the
// test's own.

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/notifications/notification_schedule.h"
#include "models/planets.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/notification_providers/lifecycle_triggers.h"
#include "providers/notification_providers/notification_providers.h"
#include "providers/notification_providers/notification_scheduler.h"
#include "core/state/provider_container.h"
#include "services/desktop_notifications.h"
#include "services/notification_service.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::notifications::test {

// Records what would be shown; no bus.
class RecordingPresenter : public NotificationPresenter {
 public:
  bool isAvailable() override { return available; }
  void show(int id, const QString& title, const QString& body, const QString& payload) override {
    // Throws before anything is recorded, so shown holds just the posts that went through.
    if (!available) throw std::runtime_error("nobody shows notifications");
    shown.push_back({id, title.toStdString(), body.toStdString(), payload.toStdString()});
  }
  void close(int id) override { closed.push_back(id); }
  void closeAll() override { closedAll = true; }
  void tap(const QString& payload) { emit tapped(payload); }

  struct Shown {
    int id;
    std::string title, body, payload;
  };
  bool available = true;
  std::vector<Shown> shown;
  std::vector<int> closed;
  bool closedAll = false;
};

// Replaces the provider with one of the same name that returns a copy of the value. Pinning a
// shared_ptr therefore shares the object with the test, which is how the harness and the service
// see the same boxes.
template <class P, class V>
void pin(providers::ProviderContainer& c, const P& provider, V value) {
  c.overrideWith(provider, P(provider.name(), [value](providers::Ref&) { return value; }));
}

class NotificationHarness {
 public:
  explicit NotificationHarness(const char* zoneName = "Asia/Kolkata", LocalFields now = {2026, 3, 2, 6, 0})
      : zone(TimeZone::find(zoneName)),
        clock(std::make_shared<FixedClock>(zone.instantFromLocal(now.year, now.month, now.day, now.hour, now.minute))),
        prefsBox(storage::makeMemoryBox("notification_prefs")),
        pendingBox(storage::makeMemoryBox("local_notifications")),
        presenter(std::make_shared<RecordingPresenter>()),
        container(std::make_unique<providers::ProviderContainer>()) {
    install(*container);
  }

  // The machinery of this harness in another container (a shell's); the
  // accessors below use it from then on.
  void install(providers::ProviderContainer& c) {
    // Not owned. The container given here has to live as long as the accessors are used, and it
    // must not outlive the harness, since content() captures this.
    target = &c;
    pin(c, kundali::clockProvider, std::shared_ptr<const Clock>(clock));
    const TimeZone z = zone;
    pin(c, notificationZoneProvider, std::function<TimeZone()>([z] { return z; }));
    pin(c, notificationPrefsBoxProvider, prefsBox);
    pin(c, localNotificationsBoxProvider, pendingBox);
    pin(c, notificationPresenterProvider, presenterInUse ? presenterInUse : std::shared_ptr<NotificationPresenter>(presenter));
    auto lines = log;
    pin(c, notificationLogProvider,
        std::function<void(const std::string&)>([lines](const std::string& line) { lines->push_back(line); }));
    c.overrideWith(notificationContentProvider, providers::Provider<NotificationContent>(
                                                    "notificationContentProvider",
                                                    [this](providers::Ref&) { return content(); }));
    useLocalLifecycleTriggers(c);
  }

  // Every source answers at once; the auspicious days fall on even days.
  NotificationContent content() {
    NotificationContent c;
    c.dailyNudgeFor = [](const LocalFields& d) { return std::optional<std::string>("nudge " + dateKey(d)); };
    c.relationshipAdviceFor = [](const LocalFields& d) { return std::optional<std::string>("love " + dateKey(d)); };
    // Only the start date gets a verse. For a later day the series falls back to calendarVerseFor:
    // 5 March gives chapter 3, verse 5.
    c.versesForDays = [](int, const LocalFields& start) {
      return std::map<std::string, VerseOfDay>{{dateKey(start), VerseOfDay{2, 47, "Act without attachment."}}};
    };
    c.calendarVerseFor = [](const LocalFields& d) { return std::pair<int, int>{3, d.day}; };
    c.auspiciousDays = [this](panchang::LunarConvention, int count, const DateTime& from,
                              std::function<void(std::map<std::string, SeriesEntry>, std::exception_ptr)> done) {
      ++auspiciousScans;
      std::map<std::string, SeriesEntry> entries;
      for (int i = 0; i < count; ++i) {
        // Steps by calendar day in the zone. From 2 March with a count of 14, i runs to 13, the
        // dates to 15 March, and the seven even ones get an entry; an odd date is left out and so
        // has no request.
        const LocalFields f = zone.localFields(zone.instantFromLocal(zone.localFields(from).year,
                                                                     zone.localFields(from).month,
                                                                     zone.localFields(from).day + i));
        if (f.day % 2 == 0) entries[dateKey(f)] = SeriesEntry{"Today: Ekadashi", "A fast day"};
      }
      done(std::move(entries), nullptr);
    };
    c.chartEvents = [this](const ChartInputs&, int, const DateTime& start) {
      // This may run on a worker thread, which is why the counter and the thread pointer are
      // atomic.
      ++chartScans;
      chartScanThread = QThread::currentThread();
      chart_events::ChartEvent event;
      event.time = start.add(Duration::days(3));
      event.kind = chart_events::ChartEventKind::ingress;
      event.title = "Saturn moves";
      event.body = "Into your 4th house";
      return std::vector<chart_events::ChartEvent>{event};
    };
    return c;
  }

  // The user's own chart: the ascendant in Aries, the Moon in Cancer.
  void giveChart() {
    // The values reach the chart-event signature, as in 1/4/1/-/Saturn/0.25, so changing one
    // breaks the tests that compare it. They are pinned in target, so a container installed later
    // needs its own call.
    models::PlanetsFields asc;
    asc.name = "Ascendant";
    asc.zodiacNumber = 1;
    models::PlanetsFields moon;
    moon.name = "Moon";
    moon.zodiacNumber = 4;
    moon.nakshtraLord = "Saturn";
    moon.percentageTravelledInNakshatra = "0.25";
    pin(*target, user_kundali::userAscendantPlanetProvider, models::Planets::create(asc));
    pin(*target, user_kundali::userMoonPlanetProvider, models::Planets::create(moon));
  }

  NotificationService& service() { return *target->read(notificationServiceProvider); }
  NotificationPreferencesNotifier& prefs() { return target->notifier(notificationPreferencesProvider); }
  NotificationScheduler& scheduler() { return *target->read(notificationSchedulerProvider); }

  void refresh() {
    // The callback refers to this local, which is valid because the function leaves only after the
    // callback has run; if it never did, the loop would not end.
    bool done = false;
    scheduler().refresh([&] { done = true; });
    while (!done) QCoreApplication::processEvents();
  }

  // Lets the re-plan a setter started run its turns to the end.
  void settle() {
    while (scheduler().isRefreshing()) QCoreApplication::processEvents();
  }

  // A channel without pending requests has no key here at all, so tests use count() for absence,
  // and at() throws instead of giving 0.
  std::map<NotificationChannel, int> seriesCounts() {
    std::map<NotificationChannel, int> counts;
    for (const auto& n : service().pendingRequests()) {
      for (const ChannelInfo& info : kChannels) {
        if (inSeriesRange(info.channel, n.id)) ++counts[info.channel];
      }
    }
    return counts;
  }

  std::set<int> pendingIds() {
    std::set<int> ids;
    for (const auto& n : service().pendingRequests()) ids.insert(n.id);
    return ids;
  }

  TimeZone zone;
  std::shared_ptr<FixedClock> clock;
  std::shared_ptr<storage::Box> prefsBox;
  std::shared_ptr<storage::Box> pendingBox;
  std::shared_ptr<RecordingPresenter> presenter;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  int auspiciousScans = 0;
  std::atomic<int> chartScans = 0;
  // Where the last chart scan ran.
  std::atomic<QThread*> chartScanThread = nullptr;
  // Set before install: the presenter the service shows through.
  std::shared_ptr<NotificationPresenter> presenterInUse;
  // Declared after what the content functions use, so it is destroyed before the boxes, the
  // counters and the clock.
  std::unique_ptr<providers::ProviderContainer> container;
  providers::ProviderContainer* target = nullptr;
};

}  // namespace tarvano::notifications::test
