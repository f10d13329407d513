#pragma once

#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "features/notifications/notification_channel.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::notifications {

// A time of day on the device's clock.
struct TimeOfDay {
  int hour = 0;    // 0 .. 23
  int minute = 0;  // 0 .. 59
  int minutes() const { return hour * 60 + minute; }
  static TimeOfDay fromMinutes(int minutes) { return TimeOfDay{minutes / 60, minutes % 60}; }
  bool operator==(const TimeOfDay&) const = default;
};

inline constexpr std::string_view kNotificationPrefsBox = "notification_prefs";
inline constexpr std::string_view kMasterEnabledKey = "masterEnabled";

// The user's notification settings. Channels index the per-channel values
// in declaration order.
struct NotificationPreferences {
  bool masterEnabled = true;
  std::array<bool, kChannels.size()> enabled{true, true, true, true, true, true, true};
  std::array<TimeOfDay, kChannels.size()> times = defaultTimes();
  // The channels whose time the user set: exactly those whose hour key is
  // in the box. Never stored as such.
  std::set<NotificationChannel> customisedTimes;

  bool isEnabled(NotificationChannel channel) const { return enabled[static_cast<std::size_t>(channel)]; }
  // The channel's own switch together with the master switch.
  bool isActive(NotificationChannel channel) const { return masterEnabled && isEnabled(channel); }
  TimeOfDay timeFor(NotificationChannel channel) const { return times[static_cast<std::size_t>(channel)]; }
  bool isCustomised(NotificationChannel channel) const { return customisedTimes.count(channel) > 0; }

  NotificationPreferences withEnabled(NotificationChannel channel, bool value) const;
  NotificationPreferences withTime(NotificationChannel channel, TimeOfDay time) const;

  // Every key absent gives its default; an hour key present (whatever its
  // value) marks the channel customised.
  static NotificationPreferences read(const storage::Box& box);

  static std::array<TimeOfDay, kChannels.size()> defaultTimes();
  bool operator==(const NotificationPreferences&) const = default;
};

}  // namespace tarvano::notifications
