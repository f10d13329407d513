/*
 * Keeps requests to show a notification in a box, keyed by id, and shows each one when its instant
 * has come. The scheduling methods write entries and then arm a single-shot timer; its timeout
 * runs deliverDue, which shows what is due, deletes it from the box and arms the timer again. The
 * box is the record that every listing, capacity check and wait is computed from, so nothing about
 * pending requests is cached in memory. put and remove only change the box: whoever calls them has
 * to arm the timer afterwards. The constructor does not arm it, so entries left from an earlier
 * run wait until a method that does is called.
 */
#include "services/notification_service.h"

#include "repos/background_work.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "services/desktop_notifications.h"
#include "storage/box.h"

namespace tarvano::notifications {
namespace {

// Absolute instants: the timer never sleeps longer than this, so a
// suspended machine or a changed clock is noticed soon after.
constexpr qint64 kLongestWaitMs = 60'000;

// The id is left out of the value because it is the box key. entryFrom looks for these same four
// names, so a renamed field must change in both places, and entries already stored under the old
// name would lose it.
storage::Value entryValue(const PendingNotification& n) {
  return storage::Value(storage::ValueMap{{storage::Value("when"), storage::Value(n.when.millisecondsSinceEpoch())},
                                          {storage::Value("title"), storage::Value(n.title)},
                                          {storage::Value("body"), storage::Value(n.body)},
                                          {storage::Value("payload"), storage::Value(n.payload)}});
}

// Reads one box entry back, or gives nothing when the key is no integer, the value is no map or
// there is no integer "when". A missing or mistyped text leaves that field empty instead of
// rejecting the entry.
std::optional<PendingNotification> entryFrom(const storage::BoxKey& key, const storage::Value& value) {
  if (!key.isInteger() || !value.is<storage::ValueMap>()) return std::nullopt;
  PendingNotification n;
  n.id = static_cast<int>(key.integer());
  // Tracks whether an instant was read, since a default `when` in the struct could not be told
  // from a stored one.
  bool hasWhen = false;
  for (const auto& [k, v] : value.as<storage::ValueMap>()) {
    if (!k.is<std::string>()) continue;
    const std::string& name = k.as<std::string>();
    if (name == "when" && v.is<std::int64_t>()) {
      n.when = DateTime::fromMillisecondsSinceEpoch(v.as<std::int64_t>(), true);
      hasWhen = true;
    } else if (v.is<std::string>()) {
      if (name == "title") n.title = v.as<std::string>();
      if (name == "body") n.body = v.as<std::string>();
      if (name == "payload") n.payload = v.as<std::string>();
    }
  }
  if (!hasWhen) return std::nullopt;
  return n;
}

}  // namespace

NotificationService::NotificationService(std::shared_ptr<storage::Box> pending,
                                         std::shared_ptr<NotificationPresenter> presenter,
                                         std::shared_ptr<const Clock> clock, ZoneSource zone, DevLog devLog,
                                         int capacity, QObject* parent)
    : QObject(parent),
      pending_(std::move(pending)),
      presenter_(std::move(presenter)),
      clock_(std::move(clock)),
      zone_(std::move(zone)),
      devLog_(std::move(devLog)),
      capacity_(capacity) {
  // Single shot, because each wait is computed anew by armTimer from what the box then holds.
  timer_.setSingleShot(true);
  // A coarse timer may be off by about 5%, up to 3 s on a 60 s wait. Waking early does no harm:
  // deliverDue finds nothing due and arms the timer for the rest.
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Qt does not support exceptions that leave a slot called by the event loop, so a box that
    // fails here ends in the log.
    try {
      deliverDue();
    } catch (const std::exception& e) {
      log(std::string("deliver FAILED: ") + e.what());
    }
  });
  // Without a presenter requests can still be scheduled and cancelled; only the attempt to show
  // one fails.
  if (presenter_) {
    connect(presenter_.get(), &NotificationPresenter::tapped, this, &NotificationService::deliverTap);
    connect(presenter_.get(), &NotificationPresenter::failed, this,
            [this](const QString& error) { log("notification server refused: " + error.toStdString()); });
  }
}

