// The astrocartography calculator: the order and shape of a chart's lines,
// the horizon curves of known declinations, and one real chart against
// swetest (the Swiss Ephemeris' own program): the MC line lies where the
// body's right ascension meets the local sidereal time, the body's
// geometric altitude is zero on its ASC and DSC lines, and the positions
// table holds the sidereal longitudes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "ephemeris/swiss_ephemeris.h"
#include "features/astrocartography/astrocartography_calculator.h"
#include "swetest_reference.h"

namespace tarvano::astrocartography {
namespace {

using Calc = AstrocartographyCalculator;

// Signed shortest difference between two angles, from -180 to 180, so values on either side of the
// wrap compare as close: 359.9 against 0.1 gives -0.2 and not 359.8.
double angleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

// Reference input shared by the tests. The hour is decimal universal time, 20:17 being 20 + 17/60.
// Date, hour and sidereal mode must stay in step with the -b, -ut and -sid1 options given to
// swetest in the last test, or the two sides would describe different charts.
AcgChartInput sydney1969() {
  AcgChartInput in;
  in.name = "Asha";
  in.year = 1969;
  in.month = 7;
  in.day = 20;
  in.hour = 20 + 17 / 60.0;
  in.latitude = -33.8688;
  in.longitude = 151.2093;
  in.siderealMode = 1;
  in.place = "Sydney";
  return in;
}

// For tests that compute a whole chart and so need the ephemeris data, whose path is set before
// each of them. The tests of pure geometry call static functions and do without this fixture.
class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ephemeris::SwissEphemeris::setDataPath(::tarvano::test::ephemerisDir()); }
  ephemeris::SwissEphemeris swiss;
};

TEST_F(CalculatorTest, AChartHasFortyEightLinesInBodyAndAngleOrderAndTwelvePositions) {
  const AcgChart chart = Calc(swiss).compute(sydney1969());
  ASSERT_EQ(chart.lines.size(), 48u);
  std::vector<std::string> expected;
  for (AcgBody b : kAcgBodies)
    for (const char* a : {"mc", "ic", "asc", "dsc"}) expected.push_back(std::string(bodyName(b)) + "_" + a);
  std::vector<std::string> ids;
  for (const AcgLine& line : chart.lines) ids.push_back(line.id());
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ids.front(), "sun_mc");
  EXPECT_EQ(ids.back(), "ketu_dsc");

  ASSERT_EQ(chart.positions.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(chart.positions[i].first, kAcgBodies[i]);

  for (const AcgLine& line : chart.lines) {
    ASSERT_FALSE(line.segments.empty()) << line.id();
    for (const AcgSegment& seg : line.segments) EXPECT_GE(seg.size(), 2u) << line.id();
    // A meridian has one longitude at every latitude, so its two ends describe it fully. Horizon
    // lines are curves and may come in several segments.
    if (isMeridian(line.angle)) {
      ASSERT_EQ(line.segments.size(), 1u) << line.id();
      const AcgSegment& seg = line.segments[0];
      ASSERT_EQ(seg.size(), 2u);
      EXPECT_EQ(seg[0].latitude, -85.0);
      EXPECT_EQ(seg[1].latitude, 85.0);
      EXPECT_EQ(seg[0].longitude, seg[1].longitude);
    }
  }
  // Each IC lies half a turn from its MC, inside (-180, 180].
  for (std::size_t i = 0; i < 48; i += 4) {
    const double mc = chart.lines[i].segments[0][0].longitude;
    const double ic = chart.lines[i + 1].segments[0][0].longitude;
    // Half a turn can come out of angleDiff as 180 or as -180, hence the absolute value.
    EXPECT_NEAR(std::fabs(angleDiff(ic, mc)), 180.0, 1e-9);
    EXPECT_GT(ic, -180.0);
    EXPECT_LE(ic, 180.0);
  }
}

