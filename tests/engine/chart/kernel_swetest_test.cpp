// The chart kernel against swetest, the Swiss Ephemeris' own command-line
// program: the same flags (sidereal positions with their speeds and cusps,
// mean nodes from the nodes routine, rise and set with 1013.25 hPa and
// 15 degrees Celsius at height 0) must give the same numbers; the
// retrograde flags follow the tropical speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "chart/kundali_kernel.h"
#include "ephemeris/swiss_ephemeris.h"
#include "recording_ephemeris.h"
#include "swetest_reference.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::chart {
namespace {

using ephemeris::SwissEphemeris;
using test::RecordingEphemeris;

constexpr double kDegrees = 1e-6;
constexpr double kSecond = 1.0 / 86400.0;  // in days

double angleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

struct ChartCase {
  const char* label;
  int year, month, day, hour, minute;
  double latitude, longitude;
  const char* zone;
  int siderealMode;

  KundaliComputeInput input() const {
    KundaliComputeInput in;
    in.year = year;
    in.month = month;
    in.day = day;
    in.hour = hour + minute / 60.0;
    in.latitude = latitude;
    in.longitude = longitude;
    in.timezone = zone;
    in.siderealMode = siderealMode;
    return in;
  }
  std::string when() const {
    return "-b" + std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) + " -ut" +
           std::to_string(hour) + ":" + std::to_string(minute) + ":0";
  }
  std::string where() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f,%.6f", longitude, latitude);
    return buffer;
  }
};

// Four centuries, both hemispheres, east and west, four ayanamsas; one place
// inside the polar circle at midsummer (no sunset, Porphyry cusps).
const ChartCase kCharts[] = {
    {"Meerut 1857", 1857, 5, 10, 4, 30, 28.9845, 77.7064, "Asia/Kolkata", 1},
    {"New York 1912", 1912, 4, 15, 5, 20, 40.7128, -74.0060, "America/New_York", 1},
    {"Sydney 1969", 1969, 7, 20, 20, 17, -33.8688, 151.2093, "Australia/Sydney", 27},
    {"Buenos Aires 1986", 1986, 6, 22, 19, 5, -34.6037, -58.3816, "America/Argentina/Buenos_Aires", 5},
    {"Reykjavik 2024", 2024, 3, 2, 10, 0, 64.1466, -21.9426, "Atlantic/Reykjavik", 1},
    {"Cape Town 2150", 2150, 12, 31, 23, 59, -33.9249, 18.4241, "Africa/Johannesburg", 3},
    {"Tromso 2026 midsummer", 2026, 6, 21, 12, 0, 69.6492, 18.9553, "Europe/Oslo", 1},
};

const char* const kBodyNames[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune",
                                  "Pluto"};

class KernelSwetestTest : public ::testing::Test {
 protected:
  void SetUp() override { SwissEphemeris::setDataPath(::tarvano::test::ephemerisDir()); }
  SwissEphemeris swiss;
};

std::string localClock(double julianDay, const std::string& zone) {
  const ephemeris::CalendarDate d = ephemeris::calendarDate(julianDay);
  const auto us = static_cast<std::int64_t>(std::floor(d.hour * 3600e6));
  const DateTime utc = DateTime::utc(d.year, d.month, d.day).add(Duration::microseconds(us));
  const LocalFields f = TimeZone::find(zone).localFields(utc);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d %s", f.hour % 12 == 0 ? 12 : f.hour % 12, f.minute,
                f.hour < 12 ? "AM" : "PM");
  return buffer;
}

