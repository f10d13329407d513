#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::panchang {

class MuhurtaPanchangEngine;

// The two ways of naming lunar months: new moon to new moon, or full moon to
// full moon (the dark half then belongs to the following month).
enum class LunarConvention { amanta, purnimanta };

// "amanta" or "purnimanta": the stored form of the user's choice.
std::string_view name(LunarConvention convention);
// "LunarConvention.amanta".
std::string toString(LunarConvention convention);

// The month names by index, Chaitra first.
inline constexpr std::array<std::string_view, 12> lunarMonthNames = {
    "Chaitra", "Vaishakha", "Jyeshtha", "Ashadha",      "Shravan", "Bhadrapada",
    "Ashwin",  "Kartik",    "Margashirsha", "Pausha", "Magha",   "Phalguna"};

struct LunarMonth {
  int monthIndex = -1;     // 0 (Chaitra) .. 11 (Phalguna); -1 unknown
  std::string paksha;      // "Shukla" or "Krishna"; empty when unknown
  int tithiInPaksha = 0;   // 1..15 (15: Purnima in Shukla, Amavasya in Krishna); 0 unknown
  bool isAdhik = false;    // intercalary
  LunarConvention convention = LunarConvention::amanta;

  static LunarMonth unknown() { return LunarMonth{}; }
  bool isUnknown() const { return monthIndex < 0; }
  bool operator==(const LunarMonth&) const = default;
};

// One new moon: its wall-clock time at the place (see LunarCalendar) and the
// sidereal sign of the Sun then (0 Aries .. 11 Pisces).
struct LunarEvent {
  DateTime time;
  int sunSignIndex = 0;
  bool operator==(const LunarEvent&) const = default;
};

// The new moons already searched per place, kept for the life of the
// process: one searched span per place, which grows as calendars ask for
// days next to it (only the days it lacks are searched). A span far from
// the kept one, dearer to join than to search afresh, replaces it.
class AmavasyaCache {
 public:
  struct CachedRange {
    DateTime from;
    DateTime to;
    std::vector<LunarEvent> events;
  };

  // What a preparation of [from, to] still has to search: nothing and the
  // events when the span covers it, else the stretches to search (whole
  // days from midnight to midnight, as the padded spans are) and the kept
  // events they will join.
  struct Plan {
    std::vector<std::pair<DateTime, DateTime>> missing;
    std::vector<LunarEvent> kept;
  };

  // The process-wide cache.
  static AmavasyaCache& shared();

  // "Asia/Kolkata|23.1828|75.7772": the zone and the coordinates with four decimals.
  static std::string placeKey(const std::string& tzName, double latitude, double longitude);

  // The events of the place's entry when it covers [from, to].
  std::optional<std::vector<LunarEvent>> covering(const std::string& key, const DateTime& from,
                                                  const DateTime& to) const;
  Plan plan(const std::string& key, const DateTime& from, const DateTime& to) const;
  // Adds the result of a search: joined to the entry when it overlaps or
  // touches it, otherwise replacing it; nothing when the entry covers it.
  void store(const std::string& key, CachedRange range);
  std::optional<CachedRange> entry(const std::string& key) const;

 private:
  void storeLocked(const std::string& key, CachedRange range);

  mutable std::mutex mutex_;
  std::map<std::string, CachedRange> ranges_;
};

class LunarCalendar;

// A preparation that runs one day of the new-moon search per step, so an
// event loop can interleave other work (the App calls step() from a
// zero-time timer until it returns true). The calendar must outlive it.
class LunarPreparation {
 public:
  // Runs one step; true once the calendar's events are in place. Errors of
  // the panchang engine pass through; nothing is cached then.
  bool step();
  bool done() const { return done_; }

 private:
  friend class LunarCalendar;
  LunarPreparation(LunarCalendar& calendar, DateTime from, DateTime to);

  void finish();

