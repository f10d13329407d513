#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/muhurta/auspicious_day.h"
#include "features/muhurta/muhurta_dosha_engine.h"
#include "features/muhurta/muhurta_rules.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::muhurta {

class AuspiciousDayEngine;

using panchang::LunarCalendar;
using panchang::LunarConvention;
using panchang::PanchangSnapshot;

// Every muhurta and auspicious-day computation is made for Ujjain, so all
// users see the same days; every time produced is in this zone.
inline constexpr std::string_view referenceZoneName = "Asia/Kolkata";
inline constexpr double referenceLatitude = 23.1828;
inline constexpr double referenceLongitude = 75.7772;

// The three fixed windows of a day, in declaration order.
enum class MuhurtaPeriod { morning, midday, afternoon };

// "Morning Muhurta", "Midday Muhurta", "Afternoon Muhurta".
std::string_view name(MuhurtaPeriod period);

// Score classes; a higher value is a better class.
enum class MuhurtaScore { avoid, average, good, excellent };

// The word shown for the class: "Ok", "Good", "Best", "Excellent".
std::string_view label(MuhurtaScore score);
// ARGB colour of the class in the light or dark theme.
std::uint32_t colour(MuhurtaScore score, bool dark);
// avoid for v <= 0, average for v < 4, good for v < 7, else excellent.
MuhurtaScore scoreClass(double value);

// One trimmed window of one day.
struct MuhurtaWindow {
  MuhurtaPeriod period = MuhurtaPeriod::morning;
  ZonedTime start;
  ZonedTime end;
  MuhurtaScore score = MuhurtaScore::avoid;
  double scoreValue = 0;  // 0..10, two decimals
  // The panchang at the day's sunrise, the same in every window of the day.
  std::string tithi;
  std::string nakshatra;
  std::string yoga;
  std::string karana;
  std::string moonSign;

  std::string_view name() const { return muhurta::name(period); }
  bool operator==(const MuhurtaWindow&) const = default;
};

// One scanned date of one event type.
struct MuhurtaDay {
  DateTime date;  // local 00:00 of the scanned date
  MuhurtaEventType eventType = MuhurtaEventType::grahaPravesh;
  ZonedTime sunrise;
  ZonedTime sunset;
  std::vector<MuhurtaWindow> windows;  // by start
  std::vector<DoshaPeriod> doshaPeriods;  // Rahu Kaal, Gulika Kaal, Yamaganda
  std::vector<std::string> notes;
  std::vector<AuspiciousDay> auspiciousDays;  // in the engine's order

  // The best class among the windows; avoid without windows.
  MuhurtaScore auspiciousness() const;
  bool operator==(const MuhurtaDay&) const = default;
};

inline constexpr std::string_view notPreferredWeekdayNote = "Weekday is not in the preferred list.";

class MuhurtaScanner;

// The days of one scan, computed as they are pulled: each next() scans
// dates until one has a window (or the range ends). The lunar calendar is
// prepared at the first pull, or before it a step at a time. A date whose
// scan throws is consumed, so a later pull continues after it. Keeps a
// pointer to its scanner.
class MuhurtaDaySequence {
 public:
  // The next day with at least one window, or nothing at the end.
  std::optional<MuhurtaDay> next();
  // One step of the lunar calendar's preparation (a day of the new-moon
  // search); true once it is ready, so a caller can give the event loop its
  // turns between steps rather than wait out a whole year's search in one.
  bool prepareStep();

 private:
  friend class MuhurtaScanner;
  MuhurtaDaySequence(const MuhurtaScanner& scanner, LunarConvention convention, MuhurtaEventType eventType,
                     std::int64_t firstDay, std::int64_t lastDay);

  const MuhurtaScanner* scanner_;
  LunarConvention convention_;
  MuhurtaEventType eventType_;
  const MuhurtaRule* rule_;
  std::int64_t day_;   // days since 1970-01-01 of the next date to scan
  std::int64_t last_;  // of the range's last date
  std::optional<LunarCalendar> calendar_;
  // The calendar while it is prepared step by step (the preparation points
  // into it, so it stays where it was made).
  std::unique_ptr<LunarCalendar> preparing_;
  std::optional<panchang::LunarPreparation> preparation_;
};

// Walks a date range day by day at the reference place for one event type.
// Holds only the engines it uses (the caller keeps them alive).
class MuhurtaScanner {
 public:
  // cache: the new moons' cache; the process-wide one when null.
  MuhurtaScanner(const panchang::MuhurtaPanchangEngine& panchang, const MuhurtaDoshaEngine& doshas,
                 const AuspiciousDayEngine& auspicious, panchang::AmavasyaCache* cache = nullptr);
  // With the app's one constant dosha engine and auspicious day engine.
  explicit MuhurtaScanner(const panchang::MuhurtaPanchangEngine& panchang, panchang::AmavasyaCache* cache = nullptr);

  // The days of the calendar dates of from .. to (local date-times; both
  // ends included) that have at least one window, in date order. Nothing is
  // computed before the first pull.
  MuhurtaDaySequence scanRangeFast(LunarConvention convention, MuhurtaEventType eventType, const DateTime& from,
                                   const DateTime& to) const;

  // --- inner steps, public for tests ---

  // The day (with possibly no windows), or nothing when the rule rejects the
  // date or the Sun does not rise or set on it. year/month/day: the date.
  std::optional<MuhurtaDay> _scanDayFast(MuhurtaEventType eventType, const MuhurtaRule& rule, int year, int month,
                                         int day, const LunarCalendar& calendar, LunarConvention convention) const;
  // The rule's nakshatra, tithi, Bhadra and Panchaka tests of the sunrise
  // panchang (the weekday is tested before the snapshot is computed).
  static bool _rejectsAtSunrise(const MuhurtaRule& rule, const PanchangSnapshot& sunrise);
  static double _baseScoreForDay(const PanchangSnapshot& sunrise, const MuhurtaRule& rule, int weekday);
  static std::vector<MuhurtaWindow> _buildNamedMuhurtas(int year, int month, int day,
                                                        const std::vector<DoshaPeriod>& blocking,
                                                        const MuhurtaRule& rule, const PanchangSnapshot& sunrise,
                                                        int weekday);
  // The longest free part of [start, end) at least 15 minutes long, or
  // nothing when more than half of the window is blocked.
  static std::optional<std::pair<ZonedTime, ZonedTime>> _trimAgainstDoshas(const ZonedTime& start,
                                                                           const ZonedTime& end,
                                                                           const std::vector<DoshaPeriod>& periods);
  // The reference zone; UTC when the zone database lacks it.
  static TimeZone _location();

  const panchang::MuhurtaPanchangEngine& panchangEngine() const { return *panchang_; }
  panchang::AmavasyaCache* cache() const { return cache_; }

 private:
  const panchang::MuhurtaPanchangEngine* panchang_;
  const MuhurtaDoshaEngine* doshas_;
  const AuspiciousDayEngine* auspicious_;
  panchang::AmavasyaCache* cache_;
};

}  // namespace tarvano::muhurta
