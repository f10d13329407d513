/*
 * Sizes and dates the day series of local notifications, decides whether a stored series still
 * stands, and builds the verse texts. refreshSeriesDays turns the enabled channels into a day
 * count, and seriesDays turns a count into dates and delivery instants. The signature functions
 * condense a series' inputs into text; withPostedCount adds the number posted, and isSeriesCurrent
 * takes that stored text apart again. No state is kept here.
 */
#include "features/notifications/notification_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/unicode.h"
#include "text/utf16.h"
#include "time/time_zone.h"

namespace tarvano::notifications {

// With every channel on, 4 identifiers are reserved and perDay is 3.56: 52 / 3.56 is 14.6, so 14
// days. With just muhurta and chart events on, perDay 0.56 is raised to 1 and the result is 56
// days, not 100.
int seriesDaysFor(int reserved, double perDay) {
  const double each = perDay < 1 ? 1.0 : perDay;
  const int budget = std::max(1, kPendingBudget - reserved);
  const double days = std::floor(budget / each);
  return static_cast<int>(std::clamp(days, 1.0, static_cast<double>(kSeriesSpan)));
}

// Reads the channels' own switches; the master switch plays no part. Horoscope and lifecycle add
// nothing to the sum, though lifecycle reserves identifiers in refreshSeriesDays.
double expectedPerDay(const NotificationPreferences& prefs) {
  double perDay = 0;
  for (const NotificationChannel c :
       {NotificationChannel::dailyNudge, NotificationChannel::relationship, NotificationChannel::geeta}) {
    if (prefs.isEnabled(c)) perDay += 1;
  }
  if (prefs.isEnabled(NotificationChannel::muhurta)) perDay += 0.5;
  if (prefs.isEnabled(NotificationChannel::chartEvent)) perDay += 0.06;
  return perDay;
}

int refreshSeriesDays(const NotificationPreferences& prefs) {
  return seriesDaysFor(prefs.isEnabled(NotificationChannel::lifecycle) ? kReservedOneShots : 0,
                       expectedPerDay(prefs));
}

DateTime nextInstanceOf(const DateTime& now, TimeOfDay time, const TimeZone& zone) {
  const LocalFields today = zone.localFields(now);
  const DateTime candidate = zone.instantFromLocal(today.year, today.month, today.day, time.hour, time.minute);
  return candidate.isAfter(now) ? candidate : candidate.add(Duration::hours(24));
}

std::vector<SeriesDay> seriesDays(const DateTime& now, TimeOfDay time, int count, const TimeZone& zone) {
  // Just the date of the next instance is used. The loop builds the instants from wall time again,
  // because nextInstanceOf may step by 24 elapsed hours, which can miss the wall time across a
  // daylight-saving change.
  const LocalFields first = zone.localFields(nextInstanceOf(now, time, zone));
  std::vector<SeriesDay> days;
  // A negative count would turn into a huge size when cast, so it is raised to 0; the loop then
  // adds nothing.
  days.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const DateTime when = zone.instantFromLocal(first.year, first.month, first.day + i, time.hour, time.minute);
    // The date is read back from the instant because first.day + i may pass the month's end: 30
    // March plus 3 is day 33, which must appear as 2 April in date keys.
    LocalFields date = zone.localFields(when);
    date.hour = date.minute = date.second = date.millisecond = date.microsecond = 0;
    days.push_back({i, date, when});
  }
  return days;
}

std::string dateKey(const LocalFields& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

namespace {

// Not zero-padded: 9:05 gives "9:5". Signatures are compared as text, so another format would make
// stored ones stop matching.
std::string timeText(TimeOfDay time) { return std::to_string(time.hour) + ":" + std::to_string(time.minute); }

}  // namespace

// For 14 days from 2 March 2026 at 7:00 this gives "2026-03-02|7:0|", the convention, then "|14".
// A change in any part makes the stored series out of date.
std::string muhurtaSignature(const LocalFields& firstDate, TimeOfDay time, std::string_view convention, int count) {
  return dateKey(firstDate) + "|" + timeText(time) + "|" + std::string(convention) + "|" + std::to_string(count);
}

std::string chartEventSignature(const LocalFields& firstDate, TimeOfDay time, std::string_view chartInputs,
                                int count) {
  return dateKey(firstDate) + "|" + timeText(time) + "|" + std::string(chartInputs) + "|" + std::to_string(count);
}

std::string withPostedCount(const std::string& signature, int posted) {
  return signature + "|posted=" + std::to_string(posted);
}

bool isSeriesCurrent(const std::optional<std::string>& stored, const std::string& signature,
                     const std::function<bool()>& hasPendingSeries) {
  static constexpr std::string_view marker = "|posted=";
  if (!stored) return false;
  // Searches from the end because the signature contains caller-supplied text; the last marker is
  // the one withPostedCount added.
  const std::size_t at = stored->rfind(marker);
  if (at == std::string::npos || stored->substr(0, at) != signature) return false;
  const std::string count = stored->substr(at + marker.size());
  const bool numeric = !count.empty() && std::all_of(count.begin(), count.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  // The digit check comes first because stoll throws on text without a number. Cutting to 18
  // digits keeps the value within a 64-bit integer, so a long count cannot throw either.
  if (!numeric || std::stoll(count.substr(0, 18)) == 0) return true;
  // Without a callback nothing is known to be pending, so a series that posted something counts as
  // out of date.
  return hasPendingSeries ? hasPendingSeries() : false;
}

// With ascendant 1, Moon sign 4, mode 1 and no optional values this is "1/4/1/-/-/-". The dash
// keeps the later values in their places.
std::string ChartInputs::signature() const {
  const auto part = [](const std::optional<std::string>& v) { return v ? *v : std::string("-"); };
  return std::to_string(ascendantSign) + "/" + std::to_string(moonSign) + "/" + std::to_string(siderealMode) + "/" +
         part(birthDate) + "/" + part(nakshatraLord) + "/" + part(nakshatraProgress);
}

std::string verseReference(int chapter, int verse) {
  return "Bhagavad Gita • Ch " + std::to_string(chapter) + ", V " + std::to_string(verse);
}

std::string clampNotificationBody(std::string_view text, std::string_view whenEmpty) {
  std::string body = text::collapseWhitespace(text);
  // Tested after collapsing, so text made of nothing but white space also gets the replacement.
  if (body.empty()) return std::string(whenEmpty);
  if (text::utf16Length(body) <= 220) return body;
  // 219 units plus the one-unit ellipsis make exactly 220, the longest body left uncut.
  std::string cut = text::utf16Clamp(body, 219);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "…";
}

// A verse with a blank translation keeps its own reference as title and takes the ready sentence
// as body.
SeriesEntry verseNotification(const std::optional<VerseOfDay>& verse, std::pair<int, int> calendarVerse) {
  if (verse) {
    return {verseReference(verse->chapter, verse->verse), clampNotificationBody(verse->translation, kVerseReadyBody)};
  }
  return {verseReference(calendarVerse.first, calendarVerse.second), std::string(kVerseReadyBody)};
}

}  // namespace tarvano::notifications
