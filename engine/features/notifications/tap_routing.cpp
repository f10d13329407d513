/*
 * Turns a notification's payload text into the place in the app that a tap on it opens. The
 * channel found in the payload decides the route; only lifecycle payloads have their detail part
 * read as well, to choose between the chart and home.
 */
#include "features/notifications/tap_routing.h"

#include "features/notifications/lifecycle_trigger.h"
#include "features/notifications/notification_channel.h"

namespace tarvano::notifications {

TapRoute tapRouteForPayload(std::string_view payload) {
  using K = TapRoute::Kind;
  const std::optional<NotificationChannel> channel = channelFromPayload(payload);
  if (!channel) return {};
  switch (*channel) {
    case NotificationChannel::dailyNudge:
    case NotificationChannel::muhurta:
      return {K::home, "/home"};
    case NotificationChannel::horoscope:
      return {K::horoscope, "/home"};
    case NotificationChannel::geeta:
      return {K::verse, "/home"};
    case NotificationChannel::relationship:
      return {K::location, "/horoscope"};
    case NotificationChannel::chartEvent:
      return {K::kundali, "/kundali"};
    case NotificationChannel::lifecycle: {
      using engagement::LifecycleTrigger;
      const auto trigger = engagement::lifecycleTriggerFromPayloadDetail(detailFromPayload(payload));
      if (trigger == LifecycleTrigger::chartUnexplored || trigger == LifecycleTrigger::reportUnfinished) {
        return {K::kundali, "/kundali"};
      }
      return {K::home, "/home"};
    }
  }
  // Reached only by a channel value outside the cases above; as with a payload that has no
  // channel, the result is Kind::ignore with an empty location.
  return {};
}

}  // namespace tarvano::notifications