TEST_F(CalculatorTest, KetuIsTheNodeOppositeRahuAndBothAreRetrograde) {
  const AcgChart chart = Calc(swiss).compute(sydney1969());
  const AcgBodyPosition& rahu = *chart.position(AcgBody::rahu);
  const AcgBodyPosition& ketu = *chart.position(AcgBody::ketu);
  // The sum can pass 360, for example 200 + 180 = 380, so it is wrapped to 20 before the
  // comparison.
  EXPECT_NEAR(ketu.longitude, std::fmod(rahu.longitude + 180.0, 360.0), 1e-9);
  EXPECT_TRUE(rahu.isRetrograde);
  EXPECT_TRUE(ketu.isRetrograde);

  const double rahuMc = chart.lines[40].segments[0][0].longitude;
  const double ketuMc = chart.lines[44].segments[0][0].longitude;
  ASSERT_EQ(chart.lines[40].id(), "rahu_mc");
  ASSERT_EQ(chart.lines[44].id(), "ketu_mc");
  // Opposite points of the sky have right ascensions half a turn apart, and their MC lines are
  // spaced likewise.
  EXPECT_NEAR(std::fabs(angleDiff(ketuMc, rahuMc)), 180.0, 1e-9);
  // Opposite declinations: Ketu's curves reach the mirrored latitudes.
  const auto points = [](const AcgLine& line) {
    std::size_t n = 0;
    for (const AcgSegment& seg : line.segments) n += seg.size();
    return n;
  };
  // The mirrored curve covers as many whole-degree latitudes, so the totals agree even where the
  // two curves are cut at different places.
  EXPECT_EQ(points(chart.lines[42]), points(chart.lines[46]));
}

TEST(HorizonCurve, DeclinationZeroRisesAndSetsAlongOneMeridianEach) {
  // The last two arguments are equal, so the body culminates over longitude 0. The hour angle H at
  // the horizon follows cos H = -tan(latitude) * tan(declination), which is 0 here, so H is 90 at
  // every latitude: rising lies 90 degrees west and setting 90 degrees east.
  const auto asc = Calc::_horizonCurve(true, 0.0, 100.0, 100.0);
  const auto dsc = Calc::_horizonCurve(false, 0.0, 100.0, 100.0);
  ASSERT_EQ(asc.size(), 1u);
  ASSERT_EQ(dsc.size(), 1u);
  // One point for each whole degree from -85 to 85 makes 171.
  ASSERT_EQ(asc[0].size(), 171u);
  ASSERT_EQ(dsc[0].size(), 171u);
  for (std::size_t i = 0; i < 171; ++i) {
    EXPECT_EQ(asc[0][i].latitude, -85.0 + double(i));
    EXPECT_NEAR(asc[0][i].longitude, -90.0, 1e-9);
    EXPECT_NEAR(dsc[0][i].longitude, 90.0, 1e-9);
  }
}

TEST(HorizonCurve, ADeclinationOf25AndAHalfReachesOnlyLatitudes64) {
  struct Case {
    bool rising;
    double raMinusGmst;
    std::size_t segments;
  };
  // 100 degrees east the setting curve (west, the rising one) runs across
  // the 180th meridian.
  for (const Case& c : {Case{true, 0.0, 1}, Case{false, 0.0, 1}, Case{false, 100.0, 2}, Case{true, -100.0, 2}}) {
    SCOPED_TRACE(std::to_string(c.rising) + " " + std::to_string(c.raMinusGmst));
    // Beyond latitude 90 - 25.5 = 64.5 the body no longer crosses the horizon. On whole degrees
    // that leaves -64 to 64, which is 129 points over all segments.
    const auto curve = Calc::_horizonCurve(c.rising, 25.5, 50.0, 50.0 + c.raMinusGmst);
    ASSERT_EQ(curve.size(), c.segments);
    std::size_t points = 0;
    // Each bound starts at the opposite extreme, so the first point replaces both.
    double south = 90, north = -90;
    for (const AcgSegment& seg : curve) {
      points += seg.size();
      for (std::size_t i = 0; i < seg.size(); ++i) {
        south = std::min(south, seg[i].latitude);
        north = std::max(north, seg[i].latitude);
        EXPECT_GT(seg[i].longitude, -180.0);
        EXPECT_LE(seg[i].longitude, 180.0);
        if (i > 0) {
          EXPECT_EQ(seg[i].latitude, seg[i - 1].latitude + 1.0);
          // A larger step would mean that the curve crossed the 180th meridian inside a segment
          // instead of being split there.
          EXPECT_LE(std::fabs(seg[i].longitude - seg[i - 1].longitude), 180.0);
        }
      }
    }
    EXPECT_EQ(points, 129u);
    EXPECT_EQ(south, -64.0);
    EXPECT_EQ(north, 64.0);
  }
}

