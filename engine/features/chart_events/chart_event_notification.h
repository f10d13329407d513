#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/chart_events/chart_events.h"

namespace tarvano::chart_events {

// A notification's title and body.
struct ChartEventNotification {
  static constexpr std::size_t maxBodyLength = 220;  // UTF-16 units

  std::string title;
  std::string body;

  // One notification for the events of one day: the highest-ranked event's
  // title and body, then "Also today: " with the titles of at most two more
  // and a count of the rest. None for no events.
  static std::optional<ChartEventNotification> forEvents(const std::vector<ChartEvent>& events);

  // A body in its display form: each run of blanks and tabs becomes one
  // blank, blanks next to a line break go, the text is trimmed; a text
  // longer than 220 units keeps its first 219 (a character is never split),
  // loses its trailing white space and ends in "…". Pure; never fails.
  static std::string _clamp(std::string_view body);
};

}  // namespace tarvano::chart_events