NotificationService::~NotificationService() = default;

// The check is needed because calling an empty std::function throws.
void NotificationService::log(const std::string& line) const {
  if (devLog_) devLog_(line);
}

// Returns copies in the order of the box's map, not by time, so callers may delete entries while
// they walk the result and must sort it themselves if order matters. Entries that entryFrom
// rejects are left out here, yet still count in the box's length.
std::vector<PendingNotification> NotificationService::pendingRequests() const {
  std::vector<PendingNotification> list;
  for (const auto& [key, value] : pending_->toMap()) {
    if (auto n = entryFrom(key, value)) list.push_back(std::move(*n));
  }
  return list;
}

// Writes one request. An id the box already holds is overwritten and needs no room: with 64 of 64
// entries taken, a known id passes and a new one throws.
void NotificationService::put(int id, const std::string& title, const std::string& body, const std::string& payload,
                              const DateTime& when) {
  const storage::BoxKey key(id);
  if (!pending_->containsKey(key) && static_cast<int>(pending_->length()) >= capacity_) {
    throw std::runtime_error("the pending list is full (" + std::to_string(capacity_) + ")");
  }
  pending_->put(key, entryValue({id, title, body, payload, when.toUtc()}));
}

// Closes each id on the desktop even when the box lacks it, because a notification already shown
// has left the box but may still be on the screen. The deletes are gathered into one write.
void NotificationService::remove(const std::vector<int>& ids) {
  std::vector<storage::BoxKey> keys;
  for (const int id : ids) {
    if (presenter_) presenter_->close(id);
    if (pending_->containsKey(storage::BoxKey(id))) keys.emplace_back(id);
  }
  if (!keys.empty()) pending_->deleteAll(keys);
}

