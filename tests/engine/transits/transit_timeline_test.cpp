// The timeline over the ephemeris: the span, the sidereal mode, start signs,
// and ingress instants pinned against swetest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ephemeris/fake_ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "sandbox.h"
#include "swetest_reference.h"
#include "time/date_time.h"

using namespace tarvano;
using namespace tarvano::transits;
namespace eph = tarvano::ephemeris;
using Calc = TransitTimelineCalculator;

namespace {


std::string dataDir() { return test::assetsDir() + "/emp"; }

eph::Position at(double longitude) {
  eph::Position p;
  p.longitude = longitude;
  return p;
}

// Jupiter in Leo, Saturn in Libra, the node in Aries (Ketu in Libra): no
// body moves, so the span holds start signs and windows only.
void standStill(eph::FakeEphemeris& fake) {
  fake.setAyanamsa(24.1);
  fake.setPosition(eph::body::jupiter, at(125.0));
  fake.setPosition(eph::body::saturn, at(185.0));
  fake.setPosition(eph::body::meanNode, at(10.0));
}

// --- swetest, the library's command-line program, as the reference ---

// Sidereal (Lahiri) longitudes of Jupiter, Saturn and the mean node at a UT
// Julian day, as swetest prints them (7 decimals).
std::vector<double> swetestLongitudes(double jdUt) {
  char jd[32];
  std::snprintf(jd, sizeof jd, "%.10f", jdUt);
  const std::string out =
      tarvano::test::swetest(std::string("-bj") + jd + " -ut -p56m -sid1 -fl -head");
  std::vector<double> values;
  std::stringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    char* end = nullptr;
    const double v = std::strtod(line.c_str(), &end);
    if (end != line.c_str()) values.push_back(v);
  }
  return values;
}

double jdOf(const DateTime& t) { return 2440587.5 + t.microsecondsSinceEpoch() / 86'400'000'000.0; }

int indexOf(TransitBody body) {
  switch (body) {
    case TransitBody::jupiter: return 0;
    case TransitBody::saturn: return 1;
    default: return 2;
  }
}

double bodyLongitude(const std::vector<double>& row, TransitBody body) {
  double l = row.at(static_cast<std::size_t>(indexOf(body))) + (body == TransitBody::ketu ? 180.0 : 0.0);
  return std::fmod(l, 360.0);
}

// The matching ingress nearest to `around`.
const SignIngress* findIngress(const TransitTimeline& t, TransitBody body, int sign, bool retrograde,
                               const DateTime& around) {
  const SignIngress* best = nullptr;
  for (const SignIngress& i : t.ingresses) {
    if (i.body != body || i.signNumber != sign || i.retrograde != retrograde) continue;
    if (!best || i.time.difference(around).abs() < best->time.difference(around).abs()) best = &i;
  }
  return best;
}

class RealEphemeris : public ::testing::Test {
 protected:
  void SetUp() override { eph::SwissEphemeris::setDataPath(dataDir()); }
  eph::SwissEphemeris ephemeris;
  Calc calculator{ephemeris};
};

}  // namespace