  LunarCalendar* calendar_;
  DateTime from_, to_;  // the padded span (wall-clock form)
  AmavasyaCache::Plan plan_;
  std::size_t piece_ = 0;  // the stretch of the plan being searched
  bool inPiece_ = false;
  DateTime t_;
  double e_ = 0;
  std::vector<std::vector<LunarEvent>> found_;  // per stretch
  bool started_ = false;
  bool done_ = false;
};

// The lunar months around a span of dates at one place.
//
// Times here are plain date-times: only their calendar fields count, read as
// the wall-clock time at the place. The calendar keeps them as UTC-flagged
// DateTimes holding those wall-clock fields (so LunarEvent::time.fields()
// is the wall-clock time of the new moon at the place) and orders them by
// those fields, whatever the device zone.
class LunarCalendar {
 public:
  // Uses the process-wide cache unless given another.
  LunarCalendar(std::string tzName, double latitude, double longitude, const MuhurtaPanchangEngine& engine,
                AmavasyaCache* cache = nullptr);

  // Finds, or takes from the cache, the new moons from 40 days before the
  // date of `from` to 40 days after the date of `to`.
  void prepare(const DateTime& from, const DateTime& to);
  // The same, one day per step.
  LunarPreparation startPreparation(const DateTime& from, const DateTime& to);

  bool isReady() const { return !events_.empty(); }
  const std::vector<LunarEvent>& events() const { return events_; }
  // True when the new moons in place are the ones on both sides of the
  // date: both fall within the span the last preparation searched, so a
  // calendar kept across dates reads the date's months without preparing
  // again, and reads what a calendar prepared for the date alone would.
  bool knowsMonthOf(const DateTime& date) const;

  // tithiNumber: the date's snapshot tithi (1..30), supplied by the caller.
  LunarMonth amantaMonthFor(const DateTime& date, int tithiNumber) const;
  LunarMonth purnimantaMonthFor(const DateTime& date, int tithiNumber) const;

  const std::string& tzName() const { return tzName_; }
  double latitude() const { return latitude_; }
  double longitude() const { return longitude_; }

  // --- inner steps ---

  // The plain date-time's fields as a UTC-flagged DateTime.
  static DateTime _wallClock(const DateTime& plain);
  // Moon minus Sun in (-180, 180]: crosses zero upwards at each new moon.
  double _signedDiff(const DateTime& wallClock) const;
  std::pair<DateTime, DateTime> _paddedRange(const DateTime& from, const DateTime& to) const;
  DateTime _bisect(DateTime lo, DateTime hi) const;
  LunarEvent _eventAt(const DateTime& wallClock) const;
  // Last event at or before the date; first event strictly after it.
  const LunarEvent* _eventBefore(const DateTime& wallClock) const;
  const LunarEvent* _eventAfter(const DateTime& wallClock) const;

 private:
  friend class LunarPreparation;
  std::string cacheKey() const;

  std::string tzName_;
  double latitude_;
  double longitude_;
  TimeZone zone_;  // tzName_ resolved once (UTC when unknown)
  const MuhurtaPanchangEngine* engine_;
  AmavasyaCache* cache_;
  std::vector<LunarEvent> events_;
  // The padded span of the last finished preparation: every new moon in it
  // is among events_.
  std::optional<std::pair<DateTime, DateTime>> searched_;
};

// The amanta and purnimanta months of one date at one place (the lunar-month
// provider's computation): a calendar prepared around the date.
struct LunarMonthPair {
  LunarMonth amanta;
  LunarMonth purnimanta;
};
LunarMonthPair panchangLunarMonth(const MuhurtaPanchangEngine& engine, const DateTime& date, double latitude,
                                  double longitude, int tithi, const std::string& tzName,
                                  AmavasyaCache* cache = nullptr);

// The label of a festival rule (month index in amanta, paksha text, tithi
// within the paksha) in a convention: "Shravan Krishna Ashtami",
// "Chaitra Purnima", "Ashwin Amavasya"; empty for a month outside 0..11.
class LunarLabelFormatter {
 public:
  static std::string format(int amantaMonthIndex, std::string_view paksha, int tithiInPaksha,
                            LunarConvention convention);
};

}  // namespace tarvano::panchang