// Plans the whole series in memory before the box is changed, so an exception from `entry` or the
// zone source leaves the stored requests as they were.
SeriesResult NotificationService::scheduleSeries(NotificationChannel channel, int count, const EntryFunction& entry,
                                                 int hour, int minute) {
  // The channel's pending requests are replaced: each is closed on the
  // desktop as a cancel would, and deleted unless the new series writes its
  // id again. The box syncs every write to the disk, so the series goes in
  // one write (two when days were dropped), not one per day.
  std::vector<int> gone{slotOf(channel)};
  // When listing fails, the new series is still planned. Old days it could not list stay in the
  // box unless the new series writes their id.
  try {
    for (const PendingNotification& n : pendingRequests()) {
      if (inSeriesRange(channel, n.id)) gone.push_back(n.id);
    }
  } catch (const std::exception& e) {
    log("cancel " + payloadNameOf(channel) + ": could not list pending: " + e.what());
  }
  // Ids in the box that are to be deleted unless the loop below takes them back. Being a set, it
  // holds no id twice, which keeps the count below right.
  std::set<int> stale;
  for (const int id : gone) {
    if (presenter_) presenter_->close(id);
    if (pending_->containsKey(storage::BoxKey(id))) stale.insert(id);
  }
  // What the list would hold with the stale ids gone: 40 entries, 30 of them stale, leave 10, so
  // 54 new days fit into 64.
  const int leftAfterCancel = static_cast<int>(pending_->length()) - static_cast<int>(stale.size());

  const TimeZone zone = zone_();
  const DateTime now = clock_->now();
  const std::vector<SeriesDay> days = seriesDays(now, {hour, minute}, count, zone);
  const std::string payload = payloadNameOf(channel);
  SeriesResult result;
  storage::BoxEntries batch;
  int added = 0;  // requests the list holds after the cancel, in addition
  int firstOffset = 0;
  for (const SeriesDay& day : days) {
    const std::optional<SeriesEntry> content = entry(day.date);
    if (!content) {
      ++result.skipped;
      continue;
    }
    const int id = seriesId(channel, day.offset);
    const storage::BoxKey key(id);
    // True for an id that is in the box but was not listed as stale, such as one the listing could
    // not read. It is overwritten in place and takes no extra room.
    const bool kept = pending_->containsKey(key) && !stale.count(id);
    // With 10 left and a capacity of 64, the day that finds `added` at 54 is refused. The days
    // before it stay in the batch and are still written; later days are not asked for.
    if (!kept && leftAfterCancel + added >= capacity_) {
      log("scheduleSeries " + payload + " stopped at day " + std::to_string(day.offset) + ": the pending list is full (" +
          std::to_string(capacity_) + ")");
      result.refused = true;
      break;
    }
    if (!kept) ++added;
    if (batch.empty()) firstOffset = day.offset;
    // Comes after the capacity check, so the old entry of a refused day is still deleted.
    stale.erase(id);
    batch.emplace_back(key, entryValue({id, content->title, content->body, payload, day.when.toUtc()}));
  }
  try {
    // Deleting first keeps the box within its capacity when the batch goes in. `posted` is set
    // only after putAll returns, so it stays 0 if either write throws.
    if (!stale.empty()) pending_->deleteAll(std::vector<storage::BoxKey>(stale.begin(), stale.end()));
    if (!batch.empty()) {
      pending_->putAll(batch);
      result.posted = static_cast<int>(batch.size());
    }
  } catch (const std::exception& e) {
    log("scheduleSeries " + payload + " stopped at day " + std::to_string(firstOffset) + ": " + e.what());
    result.refused = true;
  }
  const DateTime first = nextInstanceOf(now, {hour, minute}, zone);
  log("scheduleSeries " + payload + " baked " + std::to_string(result.posted) + "/" + std::to_string(count) +
      " days (" + std::to_string(result.skipped) + " skipped) from " + first.toLocal().toIso8601String() +
      " (tz.local=" + zone.name() + ")");
  // Needed after a refusal too, since the deletes may have removed the instant the timer was
  // waiting for.
  armTimer();
  return result;
}

// Gives every day an entry, so no day of such a series counts as skipped.
SeriesResult NotificationService::scheduleRotatingSeries(const TextFunction& text, NotificationChannel channel,
                                                         int count, int hour, int minute, const std::string& title) {
  return scheduleSeries(
      channel, count, [&](const LocalFields& date) { return std::optional<SeriesEntry>(SeriesEntry{title, text(date)}); },
      hour, minute);
}

bool NotificationService::scheduleAt(const DateTime& when, const std::string& body, const std::string& triggerName,
                                     int slot, const std::string& title) {
  const std::string prefix = "scheduleAt lifecycle slot " + std::to_string(slot);
  // An instant equal to now counts as past. Returning here leaves a reminder already waiting in
  // the slot untouched.
  if (!when.isAfter(clock_->now())) {
    log(prefix + " is in the past — skipped");
    return false;
  }
  try {
    // Frees the slot's own entry first, so replacing a reminder succeeds even when the list is
    // full. If put then throws, the slot stays empty and the timer already fits what remains.
    cancelSlot(slot);
    put(oneShotId(slot), title, body, payloadNameOf(NotificationChannel::lifecycle) + "#" + triggerName, when);
  } catch (const std::exception& e) {
    log(prefix + " FAILED: " + e.what());
    return false;
  }
  log(prefix + " fires at " + when.toLocal().toIso8601String());
  armTimer();
  return true;
}

