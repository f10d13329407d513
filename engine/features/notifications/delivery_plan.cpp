#include "features/notifications/delivery_plan.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "time/time_zone.h"

namespace tarvano::notifications {

TimeOfDay DeliveryPlan::timeFor(NotificationChannel channel, TimeOfDay fallback) const {
  const auto it = minutes.find(channel);
  return it == minutes.end() ? fallback : TimeOfDay::fromMinutes(it->second);
}

std::optional<int> DeliveryPlan::shiftFor(NotificationChannel channel) const {
  const auto it = shifts.find(channel);
  if (it == shifts.end()) return std::nullopt;
  return it->second;
}

DeliveryPlan planDeliveries(std::vector<DeliveryRequest> requests, std::vector<int> reserved) {
  std::stable_sort(requests.begin(), requests.end(), [](const DeliveryRequest& a, const DeliveryRequest& b) {
    if (a.minute != b.minute) return a.minute < b.minute;
    return slotOf(a.channel) < slotOf(b.channel);
  });
  std::vector<int> taken = std::move(reserved);
  std::sort(taken.begin(), taken.end());
  DeliveryPlan plan;
  for (const DeliveryRequest& request : requests) {
    int minute = request.minute;
    if (request.movable) {
      int candidate = request.minute;
      bool changed = true;
      while (changed) {
        changed = false;
        for (const int t : taken) {
          if (std::abs(candidate - t) < kDeliverySpacingMinutes) {
            candidate = t + kDeliverySpacingMinutes;
            changed = true;
          }
        }
      }
      if (candidate <= kLatestMovedMinute) {
        minute = candidate;
        if (candidate != request.minute) plan.shifts[request.channel] = candidate - request.minute;
      }
    }
    plan.minutes[request.channel] = minute;
    taken.insert(std::upper_bound(taken.begin(), taken.end(), minute), minute);
  }
  return plan;
}

int horoscopePushLocalMinutes(int indiaOffsetMinutes, int localOffsetMinutes) {
  const int minute = (localOffsetMinutes - indiaOffsetMinutes + kHoroscopePushIndiaMinute) % kMinutesPerDay;
  return minute < 0 ? minute + kMinutesPerDay : minute;
}

DeliveryPlan buildDeliveryPlan(const NotificationPreferences& prefs, const DateTime& now, const TimeZone& local,
                               const std::function<void(const std::string&)>& onZoneFailure) {
  if (!prefs.masterEnabled) return {};
  std::vector<DeliveryRequest> requests;
  for (const ChannelInfo& info : kChannels) {
    if (info.channel == NotificationChannel::horoscope || !prefs.isEnabled(info.channel)) continue;
    requests.push_back({info.channel, prefs.timeFor(info.channel).minutes(), !prefs.isCustomised(info.channel)});
  }
  std::vector<int> reserved;
  if (prefs.isEnabled(NotificationChannel::horoscope)) {
    try {
      const TimeZone india = TimeZone::find(kIndiaZone);
      // Whole minutes, cut toward zero.
      const auto offsetMinutes = [&](const TimeZone& zone) {
        return static_cast<int>(zone.offsetAt(now).inMinutes());
      };
      reserved.push_back(horoscopePushLocalMinutes(offsetMinutes(india), offsetMinutes(local)));
    } catch (const std::exception& e) {
      if (onZoneFailure) onZoneFailure(e.what());
    }
  }
  return planDeliveries(std::move(requests), std::move(reserved));
}

}  // namespace tarvano::notifications