TEST(TransitTimeline, InvalidInputGivesTheEmptyTimeline) {
  eph::FakeEphemeris fake;
  standStill(fake);
  const Calc calc(fake);
  const DateTime from = DateTime::utc(2026, 3, 2, 10);
  struct Case {
    const char* what;
    int lagna, moon;
    std::optional<int> days;
  } cases[] = {
      {"no days", 1, 1, 0}, {"negative days", 1, 1, -3}, {"lagna 0", 0, 4, std::nullopt},
      {"moon 0", 4, 0, 10}, {"days beyond any instant", 1, 1, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    const TransitTimeline t = calc.compute(from, c.lagna, c.moon, eph::ayanamsa::lahiri, c.days);
    EXPECT_TRUE(t.isEmpty()) << c.what;
    EXPECT_FALSE(t.start.has_value()) << c.what;
    EXPECT_FALSE(t.end.has_value()) << c.what;
    EXPECT_TRUE(t.sadheSati.empty() && t.doubleTransitFromLagna.empty()) << c.what;
  }
  EXPECT_EQ(fake.siderealMode(), -1);  // nothing was computed
  EXPECT_TRUE(TransitTimeline::empty().isEmpty());
}

TEST(TransitTimeline, SpanModeStartSignsAndWindowsOfStillBodies) {
  eph::FakeEphemeris fake;
  standStill(fake);
  const Calc calc(fake);
  // Local input: the span starts at the same instant, in UTC.
  const DateTime from = DateTime::utc(2026, 3, 2, 10, 30).toLocal();
  const TransitTimeline t = calc.compute(from, 1, 7, eph::ayanamsa::raman);

  // The mode itself with no epoch of our own, whatever ayanamsa was in force.
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::raman);
  EXPECT_EQ(fake.siderealEpoch(), std::make_pair(0.0, 0.0));
  EXPECT_EQ(fake.lastFlags(), eph::flag::sidereal);
  ASSERT_TRUE(t.start && t.end);
  EXPECT_TRUE(t.start->isUtc());
  EXPECT_EQ(*t.start, DateTime::utc(2026, 3, 2, 10, 30));
  EXPECT_EQ(*t.end, DateTime::utc(2031, 3, 2));  // midnight five years on
  EXPECT_TRUE(t.ingresses.empty());
  EXPECT_FALSE(t.isEmpty());

  ASSERT_EQ(t.startSigns.size(), 4u);
  struct Expected {
    TransitBody body;
    int sign;
    const char* name;
    bool retrograde;
    int fromLagna, fromMoon;
  } expected[] = {{TransitBody::jupiter, 5, "Leo", false, 5, 11},
                  {TransitBody::saturn, 7, "Libra", false, 7, 1},
                  {TransitBody::rahu, 1, "Aries", true, 1, 7},
                  {TransitBody::ketu, 7, "Libra", true, 7, 1}};
  auto it = t.startSigns.begin();
  for (const Expected& e : expected) {
    ASSERT_NE(it, t.startSigns.end());
    EXPECT_EQ(it->first, e.body);
    const SignIngress& s = it->second;
    EXPECT_EQ(s.body, e.body);
    EXPECT_EQ(s.signNumber, e.sign) << planet(e.body);
    EXPECT_EQ(s.sign, e.name) << planet(e.body);
    EXPECT_EQ(s.retrograde, e.retrograde) << planet(e.body);
    EXPECT_EQ(s.houseFromLagna, e.fromLagna) << planet(e.body);
    EXPECT_EQ(s.houseFromMoon, e.fromMoon) << planet(e.body);
    EXPECT_EQ(s.time, *t.start);
    ++it;
  }

  // Saturn over the Moon (Libra) all along; from the Aries lagna the Leo-Libra
  // double transit touches houses 9 and 1; from the Libra Moon Jupiter's set
  // {11, 3, 5, 7} and Saturn's {1, 3, 7, 10} meet in 3 and 7.
  ASSERT_EQ(t.sadheSati.size(), 1u);
  EXPECT_EQ(t.sadheSati[0].label, "Sadhe Sati \u2014 peak phase (Saturn over the natal Moon)");
  EXPECT_EQ(t.sadheSati[0].start, *t.start);
  EXPECT_EQ(t.sadheSati[0].end, *t.end);
  ASSERT_EQ(t.doubleTransitFromLagna.size(), 2u);
  EXPECT_EQ(t.doubleTransitFromLagna[0].house, 9);
  EXPECT_EQ(t.doubleTransitFromLagna[1].house, 1);
  EXPECT_EQ(t.doubleTransitFromLagna[0].windows.at(0).label, "Jupiter in Leo, Saturn in Libra");
  ASSERT_EQ(t.doubleTransitFromMoon.size(), 2u);
  EXPECT_EQ(t.doubleTransitFromMoon[0].house, 3);
  EXPECT_EQ(t.doubleTransitFromMoon[1].house, 7);

  // A day count sets the span; 29 February rolls over to 1 March.
  const TransitTimeline days = calc.compute(DateTime::utc(2026, 3, 2, 10, 30), 1, 7, eph::ayanamsa::lahiri, 10);
  EXPECT_EQ(*days.end, DateTime::utc(2026, 3, 12, 10, 30));
  const TransitTimeline leap = calc.compute(DateTime::utc(2028, 2, 29, 23), 1, 7, eph::ayanamsa::lahiri);
  EXPECT_EQ(*leap.end, DateTime::utc(2033, 3, 1));
}

TEST(TransitTimeline, BodyWithoutALongitudeIsLeftOut) {
  eph::FakeEphemeris fake;
  standStill(fake);
  fake.setPosition(eph::body::saturn, at(std::numeric_limits<double>::quiet_NaN()));
  const TransitTimeline t = Calc(fake).compute(DateTime::utc(2026, 1, 1), 1, 7, eph::ayanamsa::lahiri, 30);
  EXPECT_EQ(t.startSigns.count(TransitBody::saturn), 0u);
  EXPECT_EQ(t.startSigns.size(), 3u);
  EXPECT_TRUE(t.sadheSati.empty());
  EXPECT_TRUE(t.doubleTransitFromLagna.empty());
}