void NotificationService::cancel(NotificationChannel channel) {
  // The channel's fixed slot goes first because it needs no listing, and so is removed even when
  // the listing below fails.
  remove({slotOf(channel)});
  std::vector<int> ids;
  try {
    for (const PendingNotification& n : pendingRequests()) {
      if (inSeriesRange(channel, n.id)) ids.push_back(n.id);
    }
  } catch (const std::exception& e) {
    log("cancel " + payloadNameOf(channel) + ": could not list pending: " + e.what());
    // Does not arm the timer, because armTimer lists the box as well and would meet the same
    // failure outside this try.
    return;
  }
  remove(ids);
  armTimer();
}

void NotificationService::cancelSlot(int slot) {
  remove({oneShotId(slot)});
  armTimer();
}

void NotificationService::cancelAll() {
  if (presenter_) presenter_->closeAll();
  pending_->clear();
  armTimer();
}

// A box that cannot be read counts as holding the series, so false means it was read and has none.
bool NotificationService::hasPendingSeries(NotificationChannel channel) const {
  try {
    const std::vector<PendingNotification> list = pendingRequests();
    return std::any_of(list.begin(), list.end(),
                       [&](const PendingNotification& n) { return inSeriesRange(channel, n.id); });
  } catch (const std::exception& e) {
    log("hasPendingSeries " + payloadNameOf(channel) + ": could not list pending: " + e.what());
    return true;
  }
}

// Goes past the box and the timer. The permission status is logged and returned but decides
// nothing: showing is tried even when it is not granted.
NotificationFireResult NotificationService::showNow(const std::string& body, NotificationChannel channel,
                                                    const std::string& title) {
  const NotificationPermissionStatus status = permissionStatus();
  const std::string payload = payloadNameOf(channel);
  log("showNow pre-flight: channel=" + payload + " granted=" + (status.granted ? "true" : "false") + " " +
      status.detail);
  const int id = immediateId(channel);
  try {
    // Thrown inside the try so that a missing presenter is logged and passed on like any other
    // failure.
    if (!presenter_) throw std::runtime_error("no notification server");
    presenter_->show(id, QString::fromStdString(title), QString::fromStdString(body), QString::fromStdString(payload));
  } catch (const std::exception& e) {
    log("showNow FAILED channel=" + payload + ": " + e.what());
    throw;
  }
  log("showNow posted channel=" + payload + " id=" + std::to_string(id) +
      " granted=" + (status.granted ? "true" : "false"));
  return status;
}

NotificationPermissionStatus NotificationService::permissionStatus() {
  if (presenter_ && presenter_->isAvailable()) return {true, "a notification server answers on the session bus"};
  return {false, "unknown"};
}

bool NotificationService::requestPermission() {
  // The desktop asks nobody: notifications may show wherever a server runs.
  const bool granted = permissionStatus().granted;
  log(std::string("requestPermission iOS/macOS granted=") + (granted ? "true" : "false"));
  return granted;
}

// Uses one fixed id, so a second call replaces the waiting test and starts the ten seconds again.
// A full list makes put throw to the caller.
void NotificationService::scheduleDaily() {
  const DateTime when = clock_->now().add(Duration::seconds(10));
  remove({kDeveloperTestId});
  put(kDeveloperTestId, "Test fire (10s)",
      "If you see this banner ~10s after tapping the button, scheduling + timezone + delegate are all wired "
      "correctly.",
      payloadNameOf(NotificationChannel::dailyNudge), when);
  log("scheduleDaily daily_nudge fires at " + when.toLocal().toIso8601String() + " (tz.local=" + zone_().name() +
      ")");
  armTimer();
}

// Handles count up from 1 and are not reused after a removal, so an old handle cannot remove a
// newer listener.
int NotificationService::addTapListener(TapListener listener) {
  const int handle = nextListener_++;
  listeners_.emplace_back(handle, std::move(listener));
  return handle;
}

void NotificationService::removeTapListener(int handle) {
  const auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == handle; });
  if (it != listeners_.end()) listeners_.erase(it);
}

