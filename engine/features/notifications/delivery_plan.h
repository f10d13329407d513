#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "features/notifications/notification_preferences.h"
#include "time/date_time.h"

namespace tarvano {
class TimeZone;
}

namespace tarvano::notifications {

// Spreads the day's notifications: none within 45 minutes of another, none
// moved past 21:00, the horoscope push (08:00 India time) reserved first.
inline constexpr int kDeliverySpacingMinutes = 45;
inline constexpr int kLatestMovedMinute = 1260;
inline constexpr int kHoroscopePushIndiaMinute = 480;
inline constexpr int kMinutesPerDay = 1440;
inline constexpr const char* kIndiaZone = "Asia/Kolkata";

struct DeliveryRequest {
  NotificationChannel channel;
  int minute = 0;  // 0 .. 1439
  bool movable = true;
};

struct DeliveryPlan {
  std::map<NotificationChannel, int> minutes;
  // Minutes a channel was moved later; only moved channels.
  std::map<NotificationChannel, int> shifts;

  TimeOfDay timeFor(NotificationChannel channel, TimeOfDay fallback) const;
  std::optional<int> shiftFor(NotificationChannel channel) const;
  bool operator==(const DeliveryPlan&) const = default;
};

DeliveryPlan planDeliveries(std::vector<DeliveryRequest> requests, std::vector<int> reserved);

// The local minute of the day of 08:00 India time, from both zones' offsets
// in whole minutes.
int horoscopePushLocalMinutes(int indiaOffsetMinutes, int localOffsetMinutes);

// The plan of the preferences at `now` in the local zone. When the zones
// cannot be read, `onZoneFailure` gets the error text and nothing is
// reserved.
DeliveryPlan buildDeliveryPlan(const NotificationPreferences& prefs, const DateTime& now, const TimeZone& local,
                               const std::function<void(const std::string&)>& onZoneFailure = {});

}  // namespace tarvano::notifications
