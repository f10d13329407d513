#include "features/chart_events/chart_event_notification.h"

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::chart_events {

std::string ChartEventNotification::_clamp(std::string_view body) {
  // Runs of blanks and tabs to one blank.
  std::string collapsed;
  collapsed.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == ' ' || c == '\t') {
      while (i + 1 < body.size() && (body[i + 1] == ' ' || body[i + 1] == '\t')) ++i;
      collapsed += ' ';
    } else {
      collapsed += c;
    }
  }
  // No blank on either side of a line break.
  std::string lines;
  lines.reserve(collapsed.size());
  for (std::size_t i = 0; i < collapsed.size(); ++i) {
    const char c = collapsed[i];
    if (c == ' ' && ((i + 1 < collapsed.size() && collapsed[i + 1] == '\n') || (!lines.empty() && lines.back() == '\n')))
      continue;
    lines += c;
  }
  std::string text = text::trimUnicode(lines);
  if (text::utf16Length(text) <= maxBodyLength) return text;
  // Leading white space is gone already, so trimming both ends trims the end.
  return text::trimUnicode(text::utf16Clamp(text, maxBodyLength - 1)) + "…";
}

}  // namespace tarvano::chart_events

namespace tarvano::chart_events {

std::optional<ChartEventNotification> ChartEventNotification::forEvents(const std::vector<ChartEvent>& events) {
  if (events.empty()) return std::nullopt;
  const std::vector<ChartEvent> ranked = rankedChartEvents(events);
  std::string body = ranked.front().body;
  const std::size_t further = ranked.size() - 1;
  if (further > 0) {
    body += "\nAlso today: " + ranked[1].title;
    if (further > 1) body += ", " + ranked[2].title;
    if (further > 2) body += " +" + std::to_string(further - 2) + " more";
  }
  return ChartEventNotification{ranked.front().title, _clamp(body)};
}

}  // namespace tarvano::chart_events
