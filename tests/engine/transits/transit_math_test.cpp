// The arithmetic of the transit timeline: Julian days, signs, the sign scan
// and the windows built from sign intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "time/date_time.h"

using namespace tarvano;
using namespace tarvano::transits;
using Calc = TransitTimelineCalculator;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime::utc(y, mo, d, h, mi, s, ms);
}

SignInterval interval(int sign, const DateTime& start, const DateTime& end) { return {sign, start, end}; }

std::string labelsOf(const std::vector<TransitWindow>& windows) {
  std::string out;
  for (const TransitWindow& w : windows) out += (out.empty() ? "" : " | ") + w.label;
  return out;
}

}  // namespace

TEST(TransitMath, JulianDaysOfUtcInstants) {
  EXPECT_EQ(Calc::julianDayFromUtc(utc(2000, 1, 1, 12)), 2451545.0);  // J2000.0
  EXPECT_EQ(Calc::utcFromJulianDay(2451545.0), utc(2000, 1, 1, 12));

  // Against the library's own conversion, over leap days and centuries.
  const DateTime moments[] = {utc(1900, 2, 28, 23, 59, 59), utc(1988, 11, 23, 3, 17, 42), utc(2024, 2, 29, 6),
                              utc(2100, 3, 1, 0, 0, 1),     utc(1600, 1, 1, 18)};
  for (const DateTime& t : moments) {
    const LocalFields f = t.fields();
    const double expected = ephemeris::julianDay(f.year, f.month, f.day, f.hour + f.minute / 60.0 + f.second / 3600.0);
    EXPECT_NEAR(Calc::julianDayFromUtc(t), expected, 1e-9) << t;
    EXPECT_EQ(Calc::utcFromJulianDay(Calc::julianDayFromUtc(t)), t) << t;
  }

  // Milliseconds are dropped on the way in, kept (rounded) on the way out.
  EXPECT_EQ(Calc::julianDayFromUtc(utc(2000, 1, 1, 12, 0, 0, 999)), 2451545.0);
  EXPECT_EQ(Calc::utcFromJulianDay(2451545.0 + 1.6 / 86'400'000.0), utc(2000, 1, 1, 12, 0, 0, 2));
  EXPECT_EQ(Calc::utcFromJulianDay(2451545.25), utc(2000, 1, 1, 18));
  // The calendar fields are read as given: a local value in a non-UTC zone is
  // the caller's mistake, so a UTC value is what the timeline passes.
  EXPECT_TRUE(Calc::utcFromJulianDay(2460000.3).isUtc());
  EXPECT_THROW(Calc::utcFromJulianDay(kNaN), std::domain_error);
}

TEST(TransitMath, SignsAndHouses) {
  struct Case {
    double longitude;
    int sign;
  } cases[] = {{0.0, 1},   {29.999999, 1},  {30.0, 2}, {359.99999, 12}, {std::nextafter(360.0, 0.0), 12},
               {360.0, 0}, {-0.000001, 0}, {kNaN, 0}, {std::numeric_limits<double>::infinity(), 0}};
  for (const Case& c : cases) EXPECT_EQ(signOfLongitude(c.longitude), c.sign) << c.longitude;

  EXPECT_EQ(signName(1), "Aries");
  EXPECT_EQ(signName(12), "Pisces");
  EXPECT_EQ(signName(0), "---");
  EXPECT_EQ(signName(13), "---");

  EXPECT_EQ(houseFrom(5, 1), 5);
  EXPECT_EQ(houseFrom(1, 5), 9);
  EXPECT_EQ(houseFrom(12, 1), 12);
  EXPECT_EQ(houseFrom(7, 7), 1);

  EXPECT_EQ(planet(TransitBody::ketu), "Ketu");
  EXPECT_EQ(ephemerisBody(TransitBody::jupiter), ephemeris::body::jupiter);
  EXPECT_EQ(ephemerisBody(TransitBody::saturn), ephemeris::body::saturn);
  EXPECT_EQ(ephemerisBody(TransitBody::rahu), ephemeris::body::meanNode);
  EXPECT_EQ(ephemerisBody(TransitBody::ketu), ephemeris::body::meanNode);
}

