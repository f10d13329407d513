#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/fake_ephemeris.h"
#include "utils/ac_helpers.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "panchang_fixture.h"

namespace tarvano::panchang {
namespace {

using namespace tarvano::panchang::test;
namespace eph = tarvano::ephemeris;

// --- the limbs of two longitudes, through a fake ephemeris ---

struct LimbCase {
  double sun, moon;
  int tithi;
  const char* tithiName;
  const char* paksha;
  const char* karana;
  const char* yoga;
  const char* moonSign;
};

TEST(PanchangSnapshotLimbs, FromTheSunAndMoonLongitudes) {
  const LimbCase cases[] = {
      // Exact new moon.
      {100, 100, 1, "Pratipada", "Shukla", "Kimstughna", "Siddhi", "Cancer"},
      // Elongation just below 360.
      {10, 9.9999999, 30, "Amavasya", "Krishna", "Naga", "Priti", "Aries"},
      // [168, 180): Purnima; half-tithis 28 and 29 are Vishti and Bava.
      {0, 170, 15, "Purnima", "Shukla", "Vishti", "Vyaghata", "Virgo"},
      {0, 179.5, 15, "Purnima", "Shukla", "Bava", "Harshana", "Virgo"},
      {0, 180, 16, "Pratipada", "Krishna", "Balava", "Harshana", "Libra"},
      {0, 6, 1, "Pratipada", "Shukla", "Bava", "Vishkumbha", "Aries"},
      {0, 12, 2, "Dwitiya", "Shukla", "Balava", "Vishkumbha", "Aries"},
      {0, 30, 3, "Tritiya", "Shukla", "Gara", "Ayushman", "Taurus"},
      {0, 330, 28, "Trayodashi", "Krishna", "Vanija", "Brahma", "Pisces"},
      {0, 342, 29, "Chaturdashi", "Krishna", "Shakuni", "Indra", "Pisces"},
      {0, 348, 30, "Amavasya", "Krishna", "Chatushpada", "Vaidhriti", "Pisces"},
      // Sun and Moon summing to just below 360 give the last yoga.
      {200, 159.99999, 27, "Dwadashi", "Krishna", "Taitila", "Vaidhriti", "Virgo"},
      {300, 50, 10, "Dashami", "Shukla", "Taitila", "Vaidhriti", "Taurus"},
      {300, 60, 11, "Ekadashi", "Shukla", "Vanija", "Vishkumbha", "Gemini"},
  };
  for (const LimbCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sun " << c.sun << " moon " << c.moon);
    eph::FakeEphemeris fake;
    fake.setPosition(eph::body::sun, eph::Position{.longitude = c.sun});
    fake.setPosition(eph::body::moon, eph::Position{.longitude = c.moon});
    const PanchangSnapshot s = MuhurtaPanchangEngine(fake).snapshotAt(DateTime::utc(2026, 3, 2, 12), "UTC");
    EXPECT_EQ(s.tithiNumber, c.tithi);
    EXPECT_EQ(s.tithiName, c.tithiName);
    EXPECT_EQ(s.paksha, c.paksha);
    EXPECT_EQ(s.karana, c.karana);
    EXPECT_EQ(s.yoga, c.yoga);
    EXPECT_EQ(s.moonSign, c.moonSign);
    EXPECT_EQ(s.sunLongitude, c.sun);
    EXPECT_EQ(s.moonLongitude, c.moon);
    // Nakshatra and pada are the shared lookup's.
    const utils::NakAndPad nak = utils::ACHelpers::getNakAndPad(c.moon);
    EXPECT_EQ(s.nakshatra, nak.nakshatra);
    EXPECT_EQ(s.pada, nak.pada);
  }
}

TEST(PanchangSnapshotLimbs, KaranaOfEveryHalfTithi) {
  const char* recurring[] = {"Bava", "Balava", "Kaulava", "Taitila", "Gara", "Vanija", "Vishti"};
  EXPECT_EQ(MuhurtaPanchangEngine::_karanaName(0), "Kimstughna");
  for (int k = 1; k <= 56; ++k) EXPECT_EQ(MuhurtaPanchangEngine::_karanaName(k), recurring[(k - 1) % 7]) << k;
  EXPECT_EQ(MuhurtaPanchangEngine::_karanaName(57), "Shakuni");
  EXPECT_EQ(MuhurtaPanchangEngine::_karanaName(58), "Chatushpada");
  EXPECT_EQ(MuhurtaPanchangEngine::_karanaName(59), "Naga");
}

TEST(PanchangSnapshotLimbs, MoonLongitudeThatIsNotANumberNamesNothing) {
  const PanchangSnapshot s = MuhurtaPanchangEngine::_snapshotFromLongitudes(10, std::nan(""));
  EXPECT_EQ(s.nakshatra, "---");
  EXPECT_EQ(s.pada, "");
  EXPECT_EQ(s.moonSign, "---");
}

// The engine names nakshatras, yogas and signs in Lahiri, whatever mode
// another engine left selected.
TEST(PanchangEngineMode, EveryOperationSelectsLahiriAndAsksForSiderealPositions) {
  eph::FakeEphemeris fake;
  fake.setPosition(eph::body::sun, eph::Position{.longitude = 10});
  fake.setPosition(eph::body::moon, eph::Position{.longitude = 20});
  const MuhurtaPanchangEngine engine(fake);

  fake.setSiderealMode(eph::ayanamsa::faganBradley, 0, 0);
  engine.snapshotAt(DateTime::utc(2026, 3, 2, 12), "UTC");
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::lahiri);
  EXPECT_NE(fake.lastFlags() & eph::flag::sidereal, 0);

