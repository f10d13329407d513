/*
 * Loads the notification settings from a storage box and makes changed copies of them. Reading
 * replaces unusable entries with the defaults in kChannels, so the result holds valid clock times
 * whatever was stored. The with... methods leave the original and the box untouched; saving is up
 * to the caller.
 */
#include "features/notifications/notification_preferences.h"

#include <string>

#include "storage/box.h"

namespace tarvano::notifications {
namespace {

// A stored value of another type counts as absent and gives the fallback.
bool readBool(const storage::Box& box, std::string_view key, bool fallback) {
  const storage::Value value = box.get(storage::BoxKey(key));
  return value.is<bool>() ? value.as<bool>() : fallback;
}

int readInt(const storage::Box& box, std::string_view key, int fallback, int low, int high) {
  const storage::Value value = box.get(storage::BoxKey(key));
  if (!value.is<std::int64_t>()) return fallback;
  // The range is checked in 64 bits before narrowing, so a huge stored number cannot wrap into a
  // plausible hour.
  const std::int64_t v = value.as<std::int64_t>();
  // A value outside the clock's range cannot be a delivery time.
  return v < low || v > high ? fallback : static_cast<int>(v);
}

}  // namespace

std::array<TimeOfDay, kChannels.size()> NotificationPreferences::defaultTimes() {
  std::array<TimeOfDay, kChannels.size()> times{};
  for (std::size_t i = 0; i < kChannels.size(); ++i) times[i] = {kChannels[i].defaultHour, kChannels[i].defaultMinute};
  return times;
}

NotificationPreferences NotificationPreferences::withEnabled(NotificationChannel channel, bool value) const {
  NotificationPreferences next = *this;
  next.enabled[static_cast<std::size_t>(channel)] = value;
  return next;
}

NotificationPreferences NotificationPreferences::withTime(NotificationChannel channel, TimeOfDay time) const {
  NotificationPreferences next = *this;
  // customisedTimes is carried over unchanged; a channel gains that mark in read, from its hour
  // key.
  next.times[static_cast<std::size_t>(channel)] = time;
  return next;
}

NotificationPreferences NotificationPreferences::read(const storage::Box& box) {
  NotificationPreferences prefs;
  prefs.masterEnabled = readBool(box, kMasterEnabledKey, true);
  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    const ChannelInfo& info = kChannels[i];
    prefs.enabled[i] = readBool(box, info.enabledKey, true);
    // Hour and minute fall back separately: a stored 25:15 for the horoscope becomes 9:15.
    prefs.times[i] = {readInt(box, info.hourKey, info.defaultHour, 0, 23),
                      readInt(box, info.minuteKey, info.defaultMinute, 0, 59)};
    if (box.containsKey(storage::BoxKey(info.hourKey))) prefs.customisedTimes.insert(info.channel);
  }
  return prefs;
}

}  // namespace tarvano::notifications
