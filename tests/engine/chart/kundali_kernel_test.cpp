/*
 * Checks the chart arithmetic and the whole kernel against numbers that can be worked out by hand.
 * The first tests pin down sign numbers, position texts, whole-sign houses and the house
 * boundaries derived from middles or cusps. The fixture then loads a fake ephemeris with one
 * chosen sky and a matching input, and its tests may replace a part of either before they call
 * _runKundaliKernel. Expected signs, houses and clock texts follow from those fixture numbers, so
 * changing one longitude or cusp can shift expectations in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_math.h"
#include "chart/kundali_kernel.h"
#include "ephemeris/fake_ephemeris.h"
#include "time/time_zone.h"

namespace tarvano::chart {
namespace {

using ephemeris::FakeEphemeris;
namespace body = ephemeris::body;

TEST(ChartMath, SignsAndPositionTexts) {
  struct Case {
    double longitude;
    int sign;
    const char* name;
    const char* position;
  };
  // Degrees, minutes and seconds are cut off, not rounded. 133.3333333 lies 13.3333333 degrees
  // into Leo: that is 19.999998 minutes, so 19, and then 59.99988 seconds, so 59. Rounding up
  // would move 29.999999 to a full 30 degrees, which already belongs to Taurus.
  const Case cases[] = {
      {0.0, 1, "Aries", "0:0:0"},          {12.5, 1, "Aries", "12:30:0"},
      {29.999999, 1, "Aries", "29:59:59"}, {30.0, 2, "Taurus", "0:0:0"},
      {5.2525, 1, "Aries", "5:15:9"},    {133.3333333, 5, "Leo", "13:19:59"},
      {359.9999, 12, "Pisces", "29:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    EXPECT_EQ(signNumberOf(c.longitude), c.sign);
    EXPECT_EQ(signNameOf(c.sign), c.name);
    EXPECT_EQ(positionText(c.longitude), c.position);
  }
  // A sign number exists from 0 up to, but not including, 360. Anything else gives 0 and is not
  // wrapped, so a longitude has to go through mod360 first; signNameOf shows that 0 as dashes.
  for (const double outside : {-0.1, 360.0, 400.0, double(NAN), double(INFINITY)}) EXPECT_EQ(signNumberOf(outside), 0) << outside;
  EXPECT_EQ(signNameOf(0), "---");
  EXPECT_EQ(signNameOf(13), "---");
  EXPECT_THROW(positionText(NAN), std::domain_error);

  // The first argument is the sign looked at, the second the sign that counts as house 1. Counting
  // includes the reference sign and runs on round the zodiac: sign 1 from sign 12 is (1 - 12 + 12)
  // + 1 = 2.
  EXPECT_EQ(wholeSignHouse(9, 5), 5);
  EXPECT_EQ(wholeSignHouse(9, 1), 9);
  EXPECT_EQ(wholeSignHouse(1, 12), 2);
  EXPECT_EQ(wholeSignHouse(4, 4), 1);
  EXPECT_EQ(wrapSign(13), 1);
  EXPECT_EQ(wrapSign(0), 12);
  // In a double, -1e-20 + 360 rounds to exactly 360, which has no sign number, so this input must
  // come back as 0.
  EXPECT_EQ(mod360(-1e-20), 0.0);  // never 360
  EXPECT_EQ(mod360(-30), 330.0);
}

// Twelve longitudes in house order at a fixed distance, wrapped at 360: steps(345, 30) runs 345,
// 15, 45 and on to 315.
std::vector<double> steps(double first, double step) {
  std::vector<double> v;
  for (int i = 0; i < 12; ++i) v.push_back(mod360(first + step * i));
  return v;
}

TEST(Bhavas, StartsLieHalfWayBetweenMiddles) {
  EXPECT_EQ(bhavaStartsFromMadhyas(steps(0, 30)), steps(345, 30));
  // Unequal middles across 0 degrees.
  const std::vector<double> madhyas = {350, 20, 55, 85, 110, 140, 170, 200, 235, 265, 290, 320};
  // A start is half of the forward arc from the previous middle to the house's own, and house 12
  // comes before house 1. For house 2 the arc from 350 to 20 is 30 degrees, so the start is 5; a
  // plain average would give 185, on the far side of the circle.
  const std::vector<double> starts = bhavaStartsFromMadhyas(madhyas);
  EXPECT_DOUBLE_EQ(starts[0], 335);
  EXPECT_DOUBLE_EQ(starts[1], 5);
  EXPECT_DOUBLE_EQ(starts[2], 37.5);
  EXPECT_DOUBLE_EQ(starts[11], 305);
}

TEST(Bhavas, HouseOfALongitude) {
  const std::vector<double> madhyas = steps(0, 30);
  const std::vector<double> starts = bhavaStartsFromMadhyas(madhyas);
  struct Case {
    double longitude;
    int bhavChalit;
    int kp;
  };
  // A house includes its start and excludes the next one, so 14.9 is still in house 1 and 15.0 is
  // in house 2. At 200 the two systems part: bhav chalit house 8 starts at 195, while KP house 7
  // runs from 180 to 210.
  const Case cases[] = {{14.9, 1, 1}, {15.0, 2, 1}, {0.0, 1, 1},      {345.0, 1, 12},
                        {344.99, 12, 12}, {30.0, 2, 2}, {359.999, 1, 12}, {200.0, 8, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    EXPECT_EQ(bhavaFromStarts(starts, c.longitude), c.bhavChalit);
    // KP houses use the same lookup, but here the middles themselves act as the starts.
    EXPECT_EQ(bhavaFromStarts(madhyas, c.longitude), c.kp);
  }
  // NaN compares false with every boundary, yet the lookup still has to return a valid house
  // number, which is 1.
  EXPECT_EQ(bhavaFromStarts(starts, NAN), 1);
}

TEST(Bhavas, CuspsServeAsMiddlesOnlyWhenUsable) {
  const double asc = 100.0;
  // Cusps are counted from 1, as the ephemeris delivers them, so index 0 is filler and the
  // accepted result is the twelve values after it.
  std::vector<double> good = {0};
  for (double c : {100.0, 125.0, 152.0, 185.0, 220.0, 253.0, 280.0, 305.0, 332.0, 5.0, 40.0, 73.0}) good.push_back(c);
  ASSERT_TRUE(bhavaMadhyasFromCusps(good, asc).has_value());
  EXPECT_EQ(*bhavaMadhyasFromCusps(good, asc), std::vector<double>(good.begin() + 1, good.end()));
  // Cusp 1 may differ slightly from the ascendant in either direction: 0.0009 is accepted here,
  // and 0.002 is refused further down.
  EXPECT_TRUE(bhavaMadhyasFromCusps(good, 100.0009).has_value());
  EXPECT_TRUE(bhavaMadhyasFromCusps(good, 99.9991).has_value());

  // Cusp 1 just below 360 and the ascendant just above 0 are 0.001 apart.
  std::vector<double> wrap = {0};
  for (std::size_t i = 1; i <= 12; ++i) wrap.push_back(mod360(good[i] - 100.0));
  // The difference has to be measured round the circle. From 359.9995 to 0.0005 is 0.001 and
  // passes, 0.0007 makes it 0.0012 and fails; plain subtraction would see almost 360 degrees.
  wrap[1] = 359.9995;
  EXPECT_TRUE(bhavaMadhyasFromCusps(wrap, 0.0005).has_value());
  EXPECT_FALSE(bhavaMadhyasFromCusps(wrap, 0.0007).has_value());
  auto changed = [&](std::size_t i, double v) {
    std::vector<double> c = good;
    c[i] = v;
    return c;
  };
  EXPECT_FALSE(bhavaMadhyasFromCusps(good, 100.002).has_value());  // cusp 1 off the ascendant
  EXPECT_FALSE(bhavaMadhyasFromCusps(changed(5, NAN), asc).has_value());
  EXPECT_FALSE(bhavaMadhyasFromCusps(changed(2, 100.0), asc).has_value());  // empty house
  // With cusp 7 at 110, house 6 would run from 253 forward to 110, a span of 217 degrees.
  EXPECT_FALSE(bhavaMadhyasFromCusps(changed(7, 110.0), asc).has_value());  // a span of 180 or more
  // Twelve entries including the filler mean that cusp 12 is absent, so the length has to be
  // checked before the cusps are read.
  EXPECT_FALSE(bhavaMadhyasFromCusps(std::vector<double>(good.begin(), good.begin() + 12), asc).has_value());

  EXPECT_EQ(equalBhavaMadhyas(350.0), steps(350, 30));
}

// A chart made of chosen numbers: ascendant 95 (Cancer), Moon 130 (Leo),
// Sun 10 (Aries), Jupiter 250 (Sagittarius), Mercury at exactly 30 and
// moving backwards, Rahu 200.
class KernelWithFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const double longitudes[10] = {10, 130, 30, 50, 70, 250, 300, 20, 340, 280};
    // The array index is also the body number, from the Sun at 0 to Pluto at 9. The later
    // setPosition calls for Mercury, Saturn and the Sun replace what this loop stored, so they
    // have to stay after it.
    for (int b = 0; b <= 9; ++b) {
      ephemeris::Position p;
      p.longitude = longitudes[b];
      p.longitudeSpeed = 1.0;
      eph.setPosition(b, p);
    }
    ephemeris::Position mercury;
    mercury.longitude = 30.0;
    mercury.longitudeSpeed = -0.5;
    eph.setPosition(body::mercury, mercury);
    ephemeris::Position saturn;
    saturn.longitude = 300;
    // A NaN speed checks that a planet is marked retrograde only when its speed is really below
    // zero.
    saturn.longitudeSpeed = NAN;
    eph.setPosition(body::saturn, saturn);
    ephemeris::Position sun;
    sun.longitude = 10;
    sun.longitudeSpeed = -1;  // never read: the Sun is never retrograde
    eph.setPosition(body::sun, sun);

    ephemeris::HouseCusps houses;
    // The entries after the filler agree with the ascendant of 95 and have uneven spans, 25
    // degrees for house 1 and 35 for house 6, so equal houses would not produce the same middles.
    houses.cusps = {0, 95, 120, 150, 180, 210, 240, 275, 300, 330, 0, 30, 60};
    houses.ascmc[0] = 95;
    eph.setHouses(houses);

    ephemeris::NodesApsides nodes;
    // Rahu is taken from the ascending node and Ketu from the descending one. Both are set on the
    // Moon, not as bodies of their own.
    nodes.ascending.longitude = 200;
    nodes.descending.longitude = 20;
    eph.setNodes(body::moon, nodes);

    // 2026-03-03 00:30 UTC and 12:40 UTC.
    const double rise = ephemeris::julianDay(2026, 3, 3, 0.5);
    const double set = ephemeris::julianDay(2026, 3, 3, 12 + 40 / 60.0);
    eph.setEvent(body::sun, ephemeris::event::rise, rise);
    eph.setEvent(body::sun, ephemeris::event::set, set);
    // An empty event stands for a rise that was not found, which is a normal result and not an
    // error.
    eph.setEvent(body::moon, ephemeris::event::rise, std::nullopt);
    eph.setEvent(body::moon, ephemeris::event::set, set);

    input.year = 2026;
    input.month = 3;
    input.day = 2;
    input.hour = 4.5;
    input.latitude = 28.6;
    input.longitude = 77.2;
    input.timezone = "Asia/Kolkata";
    input.siderealMode = 27;
  }

  // Looks a planet up by name and throws if it is absent, so a wrong name ends the test instead of
  // reading a null. The reference points to an object held by the list, so the kernel result has
  // to stay alive while it is used.
  const models::Planets& named(const models::PlanetsList& list, const std::string& name) {
    for (const auto& p : list)
      if (p->name == name) return *p;
    throw std::runtime_error("no " + name);
  }

  FakeEphemeris eph;
  KundaliComputeInput input;
};

TEST_F(KernelWithFakeTest, BuildsTheThreeListsWithHousesFromTheirReferenceSigns) {
  const KundaliComputeResult r = _runKundaliKernel(eph, input);
  EXPECT_EQ(eph.siderealMode(), 27);
  EXPECT_EQ(r.ascendantSign, 4);
  EXPECT_EQ(r.moonSign, 5);
  EXPECT_EQ(r.sunSign, 1);
  EXPECT_EQ(r.sunLongitude, 10);
  EXPECT_EQ(r.moonLongitude, 130);

  const std::vector<std::string> order = {"Ascendant", "Sun",     "Moon",    "Mercury", "Venus",
                                          "Mars",      "Jupiter", "Saturn",  "Uranus",  "Neptune",
                                          "Pluto",     "Rahu",    "Ketu"};
  // Only the ascendant's list contains the Ascendant itself. The other two start with the Sun,
  // which is why their entries are compared with order[i + 1].
  ASSERT_EQ(r.ascendantPlanets->size(), 13u);
  ASSERT_EQ(r.moonPlanets->size(), 12u);
  ASSERT_EQ(r.sunPlanets->size(), 12u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(*r.ascendantPlanets->at(i)->name, order[i]);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(*r.moonPlanets->at(i)->name, order[i + 1]);
    EXPECT_EQ(*r.sunPlanets->at(i)->name, order[i + 1]);
  }

  // Jupiter in Sagittarius: house 6 from Cancer, 5 from Leo, 9 from Aries.
  EXPECT_EQ(named(*r.ascendantPlanets, "Jupiter").houseNumber, 6);
  // Jupiter at 250 is in sign 9, so from the Moon's sign 5 it is in house 9 - 5 + 1 = 5.
  EXPECT_EQ(named(*r.moonPlanets, "Jupiter").houseNumber, 5);
  EXPECT_EQ(named(*r.sunPlanets, "Jupiter").houseNumber, 9);
  EXPECT_EQ(named(*r.ascendantPlanets, "Rahu").houseNumber, 4);  // Libra from Cancer
  EXPECT_EQ(named(*r.moonPlanets, "Ketu").houseNumber, 9);       // Aries from Leo
  EXPECT_EQ(named(*r.sunPlanets, "Ketu").houseNumber, 1);

  const models::Planets& asc = *r.ascendantPlanets->at(0);
  EXPECT_EQ(asc.zodiacSign, "Cancer");
  EXPECT_EQ(asc.zodiacNumber, 4);
  EXPECT_EQ(asc.position, "5:0:0");
  EXPECT_EQ(asc.houseNumber, 1);
  EXPECT_EQ(asc.rawPosition, 95);
  // A nakshatra spans 13 degrees 20 minutes. 95 divided by that is 7.125, so seven have passed and
  // the ascendant is in the eighth, Pushya.
  EXPECT_EQ(asc.nakshatra, "Pushya");
  EXPECT_EQ(asc.nakshtraLord, "Saturn");
  EXPECT_TRUE(asc.pada.has_value());
  EXPECT_TRUE(asc.nakshtraSubLord.has_value());
  EXPECT_FALSE(asc.percentageTravelledInNakshatra || asc.isRetrograde || asc.adjustedPosition ||
               asc.adjustedHouseNumber || asc.kpHouseNumber || asc.risingTime);

  const models::Planets& mercury = named(*r.ascendantPlanets, "Mercury");
  EXPECT_EQ(mercury.zodiacNumber, 2);
  EXPECT_EQ(mercury.zodiacSign, "Taurus");
  EXPECT_EQ(mercury.position, "0:0:0");
  EXPECT_EQ(mercury.isRetrograde, true);
  // The adjusted position is the plain difference from the ascendant, here -65, and is not wrapped
  // to 295.
  EXPECT_EQ(mercury.adjustedPosition, 30.0 - 95.0);
  EXPECT_TRUE(mercury.percentageTravelledInNakshatra.has_value());
  EXPECT_FALSE(mercury.risingTime.has_value());
  EXPECT_EQ(named(*r.ascendantPlanets, "Sun").isRetrograde, false);
  EXPECT_EQ(named(*r.ascendantPlanets, "Moon").isRetrograde, false);
  EXPECT_EQ(named(*r.ascendantPlanets, "Saturn").isRetrograde, false);  // NaN speed counts as direct
  EXPECT_EQ(named(*r.ascendantPlanets, "Venus").isRetrograde, false);

  const models::Planets& rahu = named(*r.ascendantPlanets, "Rahu");
  EXPECT_EQ(rahu.isRetrograde, true);
  EXPECT_EQ(named(*r.ascendantPlanets, "Ketu").isRetrograde, true);
  EXPECT_EQ(rahu.rawPosition, 200);
  EXPECT_FALSE(rahu.percentageTravelledInNakshatra || rahu.adjustedPosition || rahu.risingTime);

  // Copies differ in the house only.
  const models::Planets& moonMars = named(*r.moonPlanets, "Mars");
  const models::Planets& ascMars = named(*r.ascendantPlanets, "Mars");
  EXPECT_EQ(moonMars.rawPosition, ascMars.rawPosition);
  EXPECT_EQ(moonMars.nakshatra, ascMars.nakshatra);
  // These two houses depend on the bhava middles and not on the list's reference sign, so they
  // must be equal in the Moon's list and the ascendant's.
  EXPECT_EQ(moonMars.adjustedHouseNumber, ascMars.adjustedHouseNumber);
  EXPECT_EQ(moonMars.kpHouseNumber, ascMars.kpHouseNumber);
}

TEST_F(KernelWithFakeTest, UsableCuspsAreTheBhavaMiddles) {
  const KundaliComputeResult r = _runKundaliKernel(eph, input);
  const std::vector<double> cusps = {95, 120, 150, 180, 210, 240, 275, 300, 330, 0, 30, 60};
  EXPECT_EQ(*r.bhavaMadhyas, cusps);
  // The middles double as the KP house starts, while the bhav chalit starts are derived from them.
  EXPECT_EQ(r.kpCuspStarts, r.bhavaMadhyas);
  // Jupiter at 250: KP house 6 (cusp 6 at 240), bhav chalit house 6 (start 6 at 225).
  EXPECT_EQ(named(*r.ascendantPlanets, "Jupiter").kpHouseNumber, 6);
  EXPECT_EQ(named(*r.ascendantPlanets, "Jupiter").adjustedHouseNumber, 6);
  // Saturn at 300 sits on cusp 8: KP house 8; bhav chalit house 8 starts at 287.5.
  EXPECT_EQ(named(*r.ascendantPlanets, "Saturn").kpHouseNumber, 8);
  EXPECT_EQ(named(*r.ascendantPlanets, "Saturn").adjustedHouseNumber, 8);
  // Mercury at 30 is past cusp 11 (30) and before start 12 (45).
  EXPECT_EQ(named(*r.ascendantPlanets, "Mercury").kpHouseNumber, 11);
  EXPECT_EQ(named(*r.ascendantPlanets, "Mercury").adjustedHouseNumber, 11);
}

TEST_F(KernelWithFakeTest, UnusableCuspsGiveEqualBhavasFromTheAscendant) {
  ephemeris::HouseCusps houses;
  houses.cusps = {0, 96, 120, 150, 180, 210, 240, 275, 300, 330, 0, 30, 60};  // cusp 1 off by a degree
  houses.ascmc[0] = 95;
  eph.setHouses(houses);
  const KundaliComputeResult r = _runKundaliKernel(eph, input);
  // Cusp 1 at 96 is too far from the ascendant of 95, so the whole set is dropped, not just that
  // cusp, and the middles run 95, 125, 155 and so on.
  EXPECT_EQ(*r.bhavaMadhyas, steps(95, 30));
  EXPECT_EQ(named(*r.ascendantPlanets, "Jupiter").kpHouseNumber, 6);  // 245..275
  EXPECT_EQ(named(*r.ascendantPlanets, "Jupiter").adjustedHouseNumber, 6);
  EXPECT_EQ(named(*r.ascendantPlanets, "Mercury").adjustedHouseNumber, 11);  // 20..50
}

TEST_F(KernelWithFakeTest, RisingAndSettingTimes) {
  KundaliComputeResult r = _runKundaliKernel(eph, input);
  // 00:30 UTC plus 5:30 hours is 06:00, and 12:40 UTC plus 5:30 is 18:10.
  EXPECT_EQ(named(*r.ascendantPlanets, "Sun").risingTime, "06:00 AM");  // 00:30 UTC in India
  EXPECT_EQ(named(*r.ascendantPlanets, "Sun").setingTime, "06:10 PM");
  EXPECT_EQ(named(*r.ascendantPlanets, "Moon").risingTime, "--");  // no moonrise found
  EXPECT_EQ(named(*r.ascendantPlanets, "Moon").setingTime, "06:10 PM");
  EXPECT_EQ(named(*r.moonPlanets, "Sun").risingTime, "06:00 AM");

  input.timezone = "America/New_York";  // 00:30 UTC is 19:30 the evening before
  r = _runKundaliKernel(eph, input);
  EXPECT_EQ(named(*r.ascendantPlanets, "Sun").risingTime, "07:30 PM");
  EXPECT_EQ(named(*r.ascendantPlanets, "Sun").setingTime, "07:40 AM");

  // Without a zone there is no local clock time to show, but the chart itself does not depend on
  // it: the lists are still complete and the texts become dashes.
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    input.timezone = none;
    r = _runKundaliKernel(eph, input);
    EXPECT_EQ(r.ascendantPlanets->size(), 13u);
    for (const char* b : {"Sun", "Moon"}) {
      EXPECT_EQ(named(*r.ascendantPlanets, b).risingTime, "--");
      EXPECT_EQ(named(*r.ascendantPlanets, b).setingTime, "--");
    }
  }

  // A zone name that cannot be found is an error, unlike an absent one, so it must not end in
  // dashes.
  input.timezone = "Mars/Olympus_Mons";
  EXPECT_THROW(_runKundaliKernel(eph, input), UnknownTimeZoneError);
}

TEST_F(KernelWithFakeTest, EphemerisFailuresEndTheComputation) {
  ephemeris::Position fallback;
  fallback.longitude = 40;
  // These flags say that the position came from the built-in Moshier formulas and not from the
  // data files. The kernel must refuse such a position although a longitude is present, and put
  // the input date and the library's warning into its message.
  fallback.returnedFlags = ephemeris::flag::moshier;
  fallback.warning = "SwissEph file 'sepl_30.se1' not found";
  eph.setPosition(body::venus, fallback);
  try {
    _runKundaliKernel(eph, input);
    // FAIL returns from the test, so the empty ephemeris below is checked only if the kernel threw
    // as expected.
    FAIL() << "no error";
  } catch (const ChartError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The ephemeris data files do not cover the date 2026-03-02. SwissEph file 'sepl_30.se1' not found");
  }

  FakeEphemeris empty;  // every call fails as the library would
  EXPECT_THROW(_runKundaliKernel(empty, input), ephemeris::EphemerisError);
}

}  // namespace
}  // namespace tarvano::chart
