/*
 * Computes the panchang of a moment from the sidereal longitudes of Sun and Moon, along with
 * sunrise, sunset and the window in which the Moon stays in one nakshatra. Wall-clock times are
 * first turned into Julian days through the place's zone; each ephemeris query then runs inside a
 * session with the sidereal mode set beforehand. Two small ring memos behind one mutex remember
 * recent sun events and Moon crossings, so that neighbouring days need not repeat a search. The
 * mutex is held only for reading and writing the memos, not during the searches.
 */
#include "features/panchang/muhurta_panchang_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "ephemeris/ephemeris.h"
#include "time/calendar.h"
#include "utils/ac_helpers.h"
#include "utils/astro_math.h"
#include "utils/constants.h"

namespace tarvano::panchang {

namespace eph = tarvano::ephemeris;

namespace {

// Only fourteen names, because the fifteenth tithi of each half has its own: Purnima for 15 and
// Amavasya for 30.
constexpr std::array<std::string_view, 14> kTithiNames = {
    "Pratipada", "Dwitiya", "Tritiya",  "Chaturthi", "Panchami",   "Shashthi",   "Saptami",
    "Ashtami",   "Navami",  "Dashami",  "Ekadashi",  "Dwadashi",   "Trayodashi", "Chaturdashi"};

constexpr std::int32_t kPositionFlags = eph::flag::swissEph | eph::flag::sidereal;

// Standard atmosphere of the rise and set search.
constexpr double kPressure = 1013.25;
constexpr double kTemperature = 15;

// floor(value / step) clamped to 0..max; 0 for a value that is not a number.
int bandIndex(double value, double step, int max) {
  // An elongation of 190 in steps of 12 gives 15. The negated test below also catches a value that
  // is not a number, which must not reach the integer cast.
  const double q = std::floor(value / step);
  if (!(q > 0)) return 0;
  return q > max ? max : static_cast<int>(q);
}

std::string signName(double longitude) {
  // Written as a negated range so that a value that is not a number fails it too and reads "---".
  if (!(longitude >= 0 && longitude < 360)) return "---";
  const auto index = static_cast<std::size_t>(longitude / 30);
  return std::string(utils::zodiacSigns[index < 12 ? index : 11].name);
}

}  // namespace

// The last few answers of the two searches that consecutive days repeat.
// A crossing is kept as the first whole second at which the Moon is not
// short of the target: the one number the search's result depends on
// besides the ends it is asked with.
struct MuhurtaPanchangEngine::Memo {
  // The number of slots in each ring; once they are full, a new answer overwrites the oldest.
  static constexpr std::size_t kept = 4;
  struct Rise {
    double from = 0;
    std::int32_t kind = 0;
    double latitude = 0;
    double longitude = 0;
    // Empty when the search found no event; that answer is remembered like any other.
    std::optional<double> event;
  };
  struct Crossing {
    double target = 0;
    std::int64_t firstSecond = 0;
    // Replaying the halvings needs to know whether the offset at firstSecond is exactly zero, so
    // it is kept beside the second.
    double firstOffset = 0;
  };
  // Guards both arrays and their next indices.
  std::mutex mutex;
  std::array<std::optional<Rise>, kept> rises;
  std::size_t nextRise = 0;
  std::array<std::optional<Crossing>, kept> crossings;
  std::size_t nextCrossing = 0;
};

// Only the address of the ephemeris is kept, so it must outlive the engine.
MuhurtaPanchangEngine::MuhurtaPanchangEngine(ephemeris::Ephemeris& ephemeris)
    : ephemeris_(&ephemeris), memo_(std::make_shared<Memo>()) {}

// --- zone and Julian day ---

TimeZone MuhurtaPanchangEngine::_safeLocation(const std::string& tzName) {
  // An unknown zone name does not fail the calculation: the times are then read as UTC.
  try {
    return TimeZone::find(tzName);
  } catch (...) {
    return TimeZone::utc();
  }
}

double MuhurtaPanchangEngine::_juldayForUtc(const DateTime& utc) {
  const LocalFields f = utc.toUtc().fields();
  // Fractions of a second are left out, so all moments within one second share a Julian day. The
  // Moon crossing search depends on this when it works in whole seconds.
  return eph::julianDay(f.year, f.month, f.day, f.hour + f.minute / 60.0 + f.second / 3600.0);
}

double MuhurtaPanchangEngine::_juldayForLocal(const DateTime& wallClock, const std::string& tzName) {
  return _juldayForLocal(wallClock, _safeLocation(tzName));
}

// Only the fields of wallClock count, read as local time in the zone; whether the value is flagged
// UTC makes no difference.
double MuhurtaPanchangEngine::_juldayForLocal(const DateTime& wallClock, const TimeZone& zone) {
  const LocalFields f = wallClock.fields();
  return _juldayForUtc(zone.instantFromLocal(f.year, f.month, f.day, f.hour, f.minute, f.second));
}

double MuhurtaPanchangEngine::_juldayForLocal(const ZonedTime& time) { return _juldayForUtc(time.instant()); }

DateTime MuhurtaPanchangEngine::_utcFromJulday(double julianDay) {
  const eph::CalendarDate c = eph::calendarDate(julianDay);
  double rest = c.hour;
  // Takes the whole part off and scales the remainder to the next unit: 6.5125 hours gives 6, then
  // 30.75 minutes gives 30, then 45 seconds. Anything below a microsecond is cut off.
  const auto take = [&rest](double scale) {
    const double whole = std::floor(rest);
    rest = (rest - whole) * scale;
    return static_cast<std::int64_t>(whole);
  };
  const std::int64_t hour = take(60);
  const std::int64_t minute = take(60);
  const std::int64_t second = take(1000);
  const std::int64_t millisecond = take(1000);
  const std::int64_t microsecond = take(1);
  return DateTime::utc(c.year, c.month, c.day, hour, minute, second, millisecond, microsecond);
}

// --- the limbs ---

std::string MuhurtaPanchangEngine::_karanaName(int halfTithi) {
  // The 60 half tithis of a lunar month hold four karanas that occur once, at 0 and at 57 to 59.
  // Those from 1 to 56 run eight times through the seven recurring names, so 8 reads the same name
  // as 1.
  if (halfTithi <= 0) return "Kimstughna";
  if (halfTithi == 57) return "Shakuni";
  if (halfTithi == 58) return "Chatushpada";
  if (halfTithi >= 59) return "Naga";
  return std::string(utils::recurrentKaranas[static_cast<std::size_t>((halfTithi - 1) % 7)]);
}

// Derives all the limbs from two longitudes without asking the ephemeris. Sun 10 and Moon 200 give
// an elongation of 190: band 15, so tithi 16, which is Krishna Pratipada, and half tithi 31 for
// the karana.
PanchangSnapshot MuhurtaPanchangEngine::_snapshotFromLongitudes(double sun, double moon) {
  PanchangSnapshot s;
  const double elongation = utils::detail::reduceLongitude(moon - sun);

  s.tithiNumber = bandIndex(elongation, 12, 29) + 1;
  if (s.tithiNumber == 15) {
    s.tithiName = "Purnima";
  } else if (s.tithiNumber == 30) {
    s.tithiName = "Amavasya";
  } else {
    const int n = s.tithiNumber < 15 ? s.tithiNumber : s.tithiNumber - 15;
    s.tithiName = std::string(kTithiNames[static_cast<std::size_t>(n - 1)]);
  }
  s.paksha = s.tithiNumber > 15 ? "Krishna" : "Shukla";

  s.karana = _karanaName(bandIndex(elongation, 6, 59));
  // The yoga comes from the sum of the two longitudes, unlike tithi and karana, which follow their
  // difference.
  s.yoga = utils::ACHelpers::getYogNames(bandIndex(utils::detail::reduceLongitude(sun + moon), nakshatraSpan, 26));

  // The nakshatra and pada of the shared lookup (no sub lord needed here).
  if (const auto nak = utils::ACHelpers::_staticGetNakshatra(moon)) {
    s.nakshatra = nak->nakshatra;
    s.pada = nak->pada;
  } else {
    s.nakshatra = "---";
  }

  s.moonSign = signName(moon);
  s.sunLongitude = sun;
  s.moonLongitude = moon;
  return s;
}

// --- ephemeris ---

void MuhurtaPanchangEngine::selectMode() const { ephemeris_->setSiderealMode(eph::ayanamsa::lahiri, 0, 0); }

std::pair<double, double> MuhurtaPanchangEngine::sunAndMoon(double julianDay) const {
  const double sun = ephemeris_->calcUt(julianDay, eph::body::sun, kPositionFlags).longitude;
  const double moon = ephemeris_->calcUt(julianDay, eph::body::moon, kPositionFlags).longitude;
  return {sun, moon};
}

PanchangSnapshot MuhurtaPanchangEngine::snapshotAt(const ZonedTime& time, const std::string&) const {
  const double jd = _juldayForLocal(time);
  // Held until the function returns, so the mode setting and both position queries belong to one
  // session.
  auto session = ephemeris_->session();
  selectMode();
  const auto [sun, moon] = sunAndMoon(jd);
  return _snapshotFromLongitudes(sun, moon);
}

std::pair<double, double> MuhurtaPanchangEngine::longitudesAt(const DateTime& wallClock, const TimeZone& zone) const {
  const double jd = _juldayForLocal(wallClock, zone);
  auto session = ephemeris_->session();
  selectMode();
  return sunAndMoon(jd);
}

// Asks for the Sun alone, which spares the Moon query of longitudesAt.
double MuhurtaPanchangEngine::sunLongitudeAt(const DateTime& wallClock, const TimeZone& zone) const {
  const double jd = _juldayForLocal(wallClock, zone);
  auto session = ephemeris_->session();
  selectMode();
  return ephemeris_->calcUt(jd, eph::body::sun, kPositionFlags).longitude;
}

PanchangSnapshot MuhurtaPanchangEngine::snapshotAt(const DateTime& wallClock, const std::string& tzName) const {
  const double jd = _juldayForLocal(wallClock, tzName);
  auto session = ephemeris_->session();
  selectMode();
  const auto [sun, moon] = sunAndMoon(jd);
  return _snapshotFromLongitudes(sun, moon);
}

// --- sunrise and sunset ---

std::optional<double> MuhurtaPanchangEngine::sunEvent(double from, std::int32_t kind, double latitude,
                                                      double longitude) const {
  {
    std::lock_guard<std::mutex> lock(memo_->mutex);
    // Exact comparison of doubles is enough here: the same question asked again arrives with
    // identical values, and a near miss merely leads to a new search.
    for (const auto& r : memo_->rises)
      if (r && r->from == from && r->kind == kind && r->latitude == latitude && r->longitude == longitude)
        return r->event;
  }
  // The position takes longitude before latitude, the reverse of this method's parameters; its
  // third value, the altitude, is 0.
  const auto event = ephemeris_->riseTrans(from, eph::body::sun, eph::flag::swissEph, kind,
                                           eph::GeoPosition{longitude, latitude, 0}, kPressure, kTemperature);
  // The lock was released during the search, so two threads may both compute and store the same
  // event. That costs a slot but does not change an answer.
  std::lock_guard<std::mutex> lock(memo_->mutex);
  memo_->rises[memo_->nextRise] = Memo::Rise{from, kind, latitude, longitude, event};
  memo_->nextRise = (memo_->nextRise + 1) % Memo::kept;
  return event;
}

std::optional<Sunrise> MuhurtaPanchangEngine::sunriseForDate(const DateTime& date, const std::string& tzName,
                                                             double latitude, double longitude) const {
  const TimeZone zone = _safeLocation(tzName);
  const LocalFields f = date.fields();
  // From 18:00 of the evening before, so the morning's rising is the first found.
  const DateTime start = zone.instantFromLocal(f.year, f.month, f.day).subtract(Duration::hours(6));
  const double j0 = _juldayForUtc(start);
  auto session = ephemeris_->session();
  selectMode();
  const auto rise = sunEvent(j0, eph::event::rise, latitude, longitude);
  // The Sun may not rise, as happens at high latitudes, and the date then has no sunrise.
  if (!rise) return std::nullopt;
  return Sunrise{ZonedTime(_utcFromJulday(*rise), zone), *rise};
}

std::optional<ZonedTime> MuhurtaPanchangEngine::sunsetAfter(const Sunrise& sunrise, double latitude,
                                                            double longitude) const {
  auto session = ephemeris_->session();
  selectMode();
  // Starting at the sunrise's own Julian day makes the first setting found the one that follows
  // it. The result takes its zone from the sunrise.
  const auto set = sunEvent(sunrise.julianDay, eph::event::set, latitude, longitude);
  if (!set) return std::nullopt;
  return ZonedTime(_utcFromJulday(*set), sunrise.time.zone());
}

std::optional<SunTimes> MuhurtaPanchangEngine::sunRiseSetForDate(const DateTime& date, const std::string& tzName,
                                                                 double latitude, double longitude) const {
  // Spans both searches; the methods called below open their own sessions inside this one.
  auto session = ephemeris_->session();
  const auto rise = sunriseForDate(date, tzName, latitude, longitude);
  if (!rise) return std::nullopt;
  const auto set = sunsetAfter(*rise, latitude, longitude);
  if (!set) return std::nullopt;
  return SunTimes{rise->time, *set};
}

// --- the Moon's nakshatra ---

double MuhurtaPanchangEngine::_moonLongitude(const ZonedTime& at) const {
  const double jd = _juldayForLocal(at);
  auto session = ephemeris_->session();
  selectMode();
  return ephemeris_->calcUt(jd, eph::body::moon, kPositionFlags).longitude;
}

std::optional<ZonedTime> MuhurtaPanchangEngine::_findMoonCrossing(const ZonedTime& later, const ZonedTime& earlier,
                                                                  double target) const {
  return findMoonCrossing(later, earlier, target, std::nullopt, std::nullopt);
}

// Finds when the Moon reaches target between earlier and later; note that the later end comes
// first. The optional longitudes spare a query and must be the Moon's at the whole second of their
// end. None is returned when the two ends do not bracket the crossing.
std::optional<ZonedTime> MuhurtaPanchangEngine::findMoonCrossing(const ZonedTime& later, const ZonedTime& earlier,
                                                                 double target, std::optional<double> moonAtEarlier,
                                                                 std::optional<double> moonAtLater) const {
  auto session = ephemeris_->session();
  selectMode();
  constexpr std::int64_t second = Duration::microsecondsPerSecond;
  // Signed offset from the target in [-180, 180) at the start of a whole
  // second (Julian days are whole seconds): negative while short of it.
  const auto offsetOf = [&](double moon) {
    // Adding 540 before the remainder centres the result on zero across the 0/360 seam: Moon 359
    // with target 1 gives 898, then 178, then -2; Moon 1 with target 359 gives +2.
    double d = std::fmod(moon - target + 540, 360);
    if (d < 0) d += 360;
    return d - 180;
  };
  const auto offsetAt = [&](std::int64_t wholeSecond) {
    const double jd = _juldayForUtc(DateTime::fromMicrosecondsSinceEpoch(wholeSecond * second, true));
    return offsetOf(ephemeris_->calcUt(jd, eph::body::moon, kPositionFlags).longitude);
  };
  const auto at = [&](std::int64_t us) {
    return ZonedTime(DateTime::fromMicrosecondsSinceEpoch(us, true), earlier.zone());
  };

  const std::int64_t lo0 = earlier.microsecondsSinceEpoch();
  const std::int64_t hi0 = later.microsecondsSinceEpoch();
  // Floor division rounds down for times before 1970 as well, where plain division would round
  // towards zero and pick the following second.
  const std::int64_t loSecond = calendar::floorDiv(lo0, second);
  const std::int64_t hiSecond = calendar::floorDiv(hi0, second);

  // The halvings replayed towards the start of the first second b whose
  // offset is not negative (firstOffset: the offset there).
  const auto replay = [&](std::int64_t b, double firstOffset) {
    std::int64_t lo = lo0, hi = hi0;
    // Forty halvings exhaust even a 48-hour bracket: its 172,800,000,000 microseconds are fewer
    // than 2 to the 38th.
    for (int i = 0; i < 40; ++i) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      const std::int64_t midSecond = calendar::floorDiv(mid, second);
      // The offset is exactly zero throughout this second, so a midpoint within it is already the
      // answer.
      if (midSecond == b && firstOffset == 0) return at(mid);
      if (midSecond < b) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return at(lo + (hi - lo) / 2);
  };

  // A crossing found before that lies inside these ends: the Moon is short
  // of the target at every second before it and past it after, so the ends
  // bracket it and the search would find the same second.
  std::optional<Memo::Crossing> seen;
  {
    std::lock_guard<std::mutex> lock(memo_->mutex);
    for (const auto& c : memo_->crossings) {
      // The lower bound is strict because a crossing at loSecond itself belongs to the checks on
      // the ends below, which may return earlier or none.
      if (c && c->target == target && loSecond < c->firstSecond && c->firstSecond <= hiSecond) {
        seen = c;
        break;
      }
    }
  }
  if (seen) {
    // Gives the same answer as the check of the upper end below, so a remembered crossing and a
    // fresh search agree.
    if (seen->firstSecond == hiSecond && seen->firstOffset == 0) return later;
    return replay(seen->firstSecond, seen->firstOffset);
  }

  const double dLo = moonAtEarlier ? offsetOf(*moonAtEarlier) : offsetAt(loSecond);
  if (dLo == 0) return earlier;
  const double dHi = moonAtLater ? offsetOf(*moonAtLater) : offsetAt(hiSecond);
  if (dHi == 0) return later;
  // Either the Moon is already past the target at the start or it is still short of it at the end.
  if (dLo > 0 || dHi < 0) return std::nullopt;

  // The result is that of 40 halvings of [earlier, later], each keeping the
  // half where the offset changes sign. The Moon never turns back, so the
  // sign changes once, at the start of the first second whose offset is not
  // negative; that second is found with a handful of positions (false
  // position, Illinois variant, on whole seconds) and the halvings are then
  // replayed without asking the ephemeris again.
  std::int64_t a = loSecond, b = hiSecond;
  double fa = dLo, fb = dHi, firstOffset = dHi;
  int side = 0;
  // Throughout the loop the offset is negative at a and not negative at b, so when they are one
  // second apart b is the second sought.
  for (int round = 0; b - a > 1; ++round) {
    std::int64_t x = a + (b - a) / 2;
    // After twelve interpolated rounds the loop simply halves, which bounds the work: 172,800
    // seconds need no more than 18 halvings.
    if (round < 12) {
      // Where a straight line between the ends meets zero: offsets -3 and 1 over 100 seconds
      // suggest a + 75. Clamping strictly inside the bracket makes every round shrink it.
      const double guess = static_cast<double>(a) + (-fa) * static_cast<double>(b - a) / (fb - fa);
      if (std::isfinite(guess)) x = std::clamp<std::int64_t>(std::llround(guess), a + 1, b - 1);
    }
    const double fx = offsetAt(x);
    if (fx < 0) {
      a = x;
      fa = fx;
      // When the same end moves twice running, the stored offset of the other is halved, which
      // pulls the next guess towards the end that is stuck.
      if (side < 0) fb /= 2;
      side = -1;
    } else {
      b = x;
      fb = fx;
      // Kept apart from fb, which may since be halved and would no longer be the true offset at b.
      firstOffset = fx;
      if (side > 0) fa /= 2;
      side = 1;
    }
  }

  {
    std::lock_guard<std::mutex> lock(memo_->mutex);
    // The ends are not stored: the crossing second holds for any bracket around it, and replay
    // recomputes the result for the ends it is given.
    memo_->crossings[memo_->nextCrossing] = Memo::Crossing{target, b, firstOffset};
    memo_->nextCrossing = (memo_->nextCrossing + 1) % Memo::kept;
  }
  return replay(b, firstOffset);
}

// Finds the nakshatra the Moon is in at the given moment, then searches back for its entry and
// forward for its exit. A Moon at 100 degrees is in index 7, between about 93.33 and 106.67.
std::optional<NakshatraWindow> MuhurtaPanchangEngine::moonNakshatraWindow(const ZonedTime& at,
                                                                          const std::string&) const {
  auto session = ephemeris_->session();
  // The Julian day of `at` is that of its whole second, where both searches
  // have an end: the Moon there is asked once.
  const double moon = _moonLongitude(at);
  const int i = bandIndex(moon, nakshatraSpan, 26);
  const double startBoundary = std::fmod(i * nakshatraSpan, 360);
  // The last nakshatra ends at the 0/360 seam, so its end is written as exactly 0 and owes nothing
  // to rounding.
  const double endBoundary = i == 26 ? 0.0 : std::fmod((i + 1) * nakshatraSpan, 360);

  // The Moon takes roughly a day to cross a nakshatra, so 48 hours each way contain the boundary.
  // The known longitude belongs to `at`, which is the later end here and the earlier one in the
  // next search.
  const auto start = findMoonCrossing(at, at.subtract(Duration::hours(48)), startBoundary, std::nullopt, moon);
  const auto end = findMoonCrossing(at.add(Duration::hours(48)), at, endBoundary, moon, std::nullopt);
  if (!start || !end) return std::nullopt;
  return NakshatraWindow{*start, *end, i};
}

// --- the calendar's days ---

PanchangSnapshot calendarPanchangSnapshot(const MuhurtaPanchangEngine& engine, const DateTime& date,
                                          const std::string& tzName) {
  const LocalFields f = date.fields();
  // Noon is passed as UTC-flagged fields only to carry the wall-clock values; snapshotAt reads
  // them in tzName.
  return engine.snapshotAt(DateTime::utc(f.year, f.month, f.day, 12), tzName);
}

std::vector<std::pair<DateTime, PanchangSnapshot>> calendarPanchangSnapshots(const MuhurtaPanchangEngine& engine,
                                                                             const DateTime& from,
                                                                             const DateTime& to,
                                                                             const std::string& tzName) {
  std::vector<std::pair<DateTime, PanchangSnapshot>> days;
  const LocalFields a = from.fields();
  const LocalFields b = to.fields();
  // Counting in day numbers carries the loop over month and year ends. Both dates are included,
  // and a from later than to gives an empty list.
  const std::int64_t first = calendar::daysFromCivil(a.year, a.month, a.day);
  const std::int64_t last = calendar::daysFromCivil(b.year, b.month, b.day);
  for (std::int64_t n = first; n <= last; ++n) {
    const calendar::CivilDate c = calendar::civilFromDays(n);
    // The key is the date at midnight, while its snapshot is taken at noon in the place's zone.
    days.emplace_back(DateTime(c.year, c.month, c.day),
                      engine.snapshotAt(DateTime::utc(c.year, c.month, c.day, 12), tzName));
  }
  return days;
}

}  // namespace tarvano::panchang