TEST(Normalize, AnglesFallIntoTheirHalfOpenRanges) {
  struct Case {
    double x, to360, to180;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{180, 180, 180}, Case{-180, 180, 180}, Case{540, 180, 180},
                        Case{-90, 270, -90}, Case{360, 0, 0}, Case{-1e-15, 0, 0}, Case{190, 190, -170}}) {
    SCOPED_TRACE(c.x);
    const double n = Calc::_normalize360(c.x);
    EXPECT_GE(n, 0.0);
    // -1e-15 is the hard case: adding 360 to it rounds to exactly 360.0 in a double, which lies
    // outside the half-open range and must become 0.
    EXPECT_LT(n, 360.0);
    EXPECT_NEAR(n, c.to360, 1e-12);
    EXPECT_NEAR(Calc::_normalize180(c.x), c.to180, 1e-12);
  }
  // An MC at exactly 0 puts its IC at 180, not -180.
  const auto lines = Calc::_linesFor(AcgBody::sun, 40.0, 10.0, 40.0);
  // The two values of 40 cancel to an exact 0, so both longitudes can be compared without a
  // tolerance.
  EXPECT_EQ(lines[0].segments[0][0].longitude, 0.0);
  EXPECT_EQ(lines[1].segments[0][0].longitude, 180.0);
}

TEST(Positions, SignsAndDegreesOfLongitudes) {
  struct Case {
    double longitude;
    const char* sign;
    int degree;
  };
  for (const Case& c : {Case{0.0, "Aries", 0}, Case{29.999, "Aries", 29}, Case{30.0, "Taurus", 0},
                        Case{59.99, "Taurus", 29}, Case{134.99, "Leo", 14}, Case{150.0, "Virgo", 0},
                        Case{359.9, "Pisces", 29}, Case{std::nan(""), "---", 0}, Case{360.0, "---", 0}}) {
    SCOPED_TRACE(c.longitude);
    // Each sign takes in its lower edge: 30.0 is already Taurus. 134.99 is 4 * 30 + 14.99, so the
    // fifth sign, Leo, with the degree cut to 14 and not rounded. 360 and NaN have no sign.
    EXPECT_EQ(signOfLongitude(c.longitude), c.sign);
    AcgBodyPosition p;
    p.longitude = c.longitude;
    // The degree is left out for values without a sign. NaN is skipped as well, because comparing
    // it with 360 is false.
    if (c.longitude < 360.0) EXPECT_EQ(p.degreeInSign(), c.degree);
  }
}

TEST(ChartInput, EqualityAndHashCoverTheBirthDataButNotThePlace) {
  const AcgChartInput a = sydney1969();
  AcgChartInput b = a;
  b.place = "Elsewhere";
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_EQ(std::hash<AcgChartInput>{}(a), std::hash<AcgChartInput>{}(b));
  // Ordered containers treat two keys as equal when neither is less than the other, so the
  // ordering has to ignore the place just as equality and the hash do.
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);

  // Alters one field of a copy, so each input below differs from the base in that field alone.
  const auto changed = [&](auto change) {
    AcgChartInput c = a;
    change(c);
    return c;
  };
  for (const AcgChartInput& c :
       {changed([](AcgChartInput& i) { i.name = "Ravi"; }), changed([](AcgChartInput& i) { i.year += 1; }),
        changed([](AcgChartInput& i) { i.month += 1; }), changed([](AcgChartInput& i) { i.day += 1; }),
        changed([](AcgChartInput& i) { i.hour += 1e-9; }), changed([](AcgChartInput& i) { i.latitude += 1; }),
        changed([](AcgChartInput& i) { i.longitude += 1; }), changed([](AcgChartInput& i) { i.siderealMode = 3; })}) {
    EXPECT_NE(a, c);
    // Exactly one direction may hold. If neither did, an ordered container would take two
    // different charts for the same key, even for hours just 1e-9 apart.
    EXPECT_TRUE((a < c) != (c < a));
  }
  AcgChartInput nan = a;
  nan.latitude = std::nan("");
  // NaN is unequal to itself, so an input that holds one does not even match itself.
  EXPECT_NE(nan, nan);
  EXPECT_FALSE(nan < nan);  // still a strict order for keyed holders
}

