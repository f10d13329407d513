#pragma once

// The arithmetic of local notifications: identifiers, the pending budget,
// the instants of a day series, series signatures and the verse texts. Pure:
// every function takes its clock reading and zone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/notifications/notification_preferences.h"
#include "time/date_time.h"

namespace tarvano {
class TimeZone;
}

namespace tarvano::notifications {

inline constexpr int kSeriesBaseId = 100000;
inline constexpr int kSeriesSpan = 400;
inline constexpr int kOneShotBaseId = 103200;
inline constexpr int kImmediateBaseId = 1000;
// The developer page's test notification (the daily nudge's slot).
inline constexpr int kDeveloperTestId = 4;
// How many pending notifications the series are sized to stay within.
inline constexpr int kPendingBudget = 56;
// Identifiers kept for the re-engagement one-shots while they are on.
inline constexpr int kReservedOneShots = 4;
inline constexpr int kMuhurtaSeriesCap = 14;
inline constexpr int kChartEventSeriesCap = 30;

inline int seriesId(NotificationChannel channel, int dayOffset) {
  return kSeriesBaseId + slotOf(channel) * kSeriesSpan + dayOffset;
}
// [first, last) of the channel's day series.
inline std::pair<int, int> seriesRange(NotificationChannel channel) {
  return {seriesId(channel, 0), seriesId(channel, kSeriesSpan)};
}
inline bool inSeriesRange(NotificationChannel channel, int id) {
  const auto [first, last] = seriesRange(channel);
  return id >= first && id < last;
}
inline int oneShotId(int triggerSlot) { return kOneShotBaseId + triggerSlot; }
inline int immediateId(NotificationChannel channel) { return kImmediateBaseId + slotOf(channel); }

// Days every series may cover: floor((56 - reserved, at least 1) / perDay),
// perDay at least 1, clamped to 1 .. 400.
int seriesDaysFor(int reserved, double perDay);

// Expected series notifications a day of the enabled channels: 1 for each
// of the nudge, relationship and verse, 0.5 for auspicious days, 0.06 for
// chart events.
double expectedPerDay(const NotificationPreferences& prefs);
// The days of the refresh: seriesDaysFor(4 with reminders on else 0, perDay).
int refreshSeriesDays(const NotificationPreferences& prefs);

// The next instance of hour:minute in the zone: today's when strictly
// after now, else 24 hours later.
DateTime nextInstanceOf(const DateTime& now, TimeOfDay time, const TimeZone& zone);

// One day of a series: its day offset, its local calendar date (midnight,
// as a UTC instant of that wall date's fields) and its delivery instant.
struct SeriesDay {
  int offset = 0;
  LocalFields date;  // year, month, day of the local date
  DateTime when;     // UTC instant
};
// `count` consecutive calendar days from the first instance's date, each at
// hour:minute wall time in the zone (month ends roll over; a daylight-saving
// change keeps the wall time).
std::vector<SeriesDay> seriesDays(const DateTime& now, TimeOfDay time, int count, const TimeZone& zone);

// "2026-03-02": the date key of the signatures and verse maps.
std::string dateKey(const LocalFields& date);

std::string muhurtaSignature(const LocalFields& firstDate, TimeOfDay time, std::string_view convention, int count);
std::string chartEventSignature(const LocalFields& firstDate, TimeOfDay time, std::string_view chartInputs,
                                int count);
// The stored value: the signature, "|posted=" and the count.
std::string withPostedCount(const std::string& signature, int posted);
// Whether a stored series value still stands for `signature`: its text
// before the last "|posted=" equals it and it posted nothing (or an
// unreadable count), or it posted and something is still pending.
bool isSeriesCurrent(const std::optional<std::string>& stored, const std::string& signature,
                     const std::function<bool()>& hasPendingSeries);

inline constexpr std::string_view kMuhurtaSignatureKey = "muhurtaSeriesSignature";
inline constexpr std::string_view kChartEventSignatureKey = "chartEventSeriesSignature";

// The chart values chart events depend on.
struct ChartInputs {
  int ascendantSign = 0;  // 1 .. 12
  int moonSign = 0;       // 1 .. 12
  int siderealMode = 1;
  std::optional<std::string> birthDate;
  std::optional<std::string> nakshatraLord;
  std::optional<std::string> nakshatraProgress;

  // The six values joined by "/", "-" for each absent one.
  std::string signature() const;
};

// The scripture verse of a day as the verse series reads it.
struct VerseOfDay {
  int chapter = 0;
  int verse = 0;
  std::string translation;
};

inline constexpr std::string_view kVerseReadyBody = "Today's verse is ready — tap to read it.";

// "Bhagavad Gita • Ch 2, V 47".
std::string verseReference(int chapter, int verse);
// White space collapsed and trimmed; empty gives the ready sentence; longer
// than 220 characters keeps 219, loses trailing blanks and ends in "…".
std::string clampNotificationBody(std::string_view text, std::string_view whenEmpty);

struct SeriesEntry {
  std::string title;
  std::string body;
  bool operator==(const SeriesEntry&) const = default;
};

// The verse notification of a day: the verse's reference and clamped
// translation, or without a verse the calendar verse's reference and the
// ready sentence.
SeriesEntry verseNotification(const std::optional<VerseOfDay>& verse, std::pair<int, int> calendarVerse);

}  // namespace tarvano::notifications