  fake.setSiderealMode(eph::ayanamsa::raman, 0, 0);
  engine.moonNakshatraWindow(ZonedTime(DateTime::utc(2026, 3, 2), TimeZone::utc()), "UTC");
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::lahiri);

  fake.setSiderealMode(eph::ayanamsa::krishnamurti, 0, 0);
  fake.setEvent(eph::body::sun, eph::event::rise, eph::julianDay(2026, 3, 2, 1));
  fake.setEvent(eph::body::sun, eph::event::set, eph::julianDay(2026, 3, 2, 13));
  engine.sunRiseSetForDate(DateTime::utc(2026, 3, 2), "UTC", 23, 75);
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::lahiri);
}

TEST(PanchangEngineMode, EphemerisFailuresPassThrough) {
  eph::FakeEphemeris fake;  // knows no positions
  const MuhurtaPanchangEngine engine(fake);
  EXPECT_THROW(engine.snapshotAt(DateTime::utc(2026, 3, 2, 12), "UTC"), eph::EphemerisError);
}

TEST_F(SwissEngineTest, LahiriPositionsEvenAfterAnotherModeWasSelected) {
  const double jd = eph::julianDay(2024, 4, 8, 6);
  eph.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  const double lahiriMoon = eph.calcUt(jd, eph::body::moon, eph::flag::sidereal).longitude;
  eph.setSiderealMode(eph::ayanamsa::faganBradley, 0, 0);

  const PanchangSnapshot s = engine.snapshotAt(zoned(DateTime::utc(2024, 4, 8, 6), "UTC"), "UTC");
  EXPECT_NEAR(s.moonLongitude, lahiriMoon, 1e-9);
  EXPECT_EQ(eph::SwissEphemeris::siderealMode(), eph::ayanamsa::lahiri);
}

// --- zones and plain date-times ---

TEST_F(SwissEngineTest, PlainDateTimesAreWallClockAtThePlaceAndZonedTimesKeepTheirInstant) {
  const PanchangSnapshot plain = engine.snapshotAt(DateTime::utc(2024, 4, 8, 12), kKolkata);
  // The zoned time's own zone wins over the name passed.
  const PanchangSnapshot zonedSame = engine.snapshotAt(ZonedTime::fromLocal(TimeZone::find(kKolkata), 2024, 4, 8, 12), "UTC");
  EXPECT_EQ(plain, zonedSame);

  // Only the fields of a plain value count, whatever the device zone.
  const std::string device = DateTime::deviceZoneName();
  DateTime::setDeviceZone(kNewYork);
  const PanchangSnapshot local = engine.snapshotAt(DateTime(2024, 4, 8, 12), kKolkata);
  DateTime::setDeviceZone(device);
  EXPECT_EQ(local, plain);

  // 12:00 in Kolkata is 06:30 UTC.
  EXPECT_EQ(plain, engine.snapshotAt(DateTime::utc(2024, 4, 8, 6, 30), "UTC"));
}