TEST(TransitMath, ScanFindsEachCrossingJustAfterIt) {
  // 0.3 degrees a day forward from 25 degrees: Taurus at day 50/3, Gemini at
  // 350/3 days; then past Pisces into Aries.
  const auto forward = [](double jd) { return std::fmod(25.0 + 0.3 * jd, 360.0); };
  const std::vector<ScanHit> hits = Calc::scanIngresses(forward, 0, 120);
  ASSERT_EQ(hits.size(), 2u);
  const double crossings[] = {5.0 / 0.3, 35.0 / 0.3};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_GE(hits[i].julianDay, crossings[i]);
    EXPECT_LE(hits[i].julianDay - crossings[i], 0.001);
    EXPECT_FALSE(hits[i].retrograde);
  }
  EXPECT_EQ(hits[0].signNumber, 2);
  EXPECT_EQ(hits[1].signNumber, 3);

  struct Case {
    const char* what;
    double startLongitude;
    double speed;
    int sign;
    bool retrograde;
  } cases[] = {
      {"Pisces into Aries", 359.0, 0.2, 1, false},
      {"Aries back into Pisces", 1.0, -0.2, 12, true},
      {"Taurus back into Aries", 31.0, -0.2, 1, true},
  };
  for (const Case& c : cases) {
    const auto longitude = [&c](double jd) {
      double l = std::fmod(c.startLongitude + c.speed * (jd - 100), 360.0);
      return l < 0 ? l + 360.0 : l;
    };
    const std::vector<ScanHit> found = Calc::scanIngresses(longitude, 100, 110);
    ASSERT_EQ(found.size(), 1u) << c.what;
    const double crossing = 100 + 5.0;  // one degree at 0.2 a day
    EXPECT_EQ(found[0].signNumber, c.sign) << c.what;
    EXPECT_EQ(found[0].retrograde, c.retrograde) << c.what;
    EXPECT_GE(found[0].julianDay, crossing) << c.what;
    EXPECT_LE(found[0].julianDay - crossing, 0.001) << c.what;
  }
}

TEST(TransitMath, ScanEdges) {
  const auto still = [](double) { return 10.0; };
  EXPECT_TRUE(Calc::scanIngresses(still, 0, 1000).empty());
  // A start without a sign gives nothing; samples without one are passed over.
  EXPECT_TRUE(Calc::scanIngresses([](double) { return kNaN; }, 0, 10).empty());
  const auto gappy = [](double jd) { return jd > 2.5 && jd < 5.5 ? kNaN : 28.0 + jd * 0.5; };
  const std::vector<ScanHit> gapped = Calc::scanIngresses(gappy, 0, 10);
  ASSERT_EQ(gapped.size(), 1u);
  // The bracket reaches back only to the last sample, even one without a sign.
  EXPECT_EQ(gapped[0].signNumber, 2);
  EXPECT_GT(gapped[0].julianDay, 5.0);
  EXPECT_LE(gapped[0].julianDay, 6.0);
  // A step that does not advance would never end.
  EXPECT_TRUE(Calc::scanIngresses([](double jd) { return jd; }, 0, 100, 0).empty());
  EXPECT_TRUE(Calc::scanIngresses([](double jd) { return jd; }, 0, 100, -1).empty());
  EXPECT_TRUE(Calc::scanIngresses([](double jd) { return jd; }, 0, 100, kNaN).empty());
  EXPECT_TRUE(Calc::scanIngresses([](double jd) { return jd - 2451545.0 + 29.0; }, 2451545.0, 2451547.0, 1e-12).empty());
  // A change and its reversal between two samples go unseen.
  const auto blip = [](double jd) { return jd > 3.2 && jd < 3.8 ? 31.0 : 29.0; };
  EXPECT_TRUE(Calc::scanIngresses(blip, 0, 10).empty());
  // Samples run up to and including the end.
  EXPECT_EQ(Calc::scanIngresses([](double jd) { return jd >= 9.5 ? 31.0 : 29.0; }, 0, 10).size(), 1u);
  EXPECT_TRUE(Calc::scanIngresses([](double jd) { return jd > 10.0 ? 31.0 : 29.0; }, 0, 10).empty());
}

