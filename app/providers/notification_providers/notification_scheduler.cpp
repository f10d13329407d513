/*
 * Plans the local notifications again from the present settings, keeps the push registration in
 * step, and can post one channel's notification at once. A refresh is a queue of small steps run
 * one per event loop turn, plus a muhurta scan that may end later; a counter of outstanding parts
 * decides when the refresh is over. Requests made in the meantime are merged into one further run,
 * and their callbacks wait for it. The two series that need a scan keep a signature in the
 * preferences box, so an unchanged series is not computed again.
 */
#include "providers/notification_providers/notification_scheduler.h"

#include "repos/background_work.h"

#include <QTimer>

#include <deque>

#include "core/network/backend_client.h"
#include "core/startup/push_messaging.h"
#include "features/chart_events/chart_event_notification.h"
#include "features/panchang/panchang_providers.h"
#include "models/kundali_detail_model.h"
#include "models/planets.h"
#include "models/user_kundali.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/notification_providers/lifecycle_triggers.h"
#include "providers/notification_providers/notification_providers.h"
#include "core/state/provider_container.h"
#include "features/home/horoscope_repository.h"
#include "services/push_service.h"
#include "text/unicode.h"
#include "storage/box.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;

// A value of another type counts as missing, so a signature that cannot be read leads to a fresh
// plan, not to an error.
std::optional<std::string> storedText(const storage::Box& box, std::string_view key) {
  const storage::Value value = box.get(storage::BoxKey(key));
  if (!value.is<std::string>()) return std::nullopt;
  return value.as<std::string>();
}

