#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "time/date_time.h"
#include "time/duration.h"

namespace tarvano {
class TimeZone;
}

namespace tarvano::engagement {

// Re-engagement reminders, in declaration order (the order re-planning
// walks them).
enum class LifecycleTrigger { comeBack, longGone, chartUnexplored, reportUnfinished };

struct LifecycleTriggerInfo {
  LifecycleTrigger trigger;
  int slot;
  std::string_view name;
  int delayDays;
  std::string_view title;
  std::string_view body;
};

inline constexpr std::array<LifecycleTriggerInfo, 4> kLifecycleTriggers{{
    {LifecycleTrigger::comeBack, 0, "comeBack", 14, "It's been a couple of weeks",
     "Your panchang, muhurta and daily reading have been running without you. Pick up where you left off."},
    {LifecycleTrigger::longGone, 1, "longGone", 30, "Your chart is still here",
     "A month of readings waiting whenever you want them. Nothing expires, and nothing has been lost."},
    {LifecycleTrigger::chartUnexplored, 2, "chartUnexplored", 2, "Your birth chart is ready to read",
     "You saved it but haven\u2019t opened it yet. Start with your ascendant, Moon sign and the sections underneath."},
    {LifecycleTrigger::reportUnfinished, 3, "reportUnfinished", 1, "Your report didn't finish",
     "Something interrupted it before it was built. Nothing was lost — tap to pick it up again."},
}};

inline const LifecycleTriggerInfo& infoOf(LifecycleTrigger trigger) {
  return kLifecycleTriggers[static_cast<std::size_t>(trigger)];
}
// "lifecycle_comeBack": where the fire time is kept.
inline std::string lifecycleKey(LifecycleTrigger trigger) { return "lifecycle_" + std::string(infoOf(trigger).name); }

// The trigger whose name is the detail; none for none or an unknown name.
std::optional<LifecycleTrigger> lifecycleTriggerFromPayloadDetail(const std::optional<std::string>& detail);

// base = now + delay; base's local date at hour:minute when that is after
// now, else the next calendar day at hour:minute.
DateTime lifecycleFireTime(LifecycleTrigger trigger, const DateTime& now, int hour, int minute, const TimeZone& zone);

// What a screen reports that may earn a rating prompt.
enum class RatingTrigger { aiChatCompleted, kundaliCreated, muhurtaChecked, kundaliViewed, reportRead, reportSaved };

// "ai_chat_completed" ... as feedback rows write it.
std::string_view ratingTriggerText(RatingTrigger trigger);

}  // namespace tarvano::engagement