TEST(TransitMath, SpeedBoundSkipsSamplesWithoutChangingHits) {
  // A body looping back and forth across sign boundaries, like a slow planet
  // with its retrograde stations: speeds up to 0.13 + 0.0628 degrees a day.
  int calls = 0;
  const auto looping = [&calls](double jd) {
    ++calls;
    const double l = 40.0 + 0.13 * jd + 5.0 * std::sin(jd * 2 * M_PI / 500.0) + 0.7 * std::sin(jd / 3.0);
    return std::fmod(l, 360.0);
  };
  const std::vector<ScanHit> every = Calc::scanIngresses(looping, 0, 3000);
  const int everyCalls = calls;
  calls = 0;
  const std::vector<ScanHit> bounded = Calc::scanIngresses(looping, 0, 3000, 1.0, 0.13 + 0.0628 + 0.2334 + 0.01);
  ASSERT_GT(every.size(), 13u);
  ASSERT_EQ(bounded.size(), every.size());
  for (std::size_t i = 0; i < every.size(); ++i) {
    EXPECT_EQ(bounded[i].julianDay, every[i].julianDay) << i;
    EXPECT_EQ(bounded[i].signNumber, every[i].signNumber) << i;
    EXPECT_EQ(bounded[i].retrograde, every[i].retrograde) << i;
  }
  EXPECT_LT(calls, everyCalls);

  // The same with a coarser step, as the Sade Sati scan uses.
  const std::vector<ScanHit> every4 = Calc::scanIngresses(looping, 0, 3000, 4.0);
  const std::vector<ScanHit> bounded4 = Calc::scanIngresses(looping, 0, 3000, 4.0, 0.5);
  ASSERT_EQ(bounded4.size(), every4.size());
  for (std::size_t i = 0; i < every4.size(); ++i) EXPECT_EQ(bounded4[i].julianDay, every4[i].julianDay) << i;
}

TEST(TransitMath, IntervalsRunFromHitToHitWithinTheSpan) {
  const DateTime start = utc(2026, 1, 1, 10);
  const DateTime end = utc(2031, 1, 1);
  const double jd1 = Calc::julianDayFromUtc(utc(2027, 5, 6, 7, 8, 9));
  const double jd2 = Calc::julianDayFromUtc(utc(2028, 2, 3));
  const std::vector<SignInterval> intervals = Calc::buildIntervals(start, {{jd1, false, 12}, {jd2, true, 11}}, 11, end);
  ASSERT_EQ(intervals.size(), 3u);
  EXPECT_EQ(intervals[0].signNumber, 11);
  EXPECT_EQ(intervals[0].start, start);
  EXPECT_EQ(intervals[0].end, utc(2027, 5, 6, 7, 8, 9));
  EXPECT_EQ(intervals[1].signNumber, 12);
  EXPECT_EQ(intervals[1].start, intervals[0].end);
  EXPECT_EQ(intervals[1].end, utc(2028, 2, 3));
  EXPECT_EQ(intervals[2].signNumber, 11);
  EXPECT_EQ(intervals[2].end, end);

  const std::vector<SignInterval> none = Calc::buildIntervals(start, {}, 4, end);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].signNumber, 4);
}

