/*
 * Finds channel rows in kChannels and splits a payload such as "daily_muhurta#x" at its first "#"
 * into channel and detail.
 */
#include "features/notifications/notification_channel.h"

namespace tarvano::notifications {

// The enum value is the row index, so kChannels must stay in declaration order. The slot is
// something else: dailyNudge is row 0 with slot 4.
const ChannelInfo& infoOf(NotificationChannel channel) { return kChannels[static_cast<std::size_t>(channel)]; }

std::optional<NotificationChannel> channelFromPayload(std::string_view payload) {
  const std::string_view name = payload.substr(0, payload.find('#'));
  for (const ChannelInfo& info : kChannels) {
    if (info.payloadName == name) return info.channel;
  }
  return std::nullopt;
}

std::optional<std::string> detailFromPayload(std::string_view payload) {
  const std::size_t hash = payload.find('#');
  if (hash == std::string_view::npos || hash + 1 == payload.size()) return std::nullopt;
  return std::string(payload.substr(hash + 1));
}

}  // namespace tarvano::notifications