// Gives a sign from 1 to 12 or none: a null planet, a missing number, 0 and 13 all give none. The
// range is checked before the cast, so the narrowing to int cannot lose anything.
std::optional<int> signNumber(const models::PlanetsPtr& planet) {
  if (!planet || !planet->zodiacNumber) return std::nullopt;
  const std::int64_t n = *planet->zodiacNumber;
  if (n < 1 || n > 12) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

NotificationScheduler::NotificationScheduler(providers::ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

// The callback is queued even while a run is going on. Three calls during one run cause a single
// further run, and their three callbacks are called after that one, when the latest settings have
// been planned.
void NotificationScheduler::refresh(std::function<void()> done) {
  if (done) waiting_.push_back(std::move(done));
  if (running_) {
    again_ = true;
    return;
  }
  runRefresh();
}

void NotificationScheduler::runRefresh() {
  if (!container_) return;
  running_ = true;
  // Cleared at the start, so only requests that arrive during this run call for another.
  again_ = false;
  // One for the slices: the refresh cannot end before the last has run.
  outstanding_ = 1;
  auto slices = std::make_shared<std::deque<std::function<void()>>>();
  try {
    // A copy, because the steps run in later turns: all of them plan with the same settings even
    // if the user changes one in between.
    const NotificationPreferences prefs = container_->read(notificationPreferencesProvider);
    // Comes before the test of the master switch, so the registration is brought up to date even
    // when the local notifications are about to be cancelled.
    syncPush();
    NotificationService& service = *container_->read(notificationServiceProvider);
    if (!prefs.masterEnabled) {
      // The queue stays empty in this case, so the refresh ends inside this call and the callbacks
      // may run before refresh() returns.
      service.cancelAll();
    } else {
      // The horoscope arrives by push, never as a local series.
      service.cancel(C::horoscope);
      const int days = refreshSeriesDays(prefs);
      // Each series in a turn of its own: planning them all at once held
      // the window's thread for a few hundred milliseconds.
      slices->push_back([this, prefs, days] { scheduleNudge(prefs, days); });
      slices->push_back([this, prefs, days] { scheduleRelationship(prefs, days); });
      slices->push_back([this, prefs, days] { scheduleVerse(prefs, days); });
      slices->push_back([this, prefs, days] { scheduleChartEvents(prefs, days); });
      slices->push_back([this, prefs, days] { scheduleMuhurta(prefs, days); });
      slices->push_back([this] {
        try {
          auto triggers = std::dynamic_pointer_cast<LocalLifecycleTriggers>(
              container_->read(engagement::lifecycleTriggersProvider));
          // The cast gives null while another implementation of the hook is in place; there are
          // then no stored reminders to bring back.
          if (triggers) triggers->reapply();
        } catch (const std::exception& e) {
          logFailure("lifecycle", e.what());
        }
      });
    }
  } catch (const std::exception& e) {
    logFailure("notifications", e.what());
    // After a failed set-up none of the queued steps run, but the empty queue still goes through
    // runSlices(), so the refresh ends and its callbacks are called.
    slices->clear();
  }
  runSlices(std::move(slices));
}

// Runs the first step in the next event loop turn and then calls itself for the rest. The queue is
// shared between the turns, and when it is empty the steps give back their one part of the
// outstanding count.
void NotificationScheduler::runSlices(std::shared_ptr<std::deque<std::function<void()>>> slices) {
  if (slices->empty()) {
    finishOne();
    return;
  }
  // Owned by this scheduler: a scheduler gone (the app closing) runs no
  // more of them.
  QTimer::singleShot(0, this, [this, slices] {
    if (!container_) return;
    const std::function<void()> slice = std::move(slices->front());
    // Taken off before it runs, so a step that throws is not tried again and the next one still
    // gets its turn.
    slices->pop_front();
    try {
      slice();
    } catch (const std::exception& e) {
      logFailure("notifications", e.what());
    }
    runSlices(slices);
  });
}

// Called once for the queue of steps and once for a muhurta scan that was started, in whichever
// order they end. With both under way the count goes from 2 to 1, which returns here, and then to
// 0, which ends the run.
void NotificationScheduler::finishOne() {
  if (--outstanding_ > 0) return;
  running_ = false;
  // The run just ended may have used old settings, so neither the signal nor the callbacks are
  // released before the repeated run is over.
  if (again_) {
    runRefresh();
    return;
  }
  // Moved out before anything is told: a callback may call refresh() again, which would otherwise
  // add to the list being walked. The running flag is already down, so such a call starts a new
  // run.
  std::vector<std::function<void()>> waiting = std::move(waiting_);
  waiting_.clear();
  emit refreshed();
  for (auto& done : waiting) done();
}

void NotificationScheduler::logFailure(const std::string& payloadName, const std::string& error) const {
  if (!container_) return;
  container_->read(notificationLogProvider)("NotificationScheduler: failed to schedule " + payloadName + ": " + error);
}

TimeOfDay NotificationScheduler::deliveryTime(NotificationChannel channel) const {
  const NotificationPreferences& prefs = container_->read(notificationPreferencesProvider);
  return container_->read(deliveryPlanProvider).timeFor(channel, prefs.timeFor(channel));
}

void NotificationScheduler::scheduleNudge(const NotificationPreferences& prefs, int days) {
  NotificationService& service = *container_->read(notificationServiceProvider);
  const NotificationContent& content = container_->read(notificationContentProvider);
  try {
    // A channel that is off or has no source is cancelled, not skipped, so that days planned
    // earlier do not stay pending.
    if (!prefs.isActive(C::dailyNudge) || !content.dailyNudgeFor) return service.cancel(C::dailyNudge);
    const TimeOfDay at = deliveryTime(C::dailyNudge);
    service.scheduleSeries(
        C::dailyNudge, days,
        [&](const LocalFields& date) -> std::optional<SeriesEntry> {
          const std::optional<std::string> text = content.dailyNudgeFor(date);
          if (!text) return std::nullopt;
          return SeriesEntry{std::string(infoOf(C::dailyNudge).title), *text};
        },
        at.hour, at.minute);
  } catch (const std::exception& e) {
    logFailure(payloadNameOf(C::dailyNudge), e.what());
  }
}

void NotificationScheduler::scheduleRelationship(const NotificationPreferences& prefs, int days) {
  NotificationService& service = *container_->read(notificationServiceProvider);
  const NotificationContent& content = container_->read(notificationContentProvider);
  try {
    if (!prefs.isActive(C::relationship) || !content.relationshipAdviceFor) return service.cancel(C::relationship);
    const TimeOfDay at = deliveryTime(C::relationship);
    service.scheduleSeries(
        C::relationship, days,
        [&](const LocalFields& date) -> std::optional<SeriesEntry> {
          const std::optional<std::string> text = content.relationshipAdviceFor(date);
          if (!text) return std::nullopt;
          return SeriesEntry{std::string(infoOf(C::relationship).title), *text};
        },
        at.hour, at.minute);
  } catch (const std::exception& e) {
    logFailure(payloadNameOf(C::relationship), e.what());
  }
}

void NotificationScheduler::scheduleVerse(const NotificationPreferences& prefs, int days) {
  NotificationService& service = *container_->read(notificationServiceProvider);
  const NotificationContent& content = container_->read(notificationContentProvider);
  try {
    if (!prefs.isActive(C::geeta) || !content.calendarVerseFor) return service.cancel(C::geeta);
    const TimeOfDay at = deliveryTime(C::geeta);
    const TimeZone zone = container_->read(notificationZoneProvider)();
    // Planned for one day only, to learn the date the series starts on; the verses are then asked
    // from that date, not simply from today.
    const std::vector<SeriesDay> planned =
        seriesDays(container_->read(kundali::clockProvider)->now(), at, 1, zone);
    std::map<std::string, VerseOfDay> verses;
    // Asked once for the whole series and not per date, since one call may start a fetch from the
    // backend.
    if (content.versesForDays && !planned.empty()) verses = content.versesForDays(days, planned.front().date);
    service.scheduleSeries(
        C::geeta, days,
        [&](const LocalFields& date) -> std::optional<SeriesEntry> {
          const auto it = verses.find(dateKey(date));
          // A date without a verse text still gets an entry, made from the calendar's chapter and
          // verse alone.
          return verseNotification(it == verses.end() ? std::nullopt : std::optional<VerseOfDay>(it->second),
                                   content.calendarVerseFor(date));
        },
        at.hour, at.minute);
  } catch (const std::exception& e) {
    logFailure(payloadNameOf(C::geeta), e.what());
  }
}

// Decides in its own step whether a scan is needed and leaves the posting to the scan's callback.
// The signature in the box is written only after a series was accepted, so an entry there vouches
// for a finished plan.
void NotificationScheduler::scheduleMuhurta(const NotificationPreferences& prefs, int days) {
  const std::shared_ptr<NotificationService> service = container_->read(notificationServiceProvider);
  const std::shared_ptr<storage::Box> box = container_->read(notificationPrefsBoxProvider);
  const storage::BoxKey key(kMuhurtaSignatureKey);
  try {
    const NotificationContent& content = container_->read(notificationContentProvider);
    if (!prefs.isActive(C::muhurta) || !content.auspiciousDays) {
      service->cancel(C::muhurta);
      box->deleteKey(key);
      return;
    }
    const int count = std::min(days, kMuhurtaSeriesCap);
    const panchang::LunarConvention convention = container_->read(panchang::panchangPreferencesProvider).convention;
    const TimeOfDay at = deliveryTime(C::muhurta);
    const TimeZone zone = container_->read(notificationZoneProvider)();
    const DateTime now = container_->read(kundali::clockProvider)->now();
    const LocalFields first = seriesDays(now, at, 1, zone).front().date;
    // Covers all that shapes the series: first date, delivery time, lunar convention and number of
    // days. A change in one of them gives another signature and so a new scan.
    const std::string signature = muhurtaSignature(first, at, panchang::name(convention), count);
    // The stored text alone is not enough: the service is also asked whether the series is still
    // pending, since the signature can outlive the notifications it describes.
    if (isSeriesCurrent(storedText(*box, kMuhurtaSignatureKey), signature,
                        [&] { return service->hasPendingSeries(C::muhurta); })) {
      return;
    }
    // Counted before the scan starts, because its callback gives the part back through finishOne()
    // and could do so before the steps have ended.
    ++outstanding_;
    // The scan can end after the scheduler is gone; the guarded pointer turns null then and the
    // callback does nothing.
    QPointer<NotificationScheduler> self(this);
    // Midnight of the first delivery date in the delivery zone, so the scan covers whole local
    // days.
    const DateTime from = zone.instantFromLocal(first.year, first.month, first.day);
    content.auspiciousDays(
        convention, count, from,
        [self, service, box, count, at, signature](std::map<std::string, SeriesEntry> entries,
                                                   std::exception_ptr error) {
          if (!self) return;
          const storage::BoxKey key(kMuhurtaSignatureKey);
          try {
            // Sends a failed scan down the same path as a failed posting: the signature is
            // dropped, the error logged and the refresh still brought to its end.
            if (error) std::rethrow_exception(error);
            const SeriesResult result = service->scheduleSeries(
                C::muhurta, count,
                [&](const LocalFields& date) -> std::optional<SeriesEntry> {
                  const auto it = entries.find(dateKey(date));
                  if (it == entries.end()) return std::nullopt;
                  return it->second;
                },
                at.hour, at.minute);
            // A refused request leaves no signature, so the next refresh
            // posts the series again.
            if (result.refused) {
              box->deleteKey(key);
            } else {
              box->put(key, storage::Value(withPostedCount(signature, result.posted)));
            }
          } catch (...) {
            try {
              // A failing delete is swallowed here, because an exception leaving this handler
              // would skip finishOne() below and the refresh would never end.
              box->deleteKey(key);
            } catch (...) {
            }
            self->logFailure(payloadNameOf(C::muhurta), repos::describeError(std::current_exception()));
          }
          // Reached after success, refusal and failure alike; it gives back the part counted
          // before the scan.
          self->finishOne();
        });
  } catch (const std::exception& e) {
    try {
      box->deleteKey(key);
    } catch (...) {
    }
    logFailure(payloadNameOf(C::muhurta), e.what());
  }
}

// Both the ascendant and the moon sign are required; without either there are no inputs and the
// chart series is withdrawn. Birth date and nakshatra details are filled in only where the chart
// has them.
std::optional<ChartInputs> NotificationScheduler::chartInputs() const {
  const std::optional<int> ascendant = signNumber(container_->read(user_kundali::userAscendantPlanetProvider));
  const models::PlanetsPtr moon = container_->read(user_kundali::userMoonPlanetProvider);
  const std::optional<int> moonSign = signNumber(moon);
  if (!ascendant || !moonSign) return std::nullopt;
  ChartInputs inputs;
  inputs.ascendantSign = *ascendant;
  inputs.moonSign = *moonSign;
  inputs.siderealMode = container_->read(kundali::ayanmassModeProvider).siderealMode();
  const auto& own = container_->read(user_kundali::userKundaliProvider);
  if (const models::UserKundaliPtr* user = own.valueOrNull(); user && *user && (*user)->kundaliDetailModel) {
    const std::optional<std::string>& dob = (*user)->kundaliDetailModel->dob;
    // The text "---" stands for an unknown date and is treated like an empty one.
    if (dob && !dob->empty() && *dob != "---") inputs.birthDate = *dob;
  }
  if (moon) {
    inputs.nakshatraLord = moon->nakshtraLord;
    inputs.nakshatraProgress = moon->percentageTravelledInNakshatra;
  }
  return inputs;
}

// Unlike the muhurta series, the scan and the posting both happen within this one step, so nothing
// is added to the outstanding count.
void NotificationScheduler::scheduleChartEvents(const NotificationPreferences& prefs, int days) {
  NotificationService& service = *container_->read(notificationServiceProvider);
  const std::shared_ptr<storage::Box> box = container_->read(notificationPrefsBoxProvider);
  const storage::BoxKey key(kChartEventSignatureKey);
  try {
    const NotificationContent& content = container_->read(notificationContentProvider);
    const std::optional<ChartInputs> inputs = chartInputs();
    if (!prefs.isActive(C::chartEvent) || !content.chartEvents || !inputs) {
      service.cancel(C::chartEvent);
      box->deleteKey(key);
      return;
    }
    const int count = std::min(days, kChartEventSeriesCap);
    const TimeOfDay at = deliveryTime(C::chartEvent);
    const TimeZone zone = container_->read(notificationZoneProvider)();
    const DateTime now = container_->read(kundali::clockProvider)->now();
    const LocalFields first = seriesDays(now, at, 1, zone).front().date;
    // The chart's own signature is part of it, so an edited chart is scanned again even when date,
    // time and count are the same.
    const std::string signature = chartEventSignature(first, at, inputs->signature(), count);
    if (isSeriesCurrent(storedText(*box, kChartEventSignatureKey), signature,
                        [&] { return service.hasPendingSeries(C::chartEvent); })) {
      return;
    }
    std::map<std::string, std::vector<chart_events::ChartEvent>> byDate;
    for (chart_events::ChartEvent& event :
         content.chartEvents(*inputs, count, zone.instantFromLocal(first.year, first.month, first.day))) {
      // Grouped by the local date of the event, not its UTC date. In a zone of UTC+5:30 an event
      // at 20:00 UTC falls at 01:30 of the next day and is told on that day.
      byDate[dateKey(zone.localFields(event.time))].push_back(std::move(event));
    }
    const SeriesResult result = service.scheduleSeries(
        C::chartEvent, count,
        [&](const LocalFields& date) -> std::optional<SeriesEntry> {
          const auto it = byDate.find(dateKey(date));
          if (it == byDate.end()) return std::nullopt;
          // The events of one date are merged into a single notification; a date without events,
          // or whose events give no text, has no entry.
          const auto notification = chart_events::ChartEventNotification::forEvents(it->second);
          if (!notification) return std::nullopt;
          return SeriesEntry{notification->title, notification->body};
        },
        at.hour, at.minute);
    if (result.refused) {
      box->deleteKey(key);
    } else {
      // The number of days actually posted is stored with the signature; a refused series leaves
      // none, so the next refresh tries again.
      box->put(key, storage::Value(withPostedCount(signature, result.posted)));
    }
  } catch (const std::exception& e) {
    try {
      box->deleteKey(key);
    } catch (...) {
    }
    logFailure(payloadNameOf(C::chartEvent), e.what());
  }
}

namespace {

PushRegistrationInputs pushInputs(providers::ProviderContainer& container) {
  PushRegistrationInputs inputs;
  inputs.deviceToken = container.read(pushMessagingProvider)->deviceToken();
  // Without a device token nothing else is asked (no sign-in state is
  // built for nothing).
  if (!inputs.deviceToken) return inputs;
  inputs.accessToken = container.notifier(accounts::authProvider).getToken();
  inputs.moonSign = signNumber(container.read(user_kundali::userMoonPlanetProvider));
  inputs.horoscopeOptIn = container.read(notificationPreferencesProvider).isActive(C::horoscope);
  return inputs;
}

}  // namespace

// A failure is logged and goes no further, so a problem with the push registration does not stop
// the local series from being planned.
void NotificationScheduler::syncPush() {
  try {
    const auto log = container_->read(notificationLogProvider);
    PushService::syncRegistration(pushInputs(*container_), network::BackendClient::instance(),
                                  [log](const std::string& line) { log("[push] " + line); });
  } catch (const std::exception& e) {
    container_->read(notificationLogProvider)(std::string("[push] PushService.syncRegistration failed: ") + e.what());
  }
}

void NotificationScheduler::registerPushAfterLogin() {
  if (!container_) return;
  const auto log = container_->read(notificationLogProvider);
  PushService::registerAfterLogin(pushInputs(*container_), network::BackendClient::instance(),
                                  [log](const std::string& line) { log("[push] " + line); });
}

// Posts today's text of one channel without asking whether the channel is switched on. Some
// channels must first fetch or scan, so the callback may come after this method has returned.
void NotificationScheduler::showNow(NotificationChannel channel, FireDone done) {
  const std::shared_ptr<NotificationService> service = container_->read(notificationServiceProvider);
  // Each branch ends in this one function. It holds copies, not references, because the slower
  // branches call it after this method has returned.
  const auto post = [service, channel, done](const std::string& title, const std::string& body) {
    NotificationFireResult result;
    try {
      result = service->showNow(body, channel, title);
    } catch (...) {
      if (done) done({}, std::current_exception());
      return;
    }
    // Outside the try block, so an exception thrown by the callback is not mistaken for a failed
    // posting and reported to it a second time.
    if (done) done(result, nullptr);
  };
  const NotificationContent& content = container_->read(notificationContentProvider);
  const TimeZone zone = container_->read(notificationZoneProvider)();
  const DateTime now = container_->read(kundali::clockProvider)->now();
  LocalFields today = zone.localFields(now);
  // Only the date is wanted: today serves as the key of the day's entry and as the start of the
  // one-day scans.
  today.hour = today.minute = today.second = today.millisecond = today.microsecond = 0;
  const std::string title(infoOf(channel).title);
  switch (channel) {
    case C::dailyNudge:
      return post(title, content.dailyNudgeFor ? content.dailyNudgeFor(today).value_or("") : "");
    case C::relationship:
      return post(title, content.relationshipAdviceFor ? content.relationshipAdviceFor(today).value_or("") : "");
    case C::horoscope: {
      const models::PlanetsPtr moon = container_->read(user_kundali::userMoonPlanetProvider);
      const std::optional<int> sign = signNumber(moon);
      if (!sign) {
        // Without a moon sign there is no horoscope to ask for, so a general text is posted and no
        // request is made.
        return post("Daily Horoscope", "Your stars have something to say today — tap to read your horoscope.");
      }
      const std::string name = moon->zodiacSign ? text::collapseWhitespace(*moon->zodiacSign) : std::string();
      const std::string heading = name.empty() ? std::string("Daily Horoscope") : name + " • Daily Horoscope";
      static constexpr std::string_view kReady = "Today's horoscope is ready — tap to read it.";
      // A request can fail by throwing here or later through its error; both ways lead to the same
      // ready line, so a notification is posted in either case.
      try {
        repos::whenSettled<std::string>(
            container_->read(home::horoscopeRepositoryProvider)->getTodaysHoroscope(std::to_string(*sign)), this,
            [post, heading](std::exception_ptr error, std::optional<std::string> text) {
              post(heading, error || !text ? std::string(kReady) : clampNotificationBody(*text, kReady));
            });
      } catch (...) {
        post(heading, std::string(kReady));
      }
      return;
    }
    case C::geeta: {
      std::optional<VerseOfDay> verse;
      try {
        if (content.versesForDays) {
          const auto verses = content.versesForDays(1, today);
          if (const auto it = verses.find(dateKey(today)); it != verses.end()) verse = it->second;
        }
      } catch (...) {
        // Any failure counts as no verse.
      }
      const SeriesEntry entry =
          verseNotification(verse, content.calendarVerseFor ? content.calendarVerseFor(today) : std::pair{2, 47});
      return post(entry.title, entry.body);
    }
    case C::muhurta: {
      static constexpr std::string_view kOrdinary = "No special muhurta today — an ordinary day by the panchang.";
      if (!content.auspiciousDays) return post(title, std::string(kOrdinary));
      const panchang::LunarConvention convention = container_->read(panchang::panchangPreferencesProvider).convention;
      const std::string key = dateKey(today);
      content.auspiciousDays(convention, 1, zone.instantFromLocal(today.year, today.month, today.day),
                             [post, title, key](std::map<std::string, SeriesEntry> entries, std::exception_ptr) {
                               const auto it = entries.find(key);
                               if (it == entries.end()) return post(title, std::string(kOrdinary));
                               post(it->second.title, it->second.body);
                             });
      return;
    }
    case C::chartEvent: {
      const std::optional<ChartInputs> inputs = chartInputs();
      if (!inputs || !content.chartEvents) return post(title, "Save your birth chart to get told when it moves.");
      // Ninety days of the sky take longer than a turn of the window: the
      // scan runs on a worker and the post follows here.
      using Events = std::vector<chart_events::ChartEvent>;
      repos::whenSettled<Events>(
          repos::runInBackground<Events>([scan = content.chartEvents, inputs = *inputs, now] { return scan(inputs, 90, now); }),
          this, [post, done, title, zone](std::exception_ptr error, std::optional<Events> found) {
            if (error || !found) {
              // An empty answer without an error is given one, so the callback can tell it from a
              // posted notification.
              if (done) done({}, error ? error : std::make_exception_ptr(std::runtime_error("the chart scan gave nothing")));
              return;
            }
            Events& events = *found;
            if (events.empty()) return post(title, "Nothing moves in your chart for the next three months.");
            // Sorted so that the first element is the earliest; the stable sort keeps the scan's
            // order for events at the same instant.
            std::stable_sort(events.begin(), events.end(),
                             [](const auto& a, const auto& b) { return a.time.isBefore(b.time); });
            const std::string firstDay = dateKey(zone.localFields(events.front().time));
            Events earliest;
            for (auto& e : events) {
              // Only the earliest date with events is told. With events on the 3rd, again on the
              // 3rd and on the 7th, the notification speaks of the first two.
              if (dateKey(zone.localFields(e.time)) == firstDay) earliest.push_back(e);
            }
            if (const auto n = chart_events::ChartEventNotification::forEvents(earliest)) return post(n->title, n->body);
            post(title, "");
          });
      return;
    }
    case C::lifecycle: {
      // Shows the texts of one fixed trigger as they are; no reminder is armed and no fire time is
      // stored.
      const auto& info = engagement::infoOf(engagement::LifecycleTrigger::chartUnexplored);
      return post(std::string(info.title), std::string(info.body));
    }
  }
}

const providers::Provider<std::shared_ptr<NotificationScheduler>> notificationSchedulerProvider(
    "notificationSchedulerProvider",
    [](providers::Ref& ref) { return std::make_shared<NotificationScheduler>(ref.container()); });

}  // namespace tarvano::notifications
