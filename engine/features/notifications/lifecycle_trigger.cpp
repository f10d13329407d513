/*
 * Resolves reminder names, computes when a reminder fires and gives rating triggers their text.
 * Reminder names and delays come from the kLifecycleTriggers table; the clock reading and zone
 * come from the caller, and nothing is kept between calls.
 */
#include "features/notifications/lifecycle_trigger.h"

#include "time/time_zone.h"

namespace tarvano::engagement {

std::optional<LifecycleTrigger> lifecycleTriggerFromPayloadDetail(const std::optional<std::string>& detail) {
  if (!detail) return std::nullopt;
  for (const LifecycleTriggerInfo& info : kLifecycleTriggers) {
    if (info.name == *detail) return info.trigger;
  }
  return std::nullopt;
}

DateTime lifecycleFireTime(LifecycleTrigger trigger, const DateTime& now, int hour, int minute, const TimeZone& zone) {
  // The delay chooses a date, not an exact span. With a 1-day delay, 11:00 as the time and now
  // Monday 15:00, base is Tuesday 15:00 and the reminder fires Tuesday 11:00, 20 hours later.
  const DateTime base = now.add(Duration::days(infoOf(trigger).delayDays));
  const LocalFields day = zone.localFields(base);
  const DateTime candidate = zone.instantFromLocal(day.year, day.month, day.day, hour, minute);
  if (candidate.isAfter(now)) return candidate;
  return zone.instantFromLocal(day.year, day.month, day.day + 1, hour, minute);
}

std::string_view ratingTriggerText(RatingTrigger trigger) {
  switch (trigger) {
    case RatingTrigger::aiChatCompleted:
      return "ai_chat_completed";
    case RatingTrigger::kundaliCreated:
      return "kundali_created";
    case RatingTrigger::muhurtaChecked:
      return "muhurta_checked";
    case RatingTrigger::kundaliViewed:
      return "kundali_viewed";
    case RatingTrigger::reportRead:
      return "report_read";
    case RatingTrigger::reportSaved:
      return "report_saved";
  }
  return "";
}

}  // namespace tarvano::engagement
