#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvano::chart_events {

// A notification's title and body.
struct ChartEventNotification {
  static constexpr std::size_t maxBodyLength = 220;  // UTF-16 units

  std::string title;
  std::string body;

  // A body in its display form: each run of blanks and tabs becomes one
  // blank, blanks next to a line break go, the text is trimmed; a text
  // longer than 220 units keeps its first 219 (a character is never split),
  // loses its trailing white space and ends in "…". Pure; never fails.
  static std::string _clamp(std::string_view body);
};

}  // namespace tarvano::chart_events