TEST_F(KernelSwetestTest, PositionsSpeedsCuspsNodesAndRiseSetAgreeWithSwetest) {
  REQUIRE_SWETEST();
  for (const ChartCase& chart : kCharts) {
    SCOPED_TRACE(chart.label);
    RecordingEphemeris recorder(swiss);
    const KundaliComputeResult result = _runKundaliKernel(recorder, chart.input());
    const std::string mode = " -sid" + std::to_string(chart.siderealMode);

    // The Julian day of every call is swetest's UT.
    const std::string header = ::tarvano::test::swetest(chart.when() + " -p0 -fPl");
    const auto ut = header.find("UT: ");
    ASSERT_NE(ut, std::string::npos) << header;
    const double jd = std::strtod(header.c_str() + ut + 4, nullptr);
    for (const auto& call : recorder.calls)
      if (call.function != "setSiderealMode") ASSERT_NEAR(call.tjd, jd, 1e-9) << call.function;

    // Sidereal longitudes of the ten bodies, as recorded and as the chart carries them.
    const auto positions = ::tarvano::test::swetestRows(chart.when() + " -p0123456789 -fPl" + mode);
    const auto speeds = ::tarvano::test::swetestRows(chart.when() + " -p23456789 -fPs");
    const auto siderealSpeeds = ::tarvano::test::swetestRows(chart.when() + " -p0123456789 -fPs" + mode);
    std::vector<double> longitudes(10, NAN);
    for (const auto& call : recorder.callsOf("calcUt")) {
      SCOPED_TRACE(kBodyNames[call.body]);
      if (call.flags == (ephemeris::flag::sidereal | ephemeris::flag::speed)) {
        ASSERT_TRUE(positions.count(kBodyNames[call.body]));
        EXPECT_NEAR(angleDiff(call.position.longitude, positions.at(kBodyNames[call.body])[0]), 0, kDegrees);
        EXPECT_NEAR(call.position.longitudeSpeed, siderealSpeeds.at(kBodyNames[call.body])[0], kDegrees);
        longitudes[static_cast<std::size_t>(call.body)] = call.position.longitude;
      } else {
        ASSERT_EQ(call.flags, ephemeris::flag::speed);
        ASSERT_TRUE(speeds.count(kBodyNames[call.body]));
        EXPECT_NEAR(call.position.longitudeSpeed, speeds.at(kBodyNames[call.body])[0], kDegrees);
      }
    }
    for (std::size_t body = 2; body < 10; ++body) {
      ASSERT_TRUE(speeds.count(kBodyNames[body]));
      EXPECT_EQ(*result.ascendantPlanets->at(body + 1)->isRetrograde, speeds.at(kBodyNames[body])[0] < 0)
          << kBodyNames[body];
    }
    for (std::size_t i = 0; i < 10; ++i) {
      const auto& planet = *result.ascendantPlanets->at(i + 1);
      EXPECT_EQ(*planet.name, kBodyNames[i]);
      EXPECT_NEAR(angleDiff(*planet.rawPosition, positions.at(kBodyNames[i])[0]), 0, kDegrees) << kBodyNames[i];
    }
    EXPECT_NEAR(angleDiff(result.sunLongitude, positions.at("Sun")[0]), 0, kDegrees);
    EXPECT_NEAR(angleDiff(result.moonLongitude, positions.at("Moon")[0]), 0, kDegrees);

    // Ascendant and Placidus cusps (Porphyry inside the polar circle, both sides).
    const auto houses = ::tarvano::test::swetestRows(chart.when() + " -p0 -fPl -house" + chart.where() + ",P" + mode);
    const auto houseCalls = recorder.callsOf("housesEx");
    ASSERT_EQ(houseCalls.size(), 1u);
    const ephemeris::HouseCusps& cusps = houseCalls[0].houses;
    EXPECT_NEAR(angleDiff(cusps.ascendant(), houses.at("Ascendant")[0]), 0, kDegrees);
    EXPECT_NEAR(angleDiff(*result.ascendantPlanets->at(0)->rawPosition, houses.at("Ascendant")[0]), 0, kDegrees);
    ASSERT_EQ(result.bhavaMadhyas->size(), 12u);
    for (int i = 1; i <= 12; ++i) {
      const double expected = houses.at("house " + std::to_string(i))[0];
      EXPECT_NEAR(angleDiff(cusps.cusps[static_cast<std::size_t>(i)], expected), 0, kDegrees) << "house " << i;
      // These charts' cusps all pass the checks, so they are the bhava middles.
      EXPECT_NEAR(angleDiff(result.bhavaMadhyas->at(static_cast<std::size_t>(i - 1)), expected), 0, kDegrees)
          << "house " << i;
    }
    EXPECT_EQ(result.kpCuspStarts, result.bhavaMadhyas);

    // Rahu and Ketu from the mean nodes.
    const auto nodes = ::tarvano::test::swetestRows(chart.when() + " -p1 -fPn" + mode);
    ASSERT_TRUE(nodes.count("Moon"));
    EXPECT_NEAR(angleDiff(*result.ascendantPlanets->at(11)->rawPosition, nodes.at("Moon")[0]), 0, kDegrees);
    EXPECT_NEAR(angleDiff(*result.ascendantPlanets->at(12)->rawPosition, nodes.at("Moon")[1]), 0, kDegrees);

    // The first rise and set after the chart's moment, to the second.
    for (const int body : {0, 1}) {
      SCOPED_TRACE(kBodyNames[body]);
      const ::tarvano::test::RiseSetTimes reference = ::tarvano::test::swetestRiseSet(chart.when() + " -p" + std::to_string(body) +
                                                                " -geopos" + chart.where() + ",0 -n3");
      const double rise = ::tarvano::test::firstAfter(reference.rises, jd);
      const double set = ::tarvano::test::firstAfter(reference.sets, jd);
      std::vector<std::optional<double>> kernel;
      for (const auto& call : recorder.callsOf("riseTrans"))
        if (call.body == body) kernel.push_back(call.event);
      ASSERT_EQ(kernel.size(), 2u);
      const auto& planet = *result.ascendantPlanets->at(static_cast<std::size_t>(body) + 1);
      for (const auto& [expected, got, text] : {std::tuple{rise, kernel[0], *planet.risingTime},
                                                std::tuple{set, kernel[1], *planet.setingTime}}) {
        if (expected < 0) {
          EXPECT_FALSE(got.has_value());
          EXPECT_EQ(text, "--");
          continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(*got, expected, kSecond);
        EXPECT_EQ(text, localClock(expected, chart.zone));
      }
    }
  }
}

// The calls, in order, with the flags the kernel is defined by.
TEST_F(KernelSwetestTest, MakesTheDefinedCallsInOrder) {
  RecordingEphemeris recorder(swiss);
  const ChartCase& chart = kCharts[2];
  _runKundaliKernel(recorder, chart.input());

  using Call = std::tuple<std::string, int, std::int32_t, int>;  // function, body, flags, mode/method/event
  // One sidereal call with speeds per body: the Sun and the Moon first, for
  // the reference signs; no planet of this chart is near a station, so no
  // tropical speed is asked for.
  constexpr std::int32_t sid = 65536, speed = 256;
  std::vector<Call> expected = {{"setSiderealMode", -1, 0, chart.siderealMode},
                                {"calcUt", 1, sid | speed, 0},
                                {"calcUt", 0, sid | speed, 0},
                                {"housesEx", -1, sid, 0},
                                {"nodApsUt", 1, sid, 1}};
  for (int body = 0; body <= 9; ++body) {
    if (body >= 2) expected.emplace_back("calcUt", body, sid | speed, 0);
    if (body <= 1) {
      expected.emplace_back("riseTrans", body, sid, 1);
      expected.emplace_back("riseTrans", body, sid, 2);
    }
  }
  std::vector<Call> made;
  for (const auto& c : recorder.calls) made.emplace_back(c.function, c.body, c.flags, c.modeOrEvent);
  EXPECT_EQ(made, expected);

  for (const auto& c : recorder.calls) {
    if (c.function == "setSiderealMode") {
      EXPECT_EQ(c.tjd, 0);
      EXPECT_EQ(c.altitude, 0);
    }
    if (c.function == "housesEx") {
      EXPECT_EQ(c.houseSystem, 'P');
      EXPECT_EQ(c.latitude, chart.latitude);
      EXPECT_EQ(c.longitude, chart.longitude);
    }
    if (c.function == "riseTrans") {
      EXPECT_EQ(c.longitude, chart.longitude);
      EXPECT_EQ(c.latitude, chart.latitude);
      EXPECT_EQ(c.altitude, 0);
      EXPECT_EQ(c.pressure, 1013.25);
      EXPECT_EQ(c.temperature, 15.0);
    }
  }
  // The mode stays set after the computation.
  EXPECT_EQ(SwissEphemeris::siderealMode(), chart.siderealMode);
}

// Pluto stations on 13 December 2068: at 14:24 UTC its tropical speed is
// just above zero (direct) while the sidereal one, less the ayanamsa's own
// motion, is just below. Only there is the tropical speed asked for, and it
// decides; every other planet's flag comes with its position.
TEST_F(KernelSwetestTest, AtAStationTheTropicalSpeedDecidesTheRetrogradeFlag) {
  RecordingEphemeris recorder(swiss);
  KundaliComputeInput in;
  in.year = 2068;
  in.month = 12;
  in.day = 13;
  in.hour = 14.4;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  in.siderealMode = 1;
  const KundaliComputeResult r = _runKundaliKernel(recorder, in);

  std::vector<int> tropical;
  double siderealSpeed = NAN, tropicalSpeed = NAN;
  for (const auto& call : recorder.callsOf("calcUt")) {
    if (call.flags == ephemeris::flag::speed) {
      tropical.push_back(call.body);
      tropicalSpeed = call.position.longitudeSpeed;
    } else if (call.body == 9) {
      siderealSpeed = call.position.longitudeSpeed;
    }
  }
  EXPECT_EQ(tropical, std::vector<int>{9});
  EXPECT_LT(siderealSpeed, 0);
  EXPECT_GT(tropicalSpeed, 0);
  EXPECT_FALSE(*r.ascendantPlanets->at(10)->isRetrograde);
  EXPECT_EQ(*r.ascendantPlanets->at(10)->name, "Pluto");
}

TEST_F(KernelSwetestTest, SunriseIsTheFirstAfterTheMoment) {
  // 10:00 in New Delhi (04:30 UTC): the Sun has risen, so its rising time is
  // the next morning's, and its setting time the same evening's.
  RecordingEphemeris recorder(swiss);
  KundaliComputeInput in;
  in.year = 2026;
  in.month = 3;
  in.day = 2;
  in.hour = 4.5;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  const KundaliComputeResult r = _runKundaliKernel(recorder, in);
  const double jd = ephemeris::julianDay(2026, 3, 2, 4.5);
  const auto events = recorder.callsOf("riseTrans");
  ASSERT_TRUE(events[0].event && events[1].event);
  EXPECT_GT(*events[0].event - jd, 0.75);  // next morning, about 20 hours on
  EXPECT_LT(*events[0].event - jd, 1.0);
  EXPECT_LT(*events[1].event - jd, 0.5);  // this evening
  const std::string rising = *r.ascendantPlanets->at(1)->risingTime;
  EXPECT_EQ(rising.substr(0, 3), "06:");
  EXPECT_EQ(rising.substr(5), " AM");
  EXPECT_EQ(r.ascendantPlanets->at(1)->setingTime->substr(0, 3), "06:");
  EXPECT_EQ(r.ascendantPlanets->at(1)->setingTime->substr(5), " PM");
}

TEST_F(KernelSwetestTest, PlacesAndDatesTheEphemerisCannotServeFailClearly) {
  KundaliComputeInput base;
  base.year = 2000;
  base.month = 1;
  base.day = 1;
  base.hour = 12;
  base.timezone = "UTC";

  // At the poles the library gives Porphyry cusps and no rise or set in
  // polar day or night: a chart, not a crash.
  for (const double latitude : {90.0, -90.0}) {
    KundaliComputeInput in = base;
    in.latitude = latitude;
    const KundaliComputeResult r = _runKundaliKernel(swiss, in);
    EXPECT_EQ(r.ascendantPlanets->size(), 13u);
    EXPECT_EQ(*r.ascendantPlanets->at(1)->risingTime, "--") << latitude;
  }

  struct Bad {
    const char* label;
    KundaliComputeInput input;
    const char* message;
  };
  std::vector<Bad> bad;
  auto with = [&](auto change) {
    KundaliComputeInput in = base;
    change(in);
    return in;
  };
  bad.push_back({"beyond the north pole", with([](auto& in) { in.latitude = 90.5; }), "latitude"});
  bad.push_back({"latitude not a number", with([](auto& in) { in.latitude = NAN; }), "latitude"});
  bad.push_back({"longitude not a number", with([](auto& in) { in.longitude = INFINITY; }), "longitude"});
  bad.push_back({"time not a number", with([](auto& in) { in.hour = NAN; }), "time"});
  bad.push_back({"before the data files", with([](auto& in) { in.year = 1650; }), "data files"});
  bad.push_back({"after the data files", with([](auto& in) { in.year = 2450; }), "data files"});
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.label);
    try {
      _runKundaliKernel(swiss, b.input);
      ADD_FAILURE() << "no error";
    } catch (const ChartError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tarvano::chart