TEST_F(SwissEngineTest, UnknownZonesAreUtc) {
  for (const char* bad : {"Mars/Olympus", "", "not a zone", "../../etc/passwd"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(engine.snapshotAt(DateTime::utc(2024, 4, 8, 12), bad),
              engine.snapshotAt(DateTime::utc(2024, 4, 8, 12), "UTC"));
    EXPECT_EQ(MuhurtaPanchangEngine::_safeLocation(bad), TimeZone::utc());
  }
  const auto sun = engine.sunRiseSetForDate(DateTime::utc(2024, 4, 8), "Mars/Olympus", kUjjainLat, kUjjainLon);
  ASSERT_TRUE(sun);
  EXPECT_EQ(sun->sunrise.zone(), TimeZone::utc());
}

TEST(PanchangJulianDay, WholeSecondsOfTheUtcFields) {
  EXPECT_EQ(MuhurtaPanchangEngine::_juldayForUtc(DateTime::utc(2024, 1, 1, 0, 0, 0, 999, 999)),
            eph::julianDay(2024, 1, 1, 0));
  EXPECT_DOUBLE_EQ(MuhurtaPanchangEngine::_juldayForUtc(DateTime::utc(2024, 1, 1, 18)), 2460311.25);
  // A Julian day back to UTC: each field rounded down.
  // A Julian day back to UTC (a double resolves a present-day Julian day to
  // some tens of microseconds).
  EXPECT_EQ(MuhurtaPanchangEngine::_utcFromJulday(2460311.25), DateTime::utc(2024, 1, 1, 18));
  const DateTime t = MuhurtaPanchangEngine::_utcFromJulday(eph::julianDay(2024, 4, 8, 18 + 21 / 60.0 + 30.25 / 3600));
  EXPECT_TRUE(t.isUtc());
  EXPECT_LT(t.difference(utc(2024, 4, 8, 18, 21, 30.25)).abs(), Duration::microseconds(100));
}

// --- accuracy against published and independent values ---

struct Published {
  int month, day, hour, minute;
};

// U.S. Naval Observatory, "Phases of the Moon" for 2024 (UT, to the minute).
// A new moon ends tithi 30 (Amavasya); a full moon ends tithi 15 (Purnima).
const Published kNewMoons2024[] = {{1, 11, 11, 57}, {2, 9, 22, 59},  {3, 10, 9, 0},   {4, 8, 18, 21},
                                   {5, 8, 3, 22},   {6, 6, 12, 38},  {7, 5, 22, 57},  {8, 4, 11, 13},
                                   {9, 3, 1, 55},   {10, 2, 18, 49}, {11, 1, 12, 47}, {12, 1, 6, 21},
                                   {12, 30, 22, 27}};
const Published kFullMoons2024[] = {{1, 25, 17, 54}, {2, 24, 12, 30},  {3, 25, 7, 0},    {4, 23, 23, 49},
                                    {5, 23, 13, 53}, {6, 22, 1, 8},    {7, 21, 10, 17},  {8, 19, 18, 26},
                                    {9, 18, 2, 34},  {10, 17, 11, 26}, {11, 15, 21, 28}, {12, 15, 9, 2}};

TEST_F(SwissEngineTest, TithiEndsWithinAMinuteOfThePublishedMoonPhases) {
  const auto tithiAt = [&](const DateTime& t) { return engine.snapshotAt(zoned(t, kKolkata), kKolkata).tithiNumber; };
  for (const Published& p : kNewMoons2024) {
    const DateTime t = DateTime::utc(2024, p.month, p.day, p.hour, p.minute);
    SCOPED_TRACE(t.toIso8601String());
    EXPECT_EQ(tithiAt(t.subtract(Duration::minutes(1))), 30);
    EXPECT_EQ(tithiAt(t.add(Duration::minutes(1))), 1);
  }
  for (const Published& p : kFullMoons2024) {
    const DateTime t = DateTime::utc(2024, p.month, p.day, p.hour, p.minute);
    SCOPED_TRACE(t.toIso8601String());
    EXPECT_EQ(tithiAt(t.subtract(Duration::minutes(1))), 15);
    EXPECT_EQ(tithiAt(t.add(Duration::minutes(1))), 16);
  }
}

// Nakshatra and yoga end times (UTC), derived independently by bisection
// to 0.01 s on swetest's sidereal (-sid1, Lahiri) Sun and Moon longitudes
// against the exact 13°20' boundaries. The bar is one minute; the
// engine's Julian days are whole seconds, so a few seconds is the honest
// tolerance and catches far more.
struct EndCase {
  DateTime at;
  int nakshatra;
  DateTime nakshatraEnd;
  const char* yogaBefore;
  const char* yogaAfter;
  DateTime yogaEnd;
};

constexpr double kEndTolerance = 3;  // seconds

TEST_F(SwissEngineTest, NakshatraAndYogaEndTimesMatchSwetest) {
  const EndCase cases[] = {
      {utc(2024, 4, 8, 0), 25, utc(2024, 4, 8, 4, 42, 42.379), "Indra", "Vaidhriti", utc(2024, 4, 8, 12, 43, 40.895)},
      {utc(2024, 10, 31, 12), 13, utc(2024, 10, 31, 19, 14, 40.661), "Priti", "Ayushman",
       utc(2024, 11, 1, 5, 10, 44.530)},
      {utc(2025, 1, 14, 0), 6, utc(2025, 1, 14, 4, 47, 0.668), "Vishkumbha", "Priti", utc(2025, 1, 14, 21, 28, 16.464)},
      {utc(2026, 3, 2, 0), 8, utc(2026, 3, 2, 2, 21, 41.217), "Atiganda", "Sukarma", utc(2026, 3, 2, 6, 49, 15.010)},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.at.toIso8601String());
    const auto window = engine.moonNakshatraWindow(zoned(c.at, kKolkata), kKolkata);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->nakshatraIndex, c.nakshatra);
    EXPECT_NEAR(secondsBetween(window->end, c.nakshatraEnd), 0, kEndTolerance);
    EXPECT_EQ(window->end.zone().name(), kKolkata);

    const auto yogaAt = [&](const DateTime& t) { return engine.snapshotAt(zoned(t, kKolkata), kKolkata).yoga; };
    EXPECT_EQ(yogaAt(c.yogaEnd.subtract(Duration::seconds(5))), c.yogaBefore);
    EXPECT_EQ(yogaAt(c.yogaEnd.add(Duration::seconds(5))), c.yogaAfter);
  }
}