TEST(TransitMath, SadheSatiAndDhaiyaWindowsFromTheMoon) {
  // Moon in Cancer (4): Saturn through Gemini (12th), Cancer, back to Gemini,
  // Cancer again, Leo (2nd), Virgo (3rd), Libra (4th), ..., Aquarius (8th).
  const int moon = 4;
  std::vector<SignInterval> saturn;
  const int signs[] = {2, 3, 4, 3, 4, 5, 6, 7, 11};
  for (int i = 0; i < 9; ++i) saturn.push_back(interval(signs[i], utc(2020 + i, 1, 1), utc(2021 + i, 1, 1)));
  const std::vector<TransitWindow> windows = Calc::sadheSatiWindows(moon, saturn);
  ASSERT_EQ(windows.size(), 7u);
  EXPECT_EQ(windows[0].label, "Sadhe Sati \u2014 first phase (Saturn in the 12th from natal Moon)");
  EXPECT_EQ(windows[0].start, utc(2021, 1, 1));
  EXPECT_EQ(windows[1].label, "Sadhe Sati \u2014 peak phase (Saturn over the natal Moon)");
  EXPECT_EQ(windows[2].label, windows[0].label);  // the retrograde return, not merged
  EXPECT_EQ(windows[2].start, utc(2023, 1, 1));
  EXPECT_EQ(windows[3].label, windows[1].label);
  EXPECT_EQ(windows[4].label, "Sadhe Sati \u2014 final phase (Saturn in the 2nd from natal Moon)");
  EXPECT_EQ(windows[5].label, "Dhaiya (Kantaka Shani) \u2014 Saturn in the 4th from natal Moon");
  EXPECT_EQ(windows[5].end, utc(2028, 1, 1));
  EXPECT_EQ(windows[6].label, "Dhaiya (Ashtama Shani) \u2014 Saturn in the 8th from natal Moon");
  EXPECT_TRUE(Calc::sadheSatiWindows(moon, {}).empty());
}

TEST(TransitMath, InfluencedHousesAndOverlaps) {
  EXPECT_EQ(Calc::influencedHouses({5, 7, 9}, 1, 5), (std::vector<int>{5, 9, 11, 1}));
  EXPECT_EQ(Calc::influencedHouses({3, 7, 10}, 1, 7), (std::vector<int>{7, 9, 1, 4}));
  EXPECT_EQ(Calc::influencedHouses({5, 7, 9}, 10, 3), (std::vector<int>{6, 10, 12, 2}));
  EXPECT_EQ(Calc::influencedHouses({1, 13}, 1, 2), (std::vector<int>{2}));

  const std::vector<SignInterval> jupiter = {interval(5, utc(2026, 1, 1), utc(2026, 6, 1)),
                                             interval(6, utc(2026, 6, 1), utc(2027, 6, 1))};
  const std::vector<SignInterval> saturn = {interval(7, utc(2025, 1, 1), utc(2026, 3, 1)),
                                            interval(8, utc(2026, 3, 1), utc(2026, 6, 1)),
                                            interval(9, utc(2026, 6, 1), utc(2028, 1, 1))};
  const std::vector<JupiterSaturnOverlap> overlaps = Calc::_overlaps(jupiter, saturn);
  ASSERT_EQ(overlaps.size(), 3u);  // the pairs that only touch make none
  EXPECT_EQ(overlaps[0].start, utc(2026, 1, 1));
  EXPECT_EQ(overlaps[0].end, utc(2026, 3, 1));
  EXPECT_EQ(overlaps[0].jupiterSign, 5);
  EXPECT_EQ(overlaps[0].saturnSign, 7);
  EXPECT_EQ(overlaps[1].start, utc(2026, 3, 1));
  EXPECT_EQ(overlaps[1].saturnSign, 8);
  EXPECT_EQ(overlaps[2].start, utc(2026, 6, 1));
  EXPECT_EQ(overlaps[2].jupiterSign, 6);
  EXPECT_EQ(overlaps[2].saturnSign, 9);
}

