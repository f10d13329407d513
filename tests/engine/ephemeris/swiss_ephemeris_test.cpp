/*
 * Checks the ephemeris wrapper against rows printed by the swetest program, a direct call into the
 * Swiss Ephemeris library, and fixed values. Comparisons with swetest compute both sides for the
 * same instant. The data path and the sidereal mode belong to the process, not to a wrapper
 * object, so tests that compare sidereal values set the mode first. The last tests pin down that
 * sharing across sessions and threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <swephexp.h>

#include "ephemeris/swiss_ephemeris.h"
#include "sandbox.h"
#include "swetest_reference.h"

using namespace tarvano::ephemeris;
using ::testing::HasSubstr;

namespace {

// Tolerance for angles in degrees; 1e-6 degrees is 0.0036 arc seconds.
constexpr double kDegrees = 1e-6;
// Longitude comes first, then latitude and altitude. housesEx takes the first two the other way
// round.
const GeoPosition kNewDelhi{77.2090, 28.6139, 0};
const GeoPosition kTromso{18.9553, 69.6492, 0};

std::string dataDir() { return tarvano::test::assetsDir() + "/emp"; }

class SwissEphemerisTest : public ::testing::Test {
 protected:
  // Runs before every test with the same folder, which works because repeating the current path is
  // accepted while a different one throws.
  void SetUp() override { SwissEphemeris::setDataPath(dataDir()); }
  SwissEphemeris eph;
};

using tarvano::test::swetest;
using tarvano::test::swetestRows;

// One instant in universal time, given as a Julian day for the wrapper and as command-line options
// for swetest. Both forms must describe the same instant.
struct Moment {
  int year, month, day, hour, minute, second;

  double jd() const { return julianDay(year, month, day, hour + minute / 60.0 + second / 3600.0); }
  // swetest reads the date day first, so 23 November 1988 at 3:17:42 gives "-b23.11.1988
  // -ut3:17:42".
  std::string args() const {
    return "-b" + std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) + " -ut" +
           std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
  }
};

const Moment kMoments[] = {
    {1947, 8, 14, 18, 30, 0},
    {1988, 11, 23, 3, 17, 42},
    {2026, 3, 2, 4, 30, 0},
};

// Signed difference folded into -180 to 180, so that angles on either side of zero compare as
// close: 359.9999 and 0.0001 give -0.0002, where plain subtraction gives 359.9998.
double angleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

}  // namespace

TEST_F(SwissEphemerisTest, PositionsAndSpeedsMatchSwetest) {
  REQUIRE_SWETEST();
  const std::pair<BodyId, const char*> bodies[] = {
      {body::sun, "Sun"}, {body::moon, "Moon"}, {body::mars, "Mars"}, {body::saturn, "Saturn"},
      {body::meanNode, "mean Node"}};
  for (const Moment& m : kMoments) {
    for (const bool sidereal : {false, true}) {
      SCOPED_TRACE(m.args() + (sidereal ? " Lahiri" : " tropical"));
      // -p0146m selects the same five bodies as the table above, and the format prints the name
      // followed by longitude, latitude, distance and their three speeds. -sid1 selects Lahiri.
      const auto rows = swetestRows(m.args() + " -p0146m -fPlbRss" + (sidereal ? " -sid1" : ""));
      auto session = eph.session();
      // Set in the tropical pass as well, where it must not affect the result: only the sidereal
      // flag below switches the zodiac.
      session->setSiderealMode(ayanamsa::lahiri, 0, 0);
      const std::int32_t flags = flag::swissEph | flag::speed | (sidereal ? flag::sidereal : 0);
      for (const auto& [id, name] : bodies) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rows.count(name)) << "swetest printed no row for " << name;
        const std::vector<double>& ref = rows.at(name);
        ASSERT_EQ(ref.size(), 6u);
        const Position p = session->calcUt(m.jd(), id, flags);
        // Without this check a missing data file could pass for a numeric deviation, since the
        // library then answers from its Moshier model with just a warning.
        EXPECT_TRUE(p.fromSwissEphemerisFiles());
        EXPECT_EQ(p.warning, "");
        EXPECT_NEAR(angleDiff(p.longitude, ref[0]), 0, kDegrees);
        EXPECT_NEAR(p.latitude, ref[1], kDegrees);
        EXPECT_NEAR(p.distance, ref[2], 1e-8);
        EXPECT_NEAR(p.longitudeSpeed, ref[3], kDegrees);
        EXPECT_NEAR(p.latitudeSpeed, ref[4], kDegrees);
        EXPECT_NEAR(p.distanceSpeed, ref[5], 1e-8);
      }
      // The Moon's mean nodes from the nodes routine (which, sidereal,
      // differs from the mean node body by a few arc seconds).
      const auto nodeRows = swetestRows(m.args() + " -p1 -fPn" + (sidereal ? " -sid1" : ""));
      ASSERT_TRUE(nodeRows.count("Moon"));
      ASSERT_EQ(nodeRows.at("Moon").size(), 2u);
      const NodesApsides n = session->nodApsUt(m.jd(), body::moon, flags, nodes::mean);
      EXPECT_NEAR(angleDiff(n.ascending.longitude, nodeRows.at("Moon")[0]), 0, kDegrees);
      EXPECT_NEAR(angleDiff(n.descending.longitude, nodeRows.at("Moon")[1]), 0, kDegrees);
    }
  }
}

TEST_F(SwissEphemerisTest, PlacidusHousesMatchSwetest) {
  REQUIRE_SWETEST();
  for (const Moment& m : kMoments) {
    for (const bool sidereal : {false, true}) {
      SCOPED_TRACE(m.args() + (sidereal ? " Lahiri" : " tropical"));
      // The house option takes longitude, latitude and the system letter, the reverse of the
      // latitude-first order in housesEx.
      const auto rows = swetestRows(m.args() + " -p0 -fPl -house77.2090,28.6139,P" + (sidereal ? " -sid1" : ""));
      auto session = eph.session();
      session->setSiderealMode(ayanamsa::lahiri, 0, 0);
      const HouseCusps h = session->housesEx(m.jd(), sidereal ? flag::sidereal : 0, kNewDelhi.latitude,
                                             kNewDelhi.longitude, house::placidus);
      EXPECT_FALSE(h.substituted);
      ASSERT_EQ(h.cusps.size(), 13u);
      for (int i = 1; i <= 12; ++i) {
        const std::string name = "house " + std::to_string(i);
        ASSERT_TRUE(rows.count(name)) << name;
        EXPECT_NEAR(angleDiff(h.cusps[static_cast<std::size_t>(i)], rows.at(name)[0]), 0, kDegrees) << name;
      }
      EXPECT_NEAR(angleDiff(h.ascendant(), rows.at("Ascendant")[0]), 0, kDegrees);
      EXPECT_NEAR(angleDiff(h.mc(), rows.at("MC")[0]), 0, kDegrees);
      EXPECT_NEAR(angleDiff(h.armc(), rows.at("ARMC")[0]), 0, kDegrees);
      EXPECT_NEAR(angleDiff(h.vertex(), rows.at("Vertex")[0]), 0, kDegrees);
      // The ARMC is the local sidereal time as an angle.
      EXPECT_NEAR(angleDiff(session->siderealTime(m.jd()) * 15 + kNewDelhi.longitude, h.armc()), 0, kDegrees);
    }
  }
}

TEST_F(SwissEphemerisTest, JulianDayAndAyanamsaMatchSwetestHeader) {
  REQUIRE_SWETEST();
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.args());
    const std::string out = swetest(m.args() + " -p0 -fPl -sid1");
    const auto ut = out.find("UT: ");
    const auto ay = out.find("ayanamsa =");
    ASSERT_NE(ut, std::string::npos) << out;
    ASSERT_NE(ay, std::string::npos) << out;
    EXPECT_NEAR(m.jd(), std::strtod(out.c_str() + ut + 4, nullptr), 1e-9);
    int deg = 0, min = 0;
    double sec = 0;
    // The offset 10 is the length of "ayanamsa =". The degree sign is matched as its two UTF-8
    // bytes, and a result of 3 means that degrees, minutes and seconds were all read. For example,
    // 24 degrees 13 minutes 30 seconds then becomes 24 + 13/60 + 30/3600 = 24.225.
    ASSERT_EQ(std::sscanf(out.c_str() + ay + 10, " %d\xC2\xB0%d'%lf", &deg, &min, &sec), 3) << out;
    eph.setSiderealMode(ayanamsa::lahiri, 0, 0);
    EXPECT_NEAR(eph.ayanamsaUt(m.jd(), flag::swissEph), deg + min / 60.0 + sec / 3600.0, kDegrees);
  }
}

TEST_F(SwissEphemerisTest, SunriseAndSunsetMatchSwetest) {
  REQUIRE_SWETEST();
  const std::string out = swetest("-rise -b2.3.2026 -ut0:00 -p0 -geopos77.209,28.6139,0 -head");
  int rd, rm, ry, rh, rmin, sd, sm, sy, sh, smin;
  double rs, ss;
  // sscanf counts the fields it filled, so 12 means both events were read in full. With fewer,
  // some variables would be unset, hence an ASSERT.
  ASSERT_EQ(std::sscanf(out.c_str(), " rise %d.%d.%d %d:%d:%lf set %d.%d.%d %d:%d:%lf", &rd, &rm, &ry, &rh, &rmin,
                        &rs, &sd, &sm, &sy, &sh, &smin, &ss),
            12)
      << out;
  const double start = julianDay(2026, 3, 2, 0);
  const GeoPosition delhi{77.209, 28.6139, 0};
  const auto rise = eph.riseTrans(start, body::sun, flag::swissEph, event::rise, delhi, 1013.25, 15);
  const auto set = eph.riseTrans(start, body::sun, flag::swissEph, event::set, delhi, 1013.25, 15);
  ASSERT_TRUE(rise && set);
  const CalendarDate r = calendarDate(*rise);
  const CalendarDate s = calendarDate(*set);
  EXPECT_EQ((std::vector<int>{r.year, r.month, r.day}), (std::vector<int>{ry, rm, rd}));
  EXPECT_EQ((std::vector<int>{s.year, s.month, s.day}), (std::vector<int>{sy, sm, sd}));
  // swetest prints tenths of a second.
  EXPECT_NEAR(r.hour * 3600, rh * 3600 + rmin * 60 + rs, 0.06);
  EXPECT_NEAR(s.hour * 3600, sh * 3600 + smin * 60 + ss, 0.06);
}

// The Sun's and the Moon's risings and settings are found by the library's
// own quick steps with fewer of its calls; they must land where the library
// lands (its last step still moves by milliseconds, so a search of its own
// would show other minutes). The library's answer is asked of it directly.
TEST_F(SwissEphemerisTest, RisingsAndSettingsAreTheLibrarys) {
  struct Place {
    const char* name;
    GeoPosition where;
  };
  // Oslo at 59.91 and Helsinki at 60.17 degrees lie just either side of 60 N. Sydney adds a
  // southern latitude and Pune a height above sea level.
  const Place places[] = {
      {"New Delhi", kNewDelhi},        {"Pune", {73.85535, 18.51957, 560}}, {"Sydney", {151.21, -33.87, 0}},
      {"Oslo, below 60 N", {10.75, 59.91, 0}}, {"Helsinki, above 60 N", {24.94, 60.17, 0}},
  };
  struct Kind {
    int body;
    std::int32_t flags;
  };
  const Kind kinds[] = {
      {body::moon, flag::swissEph | flag::sidereal}, {body::sun, flag::swissEph},
      {body::moon, flag::swissEph | flag::sidereal | event::discCenter | event::noRefraction},
      {body::sun, flag::swissEph | event::discBottom | event::fixedDiscSize},
  };
  std::vector<std::int32_t> events = {event::rise, event::set};
  for (const Place& p : places) {
    // Steps of 37 days give 20 dates over two years. As a lunar month is about 29.5 days, each
    // step also moves the Moon's phase on by about a week.
    for (int d = 0; d < 730; d += 37) {
      // 06:00 in India, then a moment of the evening.
      for (const double start : {julianDay(2026, 1, 1, 0.5) + d, julianDay(2026, 1, 1, 13.25) + d}) {
        for (const Kind& k : kinds) {
          // Rising then setting from one start, then the other way round.
          for (int turn = 0; turn < 2; ++turn) {
            for (std::size_t e = 0; e < events.size(); ++e) {
              // Turn 1 walks the list backwards: with two events, e = 0 picks index 1, the
              // setting. A result wrongly carried over from the previous search would then show in
              // one of the two orders.
              const std::int32_t which = events[turn == 0 ? e : events.size() - 1 - e];
              // The event and its options travel in one argument and the ephemeris flags in
              // another, so the combined value from the table is split here.
              const std::int32_t options = k.flags & ~(flag::swissEph | flag::sidereal);
              const std::int32_t ephemerisFlags = k.flags & (flag::swissEph | flag::sidereal);
              SCOPED_TRACE(std::string(p.name) + " day " + std::to_string(d) + " body " + std::to_string(k.body) +
                           " event " + std::to_string(which | options));
              double geopos[3] = {p.where.longitude, p.where.latitude, p.where.altitude};
              double expected = 0;
              char serr[256] = "";
              const int rc = swe_rise_trans(start, k.body, nullptr, ephemerisFlags, which | options, geopos, 1013.25,
                                            15, &expected, serr);
              const std::optional<double> got =
                  eph.riseTrans(start, k.body, ephemerisFlags, which | options, p.where, 1013.25, 15);
              // The library returns a negative code when it delivers no event, which must match an
              // empty optional from the wrapper. An exception from the wrapper would fail the
              // test.
              ASSERT_EQ(got.has_value(), rc >= 0) << serr;
              // Julian days become seconds, so the tolerance is one millisecond. Neighbouring
              // doubles near 2.46 million days are about 0.04 milliseconds apart, which leaves
              // room for rounding.
              if (got) EXPECT_NEAR(*got * 86400, expected * 86400, 1e-3);
            }
          }
        }
      }
    }
  }
}

TEST_F(SwissEphemerisTest, NoSunriseOrSunsetIsAnOutcomeNotAnError) {
  struct Case {
    const char* what;
    GeoPosition place;
    int year, month, day;
    std::int32_t event;
    bool found;
  };
  // At 69.6 N the Sun stays below the horizon in late December and above it in late June, so the
  // searched event does not exist on those days.
  const Case cases[] = {
      {"New Delhi sunrise", kNewDelhi, 2025, 12, 21, event::rise, true},
      {"New Delhi sunset", kNewDelhi, 2025, 12, 21, event::set, true},
      {"Tromso polar night, rise", kTromso, 2025, 12, 21, event::rise, false},
      {"Tromso polar night, set", kTromso, 2025, 12, 21, event::set, false},
      {"Tromso midnight sun, set", kTromso, 2026, 6, 21, event::set, false},
      {"Tromso in spring, rise", kTromso, 2026, 3, 21, event::rise, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double start = julianDay(c.year, c.month, c.day, 0);
    const auto when =
        eph.riseTrans(start, body::sun, flag::swissEph | flag::sidereal, c.event, c.place, 1013.25, 15);
    ASSERT_EQ(when.has_value(), c.found);
    if (when) {
      EXPECT_GT(*when, start);
      EXPECT_LT(*when, start + 1);
    }
  }
}

TEST_F(SwissEphemerisTest, LibraryErrorsBecomeEphemerisErrorsWithTheLibraryText) {
  const double jd = julianDay(2026, 3, 2, 4.5);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  };
  const Case cases[] = {
      {"negative body", [&] { eph.calcUt(jd, -5, flag::swissEph); }, "illegal planet number -5"},
      {"date beyond every ephemeris", [&] { eph.calcUt(1e8, body::sun, flag::swissEph); }, "sepl_2688.se1"},
      {"nodes of a body without them", [&] { eph.nodApsUt(jd, 99, flag::swissEph, nodes::mean); },
       "not implemented"},
      {"rise of a negative body", [&] { eph.riseTrans(jd, -5, flag::swissEph, event::rise, kNewDelhi, 1013.25, 15); },
       "illegal planet number -5"},
      // Input the library would silently misread.
      {"unknown sidereal mode", [&] { eph.setSiderealMode(99, 0, 0); }, "unknown sidereal mode 99"},
      {"negative sidereal mode", [&] { eph.setSiderealMode(-1, 0, 0); }, "unknown sidereal mode -1"},
      {"unknown house system", [&] { eph.housesEx(jd, 0, 28.6, 77.2, 'Z'); }, "unknown house system 'Z'"},
      {"latitude beyond the pole", [&] { eph.housesEx(jd, 0, 95, 77.2, house::placidus); }, "latitude"},
      {"Julian day not a number", [&] { eph.calcUt(std::nan(""), body::sun, flag::swissEph); }, "Julian day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const EphemerisError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.text));
    }
  }
  // A rejected mode leaves the previous one in force.
  eph.setSiderealMode(ayanamsa::lahiri, 0, 0);
  EXPECT_THROW(eph.setSiderealMode(47, 0, 0), EphemerisError);
  EXPECT_EQ(SwissEphemeris::siderealMode(), ayanamsa::lahiri);
}

TEST_F(SwissEphemerisTest, FallbackToMoshierIsReportedNotRaised) {
  // The data files cover 1800 to 2399; the library falls back outside.
  const Position old = eph.calcUt(julianDay(1500, 1, 1, 0, Calendar::julian), body::sun, flag::swissEph);
  EXPECT_FALSE(old.fromSwissEphemerisFiles());
  EXPECT_TRUE(old.returnedFlags & flag::moshier);
  EXPECT_THAT(old.warning, HasSubstr("Moshier"));

  // A later call inside the covered years must use the files again and carry no warning over from
  // the previous one.
  const Position now = eph.calcUt(julianDay(2026, 3, 2, 0), body::sun, flag::swissEph);
  EXPECT_TRUE(now.fromSwissEphemerisFiles());
  EXPECT_EQ(now.warning, "");
}

TEST_F(SwissEphemerisTest, PlacidusInsideThePolarCircleDeliversPorphyry) {
  const double jd = julianDay(2026, 3, 2, 4.5);
  const HouseCusps polar = eph.housesEx(jd, 0, 80, 10, house::placidus);
  const HouseCusps porphyry = eph.housesEx(jd, 0, 80, 10, house::porphyry);
  EXPECT_TRUE(polar.substituted);
  EXPECT_THAT(polar.warning, HasSubstr("Porphyry"));
  // Porphyry asked for by name is not a substitution, so this flag is what tells the two results
  // apart. Their cusps are compared exactly, without a tolerance.
  EXPECT_FALSE(porphyry.substituted);
  EXPECT_EQ(polar.cusps, porphyry.cusps);
  EXPECT_DOUBLE_EQ(polar.cusps[1], polar.ascendant());
}

TEST_F(SwissEphemerisTest, JulianDayRoundTrip) {
  struct Case {
    int year, month, day;
    double hour;
    Calendar calendar;
  };
  // Besides ordinary dates, the rows cover both sides of the calendar reform, a negative year, and
  // a leap day 3.6 milliseconds before midnight, where rounding up would change the date.
  const Case cases[] = {
      {2000, 1, 1, 12.0, Calendar::gregorian},      {1582, 10, 15, 0.0, Calendar::gregorian},
      {1582, 10, 4, 23.5, Calendar::julian},        {2024, 2, 29, 23.999999, Calendar::gregorian},
      {1900, 2, 28, 0.25, Calendar::gregorian},     {1969, 12, 31, 18.75, Calendar::gregorian},
      {-500, 3, 1, 6.0, Calendar::julian},          {2026, 3, 2, 10.0, Calendar::gregorian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    const CalendarDate d = calendarDate(julianDay(c.year, c.month, c.day, c.hour, c.calendar), c.calendar);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_NEAR(d.hour, c.hour, 1e-7);
  }
  EXPECT_EQ(julianDay(2000, 1, 1, 12), 2451545.0);
  // The calendar reform: 4 October (Julian) is followed by 15 October (Gregorian).
  EXPECT_EQ(julianDay(1582, 10, 15, 0) - julianDay(1582, 10, 4, 0, Calendar::julian), 1.0);
}

TEST_F(SwissEphemerisTest, DataPathIsSetOnce) {
  EXPECT_EQ(SwissEphemeris::dataPath(), dataDir());
  // Repeating the current path is accepted, which SetUp relies on. The rejected paths below must
  // leave the current one in place.
  EXPECT_NO_THROW(SwissEphemeris::setDataPath(dataDir()));
  EXPECT_THROW(SwissEphemeris::setDataPath("/usr/share/libswe/ephe"), EphemerisError);
  EXPECT_THROW(SwissEphemeris::setDataPath("/a:/b"), EphemerisError);
  EXPECT_EQ(SwissEphemeris::dataPath(), dataDir());
}

TEST_F(SwissEphemerisTest, SessionsKeepEachThreadsSiderealMode) {
  const double jd = julianDay(2026, 3, 2, 4.5);
  const std::int32_t flags = flag::swissEph | flag::speed | flag::sidereal;
  // Sets a mode and reads two values within one session. The session is a local variable, so it
  // ends on return and the next call can open its own.
  auto expected = [&](int mode) {
    auto session = eph.session();
    session->setSiderealMode(mode, 0, 0);
    return std::pair{session->calcUt(jd, body::moon, flags).longitude, session->ayanamsaUt(jd, flag::swissEph)};
  };
  const auto lahiri = expected(ayanamsa::lahiri);
  const auto raman = expected(ayanamsa::raman);
  // The workers can detect a mix-up only if the two modes give clearly different answers, here
  // more than half a degree apart.
  ASSERT_GT(std::fabs(lahiri.first - raman.first), 0.5);

  std::atomic<int> wrong{0};
  // Holds each thread until both have arrived, so that their loops overlap.
  std::latch start(2);
  auto worker = [&](int mode, std::pair<double, double> want) {
    SwissEphemeris mine;  // instances share the one library
    start.arrive_and_wait();
    for (int i = 0; i < 2000; ++i) {
      // The session has to last from setting the mode to the last reading. If it were released
      // earlier, the other thread could switch the mode between the calls, a chance the yields
      // below enlarge.
      auto session = mine.session();
      session->setSiderealMode(mode, 0, 0);
      std::this_thread::yield();
      const double moon = session->calcUt(jd, body::moon, flags).longitude;
      std::this_thread::yield();
      const double ayan = session->ayanamsaUt(jd, flag::swissEph);
      if (std::fabs(moon - want.first) > 1e-9 || std::fabs(ayan - want.second) > 1e-9) ++wrong;
    }
  };
  std::thread a(worker, ayanamsa::lahiri, lahiri);
  std::thread b(worker, ayanamsa::raman, raman);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SwissEphemerisTest, ModeAndFilesSetOnOneThreadHoldOnAnother) {
  // The installed library keeps its state per thread; the wrapper must not.
  const double jd = julianDay(1988, 11, 23, 3.3);
  const std::int32_t flags = flag::swissEph | flag::sidereal;
  eph.setSiderealMode(ayanamsa::krishnamurti, 0, 0);
  const Position here = eph.calcUt(jd, body::sun, flags);

  Position there;
  std::string missingFile;
  // This thread sets neither a mode nor a path of its own. Joining it at once means its writes to
  // the captured variables are complete before they are read.
  std::thread([&] {
    SwissEphemeris mine;
    there = mine.calcUt(jd, body::sun, flags);
    // Caught inside the thread, because an exception leaving a thread function ends the program.
    try {
      mine.calcUt(1e8, body::sun, flag::swissEph);
    } catch (const EphemerisError& e) {
      missingFile = e.what();
    }
  }).join();
  EXPECT_TRUE(there.fromSwissEphemerisFiles());
  // Equal longitudes mean that the new thread used the Krishnamurti mode set on the first one.
  EXPECT_DOUBLE_EQ(there.longitude, here.longitude);
  // The library names the folder it searched.
  EXPECT_THAT(missingFile, HasSubstr("'" + dataDir() + "/'"));

  // A mode set on a thread that has since ended holds here, and that
  // thread releasing its files does not disturb this one.
  std::thread([&] { SwissEphemeris().setSiderealMode(ayanamsa::lahiri, 0, 0); }).join();
  const Position after = eph.calcUt(jd, body::sun, flags);
  EXPECT_TRUE(after.fromSwissEphemerisFiles());
  EXPECT_EQ(SwissEphemeris::siderealMode(), ayanamsa::lahiri);
  // The changed mode is confirmed in two ways: the sidereal longitude equals the tropical one
  // minus the ayanamsa now in force, and it differs from the earlier Krishnamurti result.
  const double tropical = eph.calcUt(jd, body::sun, flag::swissEph).longitude;
  EXPECT_NEAR(angleDiff(after.longitude, tropical - eph.ayanamsaUt(jd, flag::swissEph)), 0, 1e-9);
  EXPECT_GT(std::fabs(angleDiff(after.longitude, here.longitude)), 0.01);
}