TEST_F(SwissEngineTest, RevatiEndsAcrossTheWrapToZeroDegrees) {
  // Revati ends when the Moon reaches 0 degrees (swetest bisection as above).
  const auto window = engine.moonNakshatraWindow(zoned(utc(2024, 4, 8, 12), kKolkata), kKolkata);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->nakshatraIndex, 26);
  EXPECT_NEAR(secondsBetween(window->start, utc(2024, 4, 8, 4, 42, 42.379)), 0, kEndTolerance);
  EXPECT_NEAR(secondsBetween(window->end, utc(2024, 4, 9, 2, 2, 6.312)), 0, kEndTolerance);
  EXPECT_EQ(engine.snapshotAt(window->end.add(Duration::seconds(5)), kKolkata).nakshatra, "Ashwini");
}

// Sunrise and sunset (upper limb, standard refraction) from swetest -rise
// at the same places, printed to tenths of a second.
struct SunCase {
  const char* zone;
  double lat, lon;
  int y, m, d;
  DateTime rise, set;
  const char* localRise;  // wall clock, to the minute
};

TEST_F(SwissEngineTest, SunriseAndSunsetMatchSwetest) {
  const SunCase cases[] = {
      {kKolkata, kUjjainLat, kUjjainLon, 2024, 4, 8, utc(2024, 4, 8, 0, 42, 29.4), utc(2024, 4, 8, 13, 15, 9.2),
       "06:12"},
      // Summer: the evening before set after 18:00, so the first setting
      // found is replaced by the one after the rising.
      {kKolkata, kUjjainLat, kUjjainLon, 2024, 6, 21, utc(2024, 6, 21, 0, 11, 56.7), utc(2024, 6, 21, 13, 45, 35.2),
       "05:41"},
      {kKolkata, kUjjainLat, kUjjainLon, 2024, 12, 21, utc(2024, 12, 21, 1, 33, 46.3),
       utc(2024, 12, 21, 12, 16, 22.9), "07:03"},
      // New York around the change to daylight saving time on 10 March.
      {kNewYork, kNewYorkLat, kNewYorkLon, 2024, 3, 9, utc(2024, 3, 9, 11, 16, 32.5), utc(2024, 3, 9, 22, 56, 48.2),
       "06:16"},
      {kNewYork, kNewYorkLat, kNewYorkLon, 2024, 3, 10, utc(2024, 3, 10, 11, 14, 55.9),
       utc(2024, 3, 10, 22, 57, 54.1), "07:14"},
      {kNewYork, kNewYorkLat, kNewYorkLon, 2024, 3, 11, utc(2024, 3, 11, 11, 13, 18.9),
       utc(2024, 3, 11, 22, 58, 59.8), "07:13"},
      {kNewYork, kNewYorkLat, kNewYorkLon, 2024, 11, 3, utc(2024, 11, 3, 11, 29, 22.5), utc(2024, 11, 3, 21, 49, 16.7),
       "06:29"},
      // Reykjavik at midsummer sets after midnight: the date's sunset falls on the next day.
      {"Atlantic/Reykjavik", 64.1466, -21.9426, 2024, 6, 20, utc(2024, 6, 20, 2, 55, 28.5),
       utc(2024, 6, 21, 0, 3, 35.1), "02:55"},
  };
  for (const SunCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.y << "-" << c.m << "-" << c.d);
    const auto sun = engine.sunRiseSetForDate(DateTime::utc(c.y, c.m, c.d), c.zone, c.lat, c.lon);
    ASSERT_TRUE(sun);
    EXPECT_NEAR(secondsBetween(sun->sunrise, c.rise), 0, 0.1);
    EXPECT_NEAR(secondsBetween(sun->sunset, c.set), 0, 0.1);
    EXPECT_EQ(sun->sunrise.zone().name(), c.zone);
    const LocalFields f = sun->sunrise.fields();
    char hm[8];
    std::snprintf(hm, sizeof hm, "%02d:%02d", f.hour, f.minute);
    EXPECT_EQ(std::string(hm), c.localRise);
    EXPECT_EQ(f.day, c.d);
  }
}