TEST(TransitMath, DoubleTransitWindowsPerHouse) {
  // Lagna Aries; Jupiter in Leo and Saturn in Libra: houses 9 and 1.
  const std::vector<SignInterval> jupiter = {interval(5, utc(2026, 1, 1), utc(2026, 9, 1))};
  const std::vector<SignInterval> saturn = {interval(7, utc(2025, 1, 1), utc(2027, 1, 1))};
  const std::vector<HouseWindows> houses = Calc::doubleTransitWindows(jupiter, 1, saturn);
  ASSERT_EQ(houses.size(), 2u);
  EXPECT_EQ(houses[0].house, 9);
  EXPECT_EQ(houses[1].house, 1);
  for (const HouseWindows& h : houses) {
    ASSERT_EQ(h.windows.size(), 1u);
    EXPECT_EQ(h.windows[0].start, utc(2026, 1, 1));
    EXPECT_EQ(h.windows[0].end, utc(2026, 9, 1));
    EXPECT_EQ(h.windows[0].label, "Jupiter in Leo, Saturn in Libra");
  }

  // Jupiter moving on while Saturn stays: touching windows of a house that
  // both configurations influence become one; a gap keeps them apart.
  const std::vector<SignInterval> jupiter2 = {interval(5, utc(2026, 1, 1), utc(2026, 9, 1)),
                                              interval(7, utc(2026, 9, 1), utc(2027, 9, 1)),
                                              interval(6, utc(2027, 9, 1), utc(2028, 9, 1)),
                                              interval(7, utc(2028, 9, 1), utc(2029, 9, 1))};
  const std::vector<SignInterval> saturn2 = {interval(11, utc(2025, 1, 1), utc(2030, 1, 1))};
  const std::vector<HouseWindows> merged = Calc::doubleTransitWindows(jupiter2, 1, saturn2);
  // Saturn in Aquarius from Aries: {11, 1, 5, 8}. Jupiter in Leo {5, 9, 11, 1},
  // Libra {7, 11, 1, 3}, Virgo {6, 10, 12, 2}.
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].house, 5);
  EXPECT_EQ(merged[1].house, 11);
  EXPECT_EQ(merged[2].house, 1);
  ASSERT_EQ(merged[0].windows.size(), 1u);
  EXPECT_EQ(merged[0].windows[0].end, utc(2026, 9, 1));
  for (const HouseWindows* h : {&merged[1], &merged[2]}) {
    ASSERT_EQ(h->windows.size(), 2u);
    EXPECT_EQ(h->windows[0].start, utc(2026, 1, 1));
    EXPECT_EQ(h->windows[0].end, utc(2027, 9, 1));
    EXPECT_EQ(h->windows[1].start, utc(2028, 9, 1));
    EXPECT_EQ(labelsOf(h->windows),
              "Jupiter in Leo, Saturn in Aquarius; then Jupiter in Libra, Saturn in Aquarius | "
              "Jupiter in Libra, Saturn in Aquarius");
  }

  EXPECT_TRUE(Calc::doubleTransitWindows({}, 1, saturn).empty());
  EXPECT_TRUE(Calc::doubleTransitWindows(jupiter, 1, {}).empty());
}

TEST(TransitMath, MergeJoinsTouchingWindowsOnly) {
  const DateTime t0 = utc(2026, 1, 1);
  const DateTime t1 = utc(2026, 2, 1);
  const DateTime t2 = utc(2026, 3, 1);
  const DateTime t3 = utc(2026, 4, 1);
  const DateTime justAfter = t1.add(Duration::microseconds(1));

  EXPECT_TRUE(Calc::_merge({}).empty());

  const std::vector<TransitWindow> touching = Calc::_merge({{t1, t2, "B"}, {t0, t1, "A"}, {t2, t3, "C"}});
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0].start, t0);
  EXPECT_EQ(touching[0].end, t3);
  EXPECT_EQ(touching[0].label, "A; then B; then C");

  const std::vector<TransitWindow> same = Calc::_merge({{t0, t2, "A"}, {t1, t3, "A"}});
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].label, "A");
  EXPECT_EQ(same[0].end, t3);

  // A window inside the last kept one keeps the later end.
  const std::vector<TransitWindow> inside = Calc::_merge({{t0, t3, "A"}, {t1, t2, "B"}});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].end, t3);
  EXPECT_EQ(inside[0].label, "A; then B");

  const std::vector<TransitWindow> apart = Calc::_merge({{t0, t1, "A"}, {justAfter, t2, "B"}});
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(labelsOf(apart), "A | B");

  // Equal starts keep their given order.
  const std::vector<TransitWindow> tied = Calc::_merge({{t0, t1, "first"}, {t0, t2, "second"}});
  ASSERT_EQ(tied.size(), 1u);
  EXPECT_EQ(tied[0].label, "first; then second");
}