void NotificationService::deliverTap(const QString& payload) {
  const std::string text = payload.toStdString();
  // A listener may remove itself while it runs.
  const auto listeners = listeners_;
  // The walk is over the copy, so a listener removed by an earlier one still gets this tap. A
  // listener that throws does not keep the others from theirs.
  for (const auto& [handle, listener] : listeners) {
    try {
      listener(text);
    } catch (...) {
      log("tap listener failed: " + repos::describeError(std::current_exception()));
    }
  }
}

// Shows what is due, takes all of it off the box and returns how many were shown. With three days
// of one series overdue, the first two are dropped, the third is shown and the result is 1.
int NotificationService::deliverDue() {
  const DateTime now = clock_->now();
  std::vector<PendingNotification> due;
  for (PendingNotification& n : pendingRequests()) {
    if (!n.when.isAfter(now)) due.push_back(std::move(n));
  }
  // The loop below overwrites the series' entry with each later id, so it ends on the latest day
  // only because the list runs from oldest to newest.
  std::sort(due.begin(), due.end(),
            [](const PendingNotification& a, const PendingNotification& b) { return a.when.isBefore(b.when); });
  // Of a day series only the latest due day is still news.
  std::map<NotificationChannel, int> latestOfSeries;
  for (const PendingNotification& n : due) {
    for (const ChannelInfo& info : kChannels) {
      if (inSeriesRange(info.channel, n.id)) latestOfSeries[info.channel] = n.id;
    }
  }
  std::vector<int> done;
  int shown = 0;
  for (const PendingNotification& n : due) {
    // Noted before the superseded check, so the days passed over are deleted as well.
    done.push_back(n.id);
    bool superseded = false;
    for (const auto& [channel, latest] : latestOfSeries) {
      if (inSeriesRange(channel, n.id) && n.id != latest) superseded = true;
    }
    if (superseded) continue;
    // Caught per request, so one that cannot be shown does not hold up the rest.
    try {
      if (!presenter_) throw std::runtime_error("no notification server");
      presenter_->show(n.id, QString::fromStdString(n.title), QString::fromStdString(n.body),
                       QString::fromStdString(n.payload));
      ++shown;
    } catch (const std::exception& e) {
      log("deliver id=" + std::to_string(n.id) + " FAILED: " + e.what());
    }
  }
  // Taken off the list before the next wait, shown or not: each is shown once.
  std::vector<storage::BoxKey> keys(done.begin(), done.end());
  if (!keys.empty()) pending_->deleteAll(keys);
  armTimer();
  return shown;
}

// Has to run before deliverDue at a start: after it, these reminders are already shown and
// deleted. Overdue days of a series are left for deliverDue.
int NotificationService::dropOverdueReminders() {
  const DateTime now = clock_->now();
  std::vector<int> ids;
  for (const PendingNotification& n : pendingRequests()) {
    if (n.id >= kOneShotBaseId && !n.when.isAfter(now)) ids.push_back(n.id);
  }
  remove(ids);
  for (const int id : ids) log("dropped reminder id=" + std::to_string(id) + ": due while the app was closed");
  armTimer();
  return static_cast<int>(ids.size());
}

// Can lie in the past when something is overdue; armTimer turns that into no wait at all.
std::optional<DateTime> NotificationService::nextDue() const {
  std::optional<DateTime> next;
  for (const PendingNotification& n : pendingRequests()) {
    if (!next || n.when.isBefore(*next)) next = n.when;
  }
  return next;
}

// Restarts the timer for the earliest request. One due in 12 s waits 12,000 ms, one in five hours
// waits 60,000 ms and is looked at again, and an overdue one waits 0 ms. The upper bound also
// keeps the value within int.
void NotificationService::armTimer() {
  const std::optional<DateTime> next = nextDue();
  if (!next) {
    timer_.stop();
    return;
  }
  const qint64 wait = std::clamp<qint64>(next->difference(clock_->now()).inMilliseconds(), 0, kLongestWaitMs);
  timer_.start(static_cast<int>(wait));
}

}  // namespace tarvano::notifications