TEST(TransitTimeline, EphemerisFailuresReachTheCaller) {
  eph::FakeEphemeris fake;
  standStill(fake);
  eph::FakeEphemeris noJupiter;
  noJupiter.setAyanamsa(24);
  EXPECT_THROW(Calc(noJupiter).compute(DateTime::utc(2026, 1, 1), 1, 1, 1, 30), eph::EphemerisError);
}

TEST_F(RealEphemeris, SaturnsRetrogradeReturnAndTheNodes) {
  // Sidereal (Lahiri) Saturn entered Aquarius on 29 April 2022, went back
  // into Capricorn on 12 July 2022 and entered Aquarius again on 17 January
  // 2023 (the published Indian almanac dates).
  const TransitTimeline t =
      calculator.compute(DateTime::utc(2022, 1, 1), 1, 10, eph::ayanamsa::lahiri, 600);
  struct Known {
    TransitBody body;
    int sign;
    bool retrograde;
    DateTime around;
  } known[] = {
      {TransitBody::saturn, 11, false, DateTime::utc(2022, 4, 29)},
      {TransitBody::saturn, 10, true, DateTime::utc(2022, 7, 12)},
      {TransitBody::saturn, 11, false, DateTime::utc(2023, 1, 17)},
      {TransitBody::jupiter, 12, false, DateTime::utc(2022, 4, 13)},
  };
  for (const Known& k : known) {
    const SignIngress* i = findIngress(t, k.body, k.sign, k.retrograde, k.around);
    ASSERT_NE(i, nullptr) << planet(k.body) << " into " << k.sign;
    EXPECT_LT(std::abs(i->time.difference(k.around).inHours()), 36) << i->time;
    EXPECT_EQ(i->houseFromMoon, houseFrom(k.sign, 10));
  }
  // Capricorn Moon: Saturn in the 1st, 2nd, back in the 1st, the 2nd again.
  ASSERT_EQ(t.sadheSati.size(), 4u);
  EXPECT_EQ(t.sadheSati[2].start, findIngress(t, TransitBody::saturn, 10, true, known[1].around)->time);

  // The nodes move backwards and change sign together.
  std::vector<const SignIngress*> rahu, ketu;
  for (const SignIngress& i : t.ingresses) {
    if (i.body == TransitBody::rahu) rahu.push_back(&i);
    if (i.body == TransitBody::ketu) ketu.push_back(&i);
  }
  ASSERT_FALSE(rahu.empty());
  ASSERT_EQ(rahu.size(), ketu.size());
  for (std::size_t n = 0; n < rahu.size(); ++n) {
    EXPECT_TRUE(rahu[n]->retrograde);
    EXPECT_TRUE(ketu[n]->retrograde);
    EXPECT_EQ(rahu[n]->time, ketu[n]->time);
    EXPECT_EQ(ketu[n]->signNumber, (rahu[n]->signNumber + 5) % 12 + 1);
    // Equal instants keep body order: Rahu first.
    EXPECT_EQ(rahu[n] + 1, ketu[n]);
  }
  for (std::size_t n = 1; n < t.ingresses.size(); ++n)
    EXPECT_FALSE(t.ingresses[n].time.isBefore(t.ingresses[n - 1].time));
}

TEST_F(RealEphemeris, UnknownSiderealModeIsAnEphemerisFailure) {
  EXPECT_THROW(calculator.compute(DateTime::utc(2026, 1, 1), 1, 1, 999, 30), eph::EphemerisError);
}

TEST_F(RealEphemeris, IngressesLieWithinTwoMinutesAfterTheCrossingBySwetest) {
  REQUIRE_SWETEST();
  // Ten years: Jupiter and Saturn with their retrograde returns, and the nodes.
  const TransitTimeline t =
      calculator.compute(DateTime::utc(2020, 6, 1, 7, 13), 3, 9, eph::ayanamsa::lahiri, 3650);
  ASSERT_GT(t.ingresses.size(), 30u);
  // swetest prints 7 decimals; a body closer than that to the line cannot be
  // placed on either side by it.
  constexpr double kPrinted = 6e-8;
  int checked = 0;
  for (const SignIngress& i : t.ingresses) {
    const std::vector<double> now = swetestLongitudes(jdOf(i.time));
    const std::vector<double> before = swetestLongitudes(jdOf(i.time.subtract(Duration::minutes(2))));
    ASSERT_EQ(now.size(), 3u);
    ASSERT_EQ(before.size(), 3u);
    const double lNow = bodyLongitude(now, i.body);
    const double lBefore = bodyLongitude(before, i.body);
    const int previousSign = i.retrograde ? i.signNumber % 12 + 1 : (i.signNumber + 10) % 12 + 1;
    const double line = (i.retrograde ? i.signNumber % 12 : i.signNumber - 1) * 30.0;
    const double pastLine = std::remainder(lNow - line, 360.0) * (i.retrograde ? -1 : 1);
    EXPECT_TRUE(signOfLongitude(lNow) == i.signNumber || std::abs(pastLine) < kPrinted)
        << planet(i.body) << " at " << i.time << ": " << lNow;
    EXPECT_GE(pastLine, -kPrinted) << planet(i.body) << " at " << i.time;
    EXPECT_EQ(signOfLongitude(lBefore), previousSign) << planet(i.body) << " 2 min before " << i.time << ": " << lBefore;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(t.ingresses.size()));
}