// The scanner and the forecast ask for the sunrise alone and, for few
// dates, the sunset after it; the lunar calendar samples the two
// longitudes alone. Both must give what the whole operations give, also
// where the clocks change (02:30 does not exist in New York on 10 March).
TEST_F(SwissEngineTest, SunriseAloneAndLongitudesAloneAgreeWithTheWholeOperations) {
  struct Case {
    const char* zone;
    double lat, lon;
    DateTime date;
  };
  const Case cases[] = {{kKolkata, kUjjainLat, kUjjainLon, DateTime::utc(2024, 6, 21)},
                        {kNewYork, kNewYorkLat, kNewYorkLon, DateTime::utc(2024, 3, 10)},
                        {"Atlantic/Reykjavik", 64.1466, -21.9426, DateTime::utc(2024, 6, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const auto whole = engine.sunRiseSetForDate(c.date, c.zone, c.lat, c.lon);
    const auto rise = engine.sunriseForDate(c.date, c.zone, c.lat, c.lon);
    ASSERT_TRUE(whole && rise);
    EXPECT_EQ(rise->time, whole->sunrise);
    EXPECT_EQ(engine.sunsetAfter(*rise, c.lat, c.lon), whole->sunset);
    for (const int hour : {0, 2, 12}) {
      const DateTime wall = c.date.add(Duration::hours(hour)).add(Duration::minutes(30));
      const PanchangSnapshot s = engine.snapshotAt(wall, c.zone);
      const auto [sun, moon] = engine.longitudesAt(wall, TimeZone::find(c.zone));
      EXPECT_EQ(sun, s.sunLongitude);
      EXPECT_EQ(moon, s.moonLongitude);
    }
  }
  EXPECT_FALSE(engine.sunriseForDate(DateTime::utc(2024, 12, 21), "Europe/Oslo", 69.6492, 18.9553));
}

TEST_F(SwissEngineTest, PolarDayAndNightHaveNoSunTimes) {
  EXPECT_FALSE(engine.sunRiseSetForDate(DateTime::utc(2024, 12, 21), "Europe/Oslo", 69.6492, 18.9553));
  EXPECT_FALSE(engine.sunRiseSetForDate(DateTime::utc(2024, 6, 21), "Europe/Oslo", 69.6492, 18.9553));
  EXPECT_TRUE(engine.sunRiseSetForDate(DateTime::utc(2024, 3, 21), "Europe/Oslo", 69.6492, 18.9553));
}

// --- continuity across midnight and daylight-saving changes ---

TEST_F(SwissEngineTest, NakshatraWindowsAreContinuousAcrossMidnightAndDaylightSaving) {
  // Purva Bhadrapada runs through New York's spring-forward night (07:00 UTC
  // on 10 March 2024) and Anuradha through the fall-back night (06:00 UTC on
  // 3 November). Boundaries from swetest bisection as above.
  struct Span {
    DateTime start, end;
    int index;
    int startOffsetHours, endOffsetHours;
  };
  const Span spans[] = {
      {utc(2024, 3, 9, 23, 26, 11.344), utc(2024, 3, 10, 20, 25, 8.049), 24, -5, -4},
      {utc(2024, 11, 3, 0, 28, 27.128), utc(2024, 11, 4, 2, 33, 57.432), 16, -4, -5},
  };
  for (const Span& s : spans) {
    SCOPED_TRACE(s.start.toIso8601String());
    // Instants on both sides of local midnight and of the clock change.
    std::vector<DateTime> probes;
    for (DateTime t = s.start.add(Duration::minutes(30)); t.isBefore(s.end); t = t.add(Duration::minutes(97)))
      probes.push_back(t);
    ASSERT_GT(probes.size(), 10u);
    for (const DateTime& t : probes) {
      SCOPED_TRACE(t.toIso8601String());
      const auto w = engine.moonNakshatraWindow(zoned(t, kNewYork), kNewYork);
      ASSERT_TRUE(w);
      EXPECT_EQ(w->nakshatraIndex, s.index);
      EXPECT_NEAR(secondsBetween(w->start, s.start), 0, kEndTolerance);
      EXPECT_NEAR(secondsBetween(w->end, s.end), 0, kEndTolerance);
      EXPECT_EQ(w->start.offset(), Duration::hours(s.startOffsetHours));
      EXPECT_EQ(w->end.offset(), Duration::hours(s.endOffsetHours));
    }
    // The next window starts where this one ended.
    const auto next = engine.moonNakshatraWindow(zoned(s.end.add(Duration::minutes(10)), kNewYork), kNewYork);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nakshatraIndex, (s.index + 1) % 27);
    EXPECT_NEAR(secondsBetween(next->start, s.end), 0, kEndTolerance);
  }
}

TEST_F(SwissEngineTest, SunriseInstantsRunOnSmoothlyThroughTheClockChanges) {
  for (const auto& [y, m, d] : std::vector<std::array<int, 3>>{{2024, 3, 5}, {2024, 10, 29}}) {
    std::optional<SunTimes> previous;
    for (int k = 0; k < 10; ++k) {
      const auto sun = engine.sunRiseSetForDate(DateTime::utc(y, m, d + k), kNewYork, kNewYorkLat, kNewYorkLon);
      ASSERT_TRUE(sun);
      EXPECT_EQ(sun->sunrise.fields().day, DateTime::utc(y, m, d + k).day());
      if (previous) {
        // A day of the Sun's motion, whatever the wall clock did.
        const double hours = static_cast<double>(sun->sunrise.difference(previous->sunrise).inSeconds()) / 3600;
        EXPECT_NEAR(hours, 24, 0.05);
      }
      previous = sun;
    }
  }
}

// The crossing search, done literally: 40 halvings of the bracket, one
// Moon position each. The engine replays these halvings from far fewer
// positions and must land on the very same microsecond.
std::optional<std::int64_t> literalCrossing(eph::Ephemeris& e, std::int64_t earlier, std::int64_t later,
                                            double target) {
  e.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  const auto d = [&](std::int64_t us) {
    const double jd = MuhurtaPanchangEngine::_juldayForUtc(DateTime::fromMicrosecondsSinceEpoch(us, true));
    return std::fmod(e.calcUt(jd, eph::body::moon, eph::flag::sidereal).longitude - target + 540, 360) - 180;
  };
  if (d(earlier) == 0) return earlier;
  if (d(later) == 0) return later;
  if (d(earlier) > 0 || d(later) < 0) return std::nullopt;
  for (int i = 0; i < 40; ++i) {
    const std::int64_t mid = earlier + (later - earlier) / 2;
    const double v = d(mid);
    if (v == 0) return mid;
    (v < 0 ? earlier : later) = mid;
  }
  return earlier + (later - earlier) / 2;
}

TEST_F(SwissEngineTest, CrossingSearchLandsExactlyWhereFortyHalvingsLand) {
  const TimeZone zone = TimeZone::find(kKolkata);
  int compared = 0;
  for (DateTime t = utc(2024, 1, 1, 3, 17, 11.5); t.isBefore(utc(2025, 1, 1)); t = t.add(Duration::hours(37))) {
    const ZonedTime at(t, zone);
    const auto w = engine.moonNakshatraWindow(at, kKolkata);
    ASSERT_TRUE(w);
    const double b0 = std::fmod(w->nakshatraIndex * MuhurtaPanchangEngine::nakshatraSpan, 360);
    const double b1 = w->nakshatraIndex == 26 ? 0 : (w->nakshatraIndex + 1) * MuhurtaPanchangEngine::nakshatraSpan;
    const std::int64_t us = t.microsecondsSinceEpoch();
    const std::int64_t twoDays = Duration::hours(48).inMicroseconds();
    EXPECT_EQ(w->start.microsecondsSinceEpoch(), literalCrossing(eph, us - twoDays, us, b0)) << t;
    EXPECT_EQ(w->end.microsecondsSinceEpoch(), literalCrossing(eph, us, us + twoDays, b1)) << t;
    ++compared;
  }
  EXPECT_GT(compared, 200);
  // Brackets that do not hold the target, or only just hold it.
  const ZonedTime at(utc(2024, 4, 8, 12), zone);
  for (const double target : {0.0, 350.0, 5.0, 355.5, 100.0}) {
    for (const int hours : {1, 6, 48}) {
      SCOPED_TRACE(testing::Message() << target << " within " << hours << " h");
      const auto found = engine._findMoonCrossing(at.add(Duration::hours(hours)), at, target);
      const auto literal = literalCrossing(eph, at.microsecondsSinceEpoch(),
                                           at.add(Duration::hours(hours)).microsecondsSinceEpoch(), target);
      ASSERT_EQ(found.has_value(), literal.has_value());
      if (found) EXPECT_EQ(found->microsecondsSinceEpoch(), *literal);
    }
  }
}

TEST_F(SwissEngineTest, NoWindowWhenTheBoundaryIsNotBracketed) {
  // A fake Moon that never moves has no crossing within 48 hours.
  eph::FakeEphemeris fake;
  fake.setPosition(eph::body::moon, eph::Position{.longitude = 100});
  EXPECT_FALSE(MuhurtaPanchangEngine(fake).moonNakshatraWindow(zoned(utc(2024, 4, 8), "UTC"), "UTC"));
}

// --- the calendar's days ---

TEST_F(SwissEngineTest, CalendarSnapshotsGiveOneNoonSnapshotPerCalendarDay) {
  EXPECT_EQ(calendarPanchangSnapshot(engine, DateTime::utc(2024, 4, 8, 23, 59), kKolkata),
            engine.snapshotAt(DateTime::utc(2024, 4, 8, 12), kKolkata));

  const std::string device = DateTime::deviceZoneName();
  DateTime::setDeviceZone(kNewYork);
  // Over New York's spring-forward day and its fall-back day.
  for (const auto& [from, to, count] :
       std::vector<std::tuple<DateTime, DateTime, std::size_t>>{{DateTime(2024, 3, 8), DateTime(2024, 3, 12, 23), 5},
                                                                {DateTime(2024, 11, 1), DateTime(2024, 11, 4), 4},
                                                                {DateTime(2024, 11, 3, 18), DateTime(2024, 11, 3), 1},
                                                                {DateTime(2024, 11, 4), DateTime(2024, 11, 3), 0}}) {
    const auto days = calendarPanchangSnapshots(engine, from, to, kNewYork);
    ASSERT_EQ(days.size(), count);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const LocalFields f = days[i].first.fields();
      EXPECT_EQ(f.hour, 0);
      EXPECT_EQ(f.day, DateTime(from.year(), from.month(), from.day() + static_cast<int>(i)).day());
      EXPECT_EQ(days[i].second, engine.snapshotAt(DateTime::utc(f.year, f.month, f.day, 12), kNewYork));
    }
  }
  DateTime::setDeviceZone(device);
}

}  // namespace
}  // namespace tarvano::panchang