TEST(Lines, TitlesAndIdsNameBodyAndAngle) {
  // This translator knows a single key and returns others unchanged, which is why Ketu's title
  // keeps the raw key "ketu".
  const auto tr = [](const std::string& key) { return key == "sun" ? std::string("Sun") : key; };
  const AcgLine asc{AcgBody::sun, AcgAngle::asc, {}};
  EXPECT_EQ(asc.id(), "sun_asc");
  EXPECT_EQ(asc.shortTitle(tr), "Sun AC");
  EXPECT_EQ((AcgLine{AcgBody::ketu, AcgAngle::dsc, {}}.shortTitle(tr)), "ketu DC");
  EXPECT_EQ(angleDisplayKey(AcgAngle::ic), "acg_angle_ic");
}

// Reference chart for swetest: Sydney, 20 July 1969 20:17 UT, Lahiri.
TEST_F(CalculatorTest, MeridianHorizonAndPositionsAgreeWithSwetest) {
  REQUIRE_SWETEST();
  const AcgChartInput in = sydney1969();
  const AcgChart chart = Calc(swiss).compute(in);
  const std::string when = "-b20.7.1969 -ut20:17:0";

  // Greenwich ARMC is the sidereal time in degrees.
  const auto houses = ::tarvano::test::swetestRows(when + " -p0 -house0,0,P -fPl -head -g,");
  ASSERT_TRUE(houses.count("ARMC"));
  const double armc = houses.at("ARMC")[0];

  struct Body {
    AcgBody body;
    const char* planet;  // swetest's letter
    const char* row;
  };
  for (const Body& b : {Body{AcgBody::sun, "0", "Sun"}, Body{AcgBody::mars, "4", "Mars"},
                        Body{AcgBody::saturn, "6", "Saturn"}}) {
    SCOPED_TRACE(b.row);
    const auto eq = ::tarvano::test::swetestRows(when + " -p" + b.planet + " -fPad -head -g,");
    ASSERT_TRUE(eq.count(b.row));
    const double ra = eq.at(b.row)[0];
    // Index of the body's MC line; its ASC and DSC follow at 2 and 3.
    const std::size_t first = static_cast<std::size_t>(b.body) * 4;
    const double mc = chart.lines[first].segments[0][0].longitude;
    // The expected longitude is the right ascension minus Greenwich's sidereal angle. That can
    // fall below -180, and angleDiff removes the whole turn.
    EXPECT_NEAR(angleDiff(mc, ra - armc), 0.0, 1e-5);

    // On the horizon curves the body's altitude is zero (0.01 degree: the
    // curve is for the centre of the body, without refraction).
    for (std::size_t a : {first + 2, first + 3}) {
      const AcgSegment& seg = chart.lines[a].segments[0];
      // The points at a quarter, half and three quarters of the segment keep away from its ends.
      for (std::size_t i : {seg.size() / 4, seg.size() / 2, seg.size() * 3 / 4}) {
        char geo[96];
        // swetest takes the longitude before the latitude, then the height. Nine decimals keep
        // rounding far below the tolerance of 0.01 degree.
        std::snprintf(geo, sizeof geo, " -geopos%.9f,%.9f,0", seg[i].longitude, seg[i].latitude);
        const auto alt = ::tarvano::test::swetestRows(when + " -p" + b.planet + geo + " -fPh -head -g,");
        ASSERT_TRUE(alt.count(b.row));
        EXPECT_NEAR(alt.at(b.row)[0], 0.0, 0.01) << chart.lines[a].id() << " at latitude " << seg[i].latitude;
      }
    }

    const auto sid = ::tarvano::test::swetestRows(when + " -p" + b.planet + " -sid1 -fPls -head -g,");
    ASSERT_TRUE(sid.count(b.row));
    const AcgBodyPosition& p = *chart.position(b.body);
    EXPECT_NEAR(angleDiff(p.longitude, sid.at(b.row)[0]), 0.0, 1e-6);
    // The second column is the speed in longitude, which is negative while a body is retrograde.
    EXPECT_EQ(p.isRetrograde, sid.at(b.row)[1] < 0);
    EXPECT_EQ(p.sign, signOfLongitude(sid.at(b.row)[0]));
    // The swetest rows hold no nakshatra, so these two checks cover just the presence and form of
    // the text.
    EXPECT_FALSE(p.nakshatra.empty());
    EXPECT_EQ(p.pada.rfind("Pada ", 0), 0u);
  }
}

}  // namespace
}  // namespace tarvano::astrocartography