TEST_F(RealEphemeris, SkippingSamplesFindsTheSameIngressesAsADailyScan) {
  // Forty years under Lahiri: the speed bounds must hold for every body, or
  // the skipping scan would miss or misplace an ingress.
  const double startJd = eph::julianDay(1990, 1, 1, 0);
  const double endJd = startJd + 40 * 365.25;
  auto session = ephemeris.session();
  ephemeris.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  for (TransitBody body : kTransitBodies) {
    const double offset = body == TransitBody::ketu ? 180.0 : 0.0;
    const int id = ephemerisBody(body);
    const LongitudeAt longitudeAt = [&, id, offset](double jd) {
      return std::fmod(ephemeris.calcUt(jd, id, eph::flag::sidereal).longitude + offset, 360.0);
    };
    const std::vector<ScanHit> daily = Calc::scanIngresses(longitudeAt, startJd, endJd);
    const std::vector<ScanHit> skipping = Calc::scanIngresses(longitudeAt, startJd, endJd, 1.0, maxDegreesPerDay(body));
    ASSERT_EQ(skipping.size(), daily.size()) << planet(body);
    for (std::size_t n = 0; n < daily.size(); ++n) {
      EXPECT_EQ(skipping[n].julianDay, daily[n].julianDay) << planet(body) << " " << n;
      EXPECT_EQ(skipping[n].signNumber, daily[n].signNumber) << planet(body) << " " << n;
    }
  }
}

TEST_F(RealEphemeris, SpeedBoundsExceedTheFastestMotion) {
  auto session = ephemeris.session();
  ephemeris.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  for (TransitBody body : {TransitBody::jupiter, TransitBody::saturn, TransitBody::rahu}) {
    double fastest = 0;
    for (double jd = eph::julianDay(1900, 1, 1, 0); jd < eph::julianDay(2100, 1, 1, 0); jd += 4.0) {
      const eph::Position p = ephemeris.calcUt(jd, ephemerisBody(body), eph::flag::sidereal | eph::flag::speed);
      fastest = std::max(fastest, std::abs(p.longitudeSpeed));
    }
    EXPECT_LT(fastest * 1.15, maxDegreesPerDay(body)) << planet(body) << " " << fastest;
  }
}

// Every predefined mode is set as it is: an epoch taken from the mode in
// force before would stand in for the mode's own reference. The custom mode
// has no epoch any setting could supply, so the scan refuses it and leaves
// the mode in force untouched.
TEST(TransitTimeline, TheScanSetsTheModeItselfWithoutAnEpoch) {
  for (const int mode : {eph::ayanamsa::lahiri, eph::ayanamsa::krishnamurti, eph::ayanamsa::trueCitra}) {
    eph::FakeEphemeris fake;
    standStill(fake);
    fake.setSiderealMode(eph::ayanamsa::faganBradley, 2451545.0, 22.5);
    const TransitTimeline t = Calc(fake).compute(DateTime::utc(2026, 1, 1), 1, 7, mode, 30);
    EXPECT_FALSE(t.isEmpty()) << mode;
    EXPECT_EQ(fake.siderealMode(), mode);
    EXPECT_EQ(fake.siderealEpoch(), std::make_pair(0.0, 0.0)) << mode;
  }
  for (const int mode : {eph::ayanamsa::user, eph::ayanamsa::user | eph::ayanamsa::userUtBit}) {
    eph::FakeEphemeris fake;
    standStill(fake);
    fake.setSiderealMode(eph::ayanamsa::faganBradley, 2451545.0, 22.5);
    try {
      Calc(fake).compute(DateTime::utc(2026, 1, 1), 1, 7, mode, 30);
      ADD_FAILURE() << "the custom mode " << mode << " was accepted";
    } catch (const eph::EphemerisError& error) {
      EXPECT_NE(std::string(error.what()).find("custom sidereal mode"), std::string::npos) << error.what();
    }
    EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::faganBradley);
    EXPECT_EQ(fake.siderealEpoch(), std::make_pair(2451545.0, 22.5));
  }
}
