#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvano::notifications {

// The kinds of notification the app sends, in declaration order: the order
// wherever channels are walked. Slots are part of the notification
// identifiers and of the planner's tie-break, so they never change.
enum class NotificationChannel { dailyNudge, horoscope, geeta, relationship, muhurta, chartEvent, lifecycle };

struct ChannelInfo {
  NotificationChannel channel;
  int slot;
  std::string_view payloadName;
  std::string_view label;
  std::string_view title;
  int defaultHour;
  int defaultMinute;
  // The preference keys of the channel's switch and time.
  std::string_view enabledKey;
  std::string_view hourKey;
  std::string_view minuteKey;
};

inline constexpr std::array<ChannelInfo, 7> kChannels{{
    {NotificationChannel::dailyNudge, 4, "daily_nudge", "Daily Nudge", "Daily Nudge", 9, 0, "dailyNudgeEnabled",
     "dailyNudgeHour", "dailyNudgeMinute"},
    {NotificationChannel::horoscope, 1, "daily_horoscope", "Daily Horoscope", "Daily Horoscope", 9, 0,
     "horoscopeEnabled", "horoscopeHour", "horoscopeMinute"},
    {NotificationChannel::geeta, 2, "daily_geeta", "Today's Geeta Quote", "Today's Geeta Quote", 12, 30,
     "geetaEnabled", "geetaHour", "geetaMinute"},
    {NotificationChannel::relationship, 3, "daily_relationship", "Relationship Advice", "Today's Relationship Advice",
     19, 0, "relationshipEnabled", "relationshipHour", "relationshipMinute"},
    {NotificationChannel::muhurta, 5, "daily_muhurta", "Today's Muhurta", "Today's Muhurta", 7, 0, "muhurtaEnabled",
     "muhurtaHour", "muhurtaMinute"},
    {NotificationChannel::chartEvent, 7, "chart_event", "Your Chart", "Your Chart", 9, 30, "chartEventEnabled",
     "chartEventHour", "chartEventMinute"},
    {NotificationChannel::lifecycle, 8, "lifecycle", "Reminders", "Reminders", 11, 0, "lifecycleEnabled",
     "lifecycleHour", "lifecycleMinute"},
}};

const ChannelInfo& infoOf(NotificationChannel channel);
inline int slotOf(NotificationChannel channel) { return infoOf(channel).slot; }
inline std::string payloadNameOf(NotificationChannel channel) { return std::string(infoOf(channel).payloadName); }

// The channel named by the part of the payload before its first "#" (the
// whole payload without one); none when no channel has that name.
std::optional<NotificationChannel> channelFromPayload(std::string_view payload);
// The text after the first "#"; none without one or when "#" ends it.
std::optional<std::string> detailFromPayload(std::string_view payload);

}  // namespace tarvano::notifications
