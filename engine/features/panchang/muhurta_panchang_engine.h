#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/panchang/zoned_time.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::ephemeris {
class Ephemeris;
}

namespace tarvano::panchang {

// The five limbs and the two longitudes at one instant. Built only by
// MuhurtaPanchangEngine::snapshotAt.
struct PanchangSnapshot {
  int tithiNumber = 0;      // 1..15 bright half (15 full moon), 16..30 dark half (30 new moon)
  std::string tithiName;    // "Pratipada" .. "Chaturdashi", "Purnima", "Amavasya"
  std::string paksha;       // "Shukla" or "Krishna"
  std::string nakshatra;    // the Moon's nakshatra, "---" when none
  std::string pada;         // "Pada 1" .. "Pada 4", empty when none
  std::string yoga;         // one of the 27 yoga names
  std::string karana;       // "Kimstughna", the seven recurring ones, "Shakuni", "Chatushpada", "Naga"
  double sunLongitude = 0;  // sidereal (Lahiri), degrees in [0, 360)
  double moonLongitude = 0;
  std::string moonSign;  // "Aries" .. "Pisces", "---" when none

  bool operator==(const PanchangSnapshot&) const = default;
};

struct SunTimes {
  ZonedTime sunrise;
  ZonedTime sunset;
};

// A sunrise and the Julian day (UT) it was found at, where the search for
// the sunset that follows it starts.
struct Sunrise {
  ZonedTime time;
  double julianDay = 0;
};

// The stretch of the Moon's present nakshatra around an instant.
struct NakshatraWindow {
  ZonedTime start;  // the Moon entered the nakshatra
  ZonedTime end;    // the Moon leaves it
  int nakshatraIndex = 0;  // 0 (Ashwini) .. 26 (Revati)
};

// The one place where the panchang and muhurta computations ask the
// ephemeris about the Sun and the Moon. Apart from the ephemeris it asks it
// keeps only a memo of its last few sunrises and nakshatra crossings (shared
// by its copies), since consecutive days ask for the same ones again: the
// next day's sunrise, and the boundary the Moon crossed or will cross. Every
// operation holds the ephemeris for its whole length and
// selects the Lahiri ayanamsa first, so nakshatra, yoga and sign names do
// not depend on what another engine computed last (the mode stays selected
// afterwards, as every engine selects its own).
//
// "Plain" date-times: where an operation takes a DateTime, only its calendar
// fields (year .. second, as DateTime::fields() gives them) are used, read as
// the wall-clock time at the place. An unknown zone name means UTC.
//
// Ephemeris failures raise ephemeris::EphemerisError, uncaught here.
class MuhurtaPanchangEngine {
 public:
  static constexpr double nakshatraSpan = 13.333333333333334;

  explicit MuhurtaPanchangEngine(ephemeris::Ephemeris& ephemeris);

  // The panchang at the zoned time's instant (its own zone wins over tzName).
  PanchangSnapshot snapshotAt(const ZonedTime& time, const std::string& tzName) const;
  // The panchang at the wall-clock time of the plain date-time in tzName.
  PanchangSnapshot snapshotAt(const DateTime& wallClock, const std::string& tzName) const;

  // Sunrise and sunset of the calendar date (year, month, day of the plain
  // date) at the place: upper limb, standard refraction (1013.25 hPa,
  // 15 degrees C), height 0. Nothing when the Sun does not rise or set.
  std::optional<SunTimes> sunRiseSetForDate(const DateTime& date, const std::string& tzName, double latitude,
                                            double longitude) const;
  // The two halves of it, for callers that need the sunset of few dates
  // or none: the date's sunrise, and the first sunset after a sunrise.
  std::optional<Sunrise> sunriseForDate(const DateTime& date, const std::string& tzName, double latitude,
                                        double longitude) const;
  std::optional<ZonedTime> sunsetAfter(const Sunrise& sunrise, double latitude, double longitude) const;

  // The sidereal longitudes of the Sun and the Moon (first, second) at the
  // wall-clock time of the plain date-time in an already resolved zone: the
  // numbers snapshotAt works from, for searches that read nothing else.
  std::pair<double, double> longitudesAt(const DateTime& wallClock, const TimeZone& zone) const;
  // The first of them alone.
  double sunLongitudeAt(const DateTime& wallClock, const TimeZone& zone) const;

  // Start and end of the nakshatra the Moon stands in at `at`, both in
  // at's zone; nothing when a boundary is not found within 48 hours.
  std::optional<NakshatraWindow> moonNakshatraWindow(const ZonedTime& at, const std::string& tzName) const;

  // --- inner steps, public for the callers' tests ---

  // The zone of the name, UTC when the database lacks it.
  static TimeZone _safeLocation(const std::string& tzName);
  // Julian day (UT) of a plain date-time read in the zone, or of an instant.
  static double _juldayForLocal(const DateTime& wallClock, const std::string& tzName);
  static double _juldayForLocal(const DateTime& wallClock, const TimeZone& zone);
  static double _juldayForLocal(const ZonedTime& time);
  // Julian day (UT) of the UTC fields; milliseconds and below are dropped.
  static double _juldayForUtc(const DateTime& utc);
  // The UTC instant of a Julian day, each field of the day fraction rounded down.
  static DateTime _utcFromJulday(double julianDay);
  // Karana of a half-tithi index 0..59.
  static std::string _karanaName(int halfTithi);
  // The limbs of the two sidereal longitudes.
  static PanchangSnapshot _snapshotFromLongitudes(double sunLongitude, double moonLongitude);

  double _moonLongitude(const ZonedTime& at) const;
  // The instant in [earlier, later] at which the Moon reaches the target
  // longitude, by bisection; nothing when the two ends do not bracket it.
  std::optional<ZonedTime> _findMoonCrossing(const ZonedTime& later, const ZonedTime& earlier,
                                             double target) const;

  ephemeris::Ephemeris& ephemeris() const { return *ephemeris_; }

 private:
  // Sun and Moon, sidereal, at a Julian day (UT); the caller holds a session
  // with the mode selected.
  std::pair<double, double> sunAndMoon(double julianDay) const;
  void selectMode() const;
  // The Sun's first rise or set (event::rise, event::set) after a Julian
  // day (UT), from the memo when asked before; the caller holds a session
  // with the mode selected.
  std::optional<double> sunEvent(double from, std::int32_t kind, double latitude, double longitude) const;
  // _findMoonCrossing with the Moon's longitude at the whole second of
  // either end when the caller already has it.
  std::optional<ZonedTime> findMoonCrossing(const ZonedTime& later, const ZonedTime& earlier, double target,
                                            std::optional<double> moonAtEarlier,
                                            std::optional<double> moonAtLater) const;

  struct Memo;
  ephemeris::Ephemeris* ephemeris_;
  std::shared_ptr<Memo> memo_;
};

// One day of the pooja diary's calendar: the snapshot at 12:00 wall-clock
// time of the date at the place.
PanchangSnapshot calendarPanchangSnapshot(const MuhurtaPanchangEngine& engine, const DateTime& date,
                                          const std::string& tzName);

// Every calendar day from the date of `from` through the date of `to`, both
// included (empty when from lies after to): the day at 00:00 as a local
// DateTime, and the snapshot at 12:00 of that day at the place. Days are
// stepped by calendar date, so no day repeats or goes missing across a
// daylight-saving change.
std::vector<std::pair<DateTime, PanchangSnapshot>> calendarPanchangSnapshots(const MuhurtaPanchangEngine& engine,
                                                                             const DateTime& from,
                                                                             const DateTime& to,
                                                                             const std::string& tzName);

}  // namespace tarvano::panchang
