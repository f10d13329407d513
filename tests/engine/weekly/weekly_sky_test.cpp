// The week's sky: fast movers placed by the ephemeris on each midday, Jupiter
// and Saturn lifted from the transit timeline, and the sidereal mode set as
// the charts set it (the custom mode refused, costing the fast movers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../reports/report_fixture.h"
#include "ephemeris/fake_ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "features/weekly/weekly_sky.h"
#include "sandbox.h"
#include "swetest_reference.h"

using namespace tarvano;
using namespace tarvano::weekly;
namespace eph = tarvano::ephemeris;
using transits::TransitBody;
using transits::TransitTimeline;
using report_test::ingress;

namespace {

const WeekWindow kWeek = WeekWindow::containing(DateTime(2026, 3, 4));  // 2 .. 8 March 2026

eph::Position at(double longitude) {
  eph::Position p;
  p.longitude = longitude;
  return p;
}

BodyTrack trackOf(std::array<int, 7> signs) { return BodyTrack{signs}; }

}  // namespace

TEST(WeeklyBody, NamesNumbersAndMovers) {
  EXPECT_EQ(planet(WeeklyBody::mercury), "Mercury");
  EXPECT_EQ(toString(WeeklyBody::saturn), "WeeklyBody.saturn");
  for (std::size_t i = 0; i < std::size(kWeeklyBodies); ++i) EXPECT_EQ(ephemerisBody(kWeeklyBodies[i]), int(i));
  EXPECT_FALSE(isFastMover(WeeklyBody::jupiter));
  EXPECT_FALSE(isFastMover(WeeklyBody::saturn));
  EXPECT_TRUE(isFastMover(WeeklyBody::moon));
  EXPECT_EQ(transitCounterpart(WeeklyBody::saturn), TransitBody::saturn);
}

TEST(WeeklySky, TracksAndDays) {
  const BodyTrack t = trackOf({3, 3, 4, 4, 4, 0, 3});
  EXPECT_EQ(t.daysIn(3), (std::vector<int>{0, 1, 6}));
  EXPECT_EQ(t.daysIn(4), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(t.daysIn(5).empty());
  WeeklySky sky;
  EXPECT_TRUE(sky.isEmpty());
  sky.tracks[WeeklyBody::moon] = t;
  EXPECT_FALSE(sky.isEmpty());
  EXPECT_EQ(sky.track(WeeklyBody::moon), t);
  EXPECT_EQ(sky.track(WeeklyBody::venus), BodyTrack{});
}

TEST(WeeklySkyScanner, FastMoversSignsFromLongitudes) {
  eph::FakeEphemeris fake;
  fake.setPosition(eph::body::sun, at(30.0));        // exactly 30 degrees: Taurus
  fake.setPosition(eph::body::moon, at(359.99));     // Pisces
  fake.setPosition(eph::body::mercury, at(-15.0));   // Pisces, after reduction
  fake.setPosition(eph::body::venus, at(725.0));     // Aries
  fake.setPosition(eph::body::mars, at(std::numeric_limits<double>::quiet_NaN()));
  fake.setSiderealMode(eph::ayanamsa::faganBradley, 2451545.0, 22.5);
  std::vector<std::string> log;
  const WeeklySkyScanner scanner(fake, [&](const std::string& line) { log.push_back(line); });
  const WeeklySky sky = scanner.scan(eph::ayanamsa::krishnamurti, TransitTimeline::empty(), kWeek);

  EXPECT_EQ(sky.track(WeeklyBody::sun), trackOf({2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(sky.track(WeeklyBody::moon), trackOf({12, 12, 12, 12, 12, 12, 12}));
  EXPECT_EQ(sky.track(WeeklyBody::mercury), trackOf({12, 12, 12, 12, 12, 12, 12}));
  EXPECT_EQ(sky.track(WeeklyBody::venus), trackOf({1, 1, 1, 1, 1, 1, 1}));
  // A longitude that is no number leaves the day unknown; the body stays.
  ASSERT_TRUE(sky.tracks.contains(WeeklyBody::mars));
  EXPECT_EQ(sky.track(WeeklyBody::mars), BodyTrack{});
  // No timeline: no slow movers.
  EXPECT_FALSE(sky.tracks.contains(WeeklyBody::jupiter));
  EXPECT_FALSE(sky.tracks.contains(WeeklyBody::saturn));
  EXPECT_TRUE(log.empty());

  // The mode itself, with no epoch, and positions asked for with the
  // sidereal flag alone.
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::krishnamurti);
  EXPECT_EQ(fake.siderealEpoch(), std::make_pair(0.0, 0.0));
  EXPECT_EQ(fake.lastFlags(), eph::flag::sidereal);
}

TEST(WeeklySkyScanner, ABodyThatCannotBePlacedKeepsZerosAndIsLogged) {
  eph::FakeEphemeris fake;
  for (int body : {eph::body::sun, eph::body::moon, eph::body::mercury, eph::body::mars}) fake.setPosition(body, at(100));
  std::vector<std::string> log;
  const WeeklySky sky = WeeklySkyScanner(fake, [&](const std::string& line) { log.push_back(line); })
                            .scan(eph::ayanamsa::lahiri, TransitTimeline::empty(), kWeek);
  EXPECT_EQ(sky.track(WeeklyBody::venus), BodyTrack{});
  EXPECT_EQ(sky.track(WeeklyBody::mars), trackOf({4, 4, 4, 4, 4, 4, 4}));
  ASSERT_EQ(log.size(), 7u);
  EXPECT_TRUE(log[0].starts_with("weekly: could not place Venus")) << log[0];
}

// The custom mode is never set (it would place every sign wrong): the scan
// logs the refusal and keeps Jupiter and Saturn from the timeline.
TEST(WeeklySkyScanner, TheCustomModeCostsOnlyTheFastMovers) {
  eph::FakeEphemeris fake;
  for (WeeklyBody body : fastMovers) fake.setPosition(ephemerisBody(body), at(100));
  fake.setSiderealMode(eph::ayanamsa::lahiri, 0, 0);
  TransitTimeline timeline;
  timeline.startSigns.emplace(TransitBody::jupiter, ingress(TransitBody::jupiter, 3, DateTime::utc(2026, 1, 1)));
  for (const int mode : {eph::ayanamsa::user, eph::ayanamsa::user | eph::ayanamsa::userUtBit}) {
    std::vector<std::string> log;
    const WeeklySky sky =
        WeeklySkyScanner(fake, [&](const std::string& line) { log.push_back(line); }).scan(mode, timeline, kWeek);
    for (WeeklyBody body : fastMovers) EXPECT_EQ(sky.track(body), BodyTrack{}) << toString(body);
    EXPECT_EQ(sky.track(WeeklyBody::jupiter), trackOf({3, 3, 3, 3, 3, 3, 3}));
    EXPECT_FALSE(sky.tracks.contains(WeeklyBody::saturn));
    ASSERT_EQ(log.size(), 1u) << mode;
    EXPECT_TRUE(log[0].starts_with("weekly fast-mover scan failed")) << log[0];
    EXPECT_NE(log[0].find("custom sidereal mode"), std::string::npos) << log[0];
  }
  EXPECT_EQ(fake.siderealMode(), eph::ayanamsa::lahiri);
}

TEST(WeeklySkyScanner, AFailedModeLeavesOnlyTheSlowMovers) {
  // The real ephemeris rejects a mode it does not know; the scan logs that
  // and goes on with what the timeline knows.
  eph::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  eph::SwissEphemeris swiss;
  TransitTimeline timeline;
  timeline.startSigns.emplace(TransitBody::saturn, ingress(TransitBody::saturn, 12, DateTime::utc(2026, 1, 1)));
  std::vector<std::string> log;
  const WeeklySky sky = WeeklySkyScanner(swiss, [&](const std::string& line) { log.push_back(line); })
                            .scan(200, timeline, kWeek);
  EXPECT_EQ(sky.tracks.size(), 1u);
  EXPECT_EQ(sky.track(WeeklyBody::saturn), trackOf({12, 12, 12, 12, 12, 12, 12}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("weekly fast-mover scan failed")) << log[0];
}

TEST(WeeklySkyScanner, SlowMoversFromTheTimeline) {
  const DateTime before = DateTime::utc(2026, 1, 1);
  TransitTimeline timeline;
  timeline.startSigns.emplace(TransitBody::saturn, ingress(TransitBody::saturn, 12, before));
  timeline.startSigns.emplace(TransitBody::rahu, ingress(TransitBody::rahu, 11, before));
  // Jupiter has no start sign; its ingress on Wednesday afternoon is seen
  // from Thursday's midday on (Wednesday's midday comes before it).
  timeline.ingresses = {ingress(TransitBody::rahu, 10, DateTime::utc(2026, 3, 3)),
                        ingress(TransitBody::jupiter, 4, DateTime::utc(2026, 3, 4, 15)),
                        ingress(TransitBody::jupiter, 3, DateTime::utc(2026, 3, 7, 12)),
                        ingress(TransitBody::saturn, 1, DateTime::utc(2026, 3, 20))};
  const auto tracks = WeeklySkyScanner::_liftSlowMovers(kWeek, timeline);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks.at(WeeklyBody::saturn), trackOf({12, 12, 12, 12, 12, 12, 12}));
  // An ingress at exactly the midday counts from that midday.
  EXPECT_EQ(tracks.at(WeeklyBody::jupiter), trackOf({0, 0, 0, 4, 4, 3, 3}));

  // Jupiter with neither a start entry nor an ingress before the week is
  // left out, and answers seven zeros.
  TransitTimeline saturnOnly;
  saturnOnly.startSigns.emplace(TransitBody::saturn, ingress(TransitBody::saturn, 12, before));
  saturnOnly.ingresses = {ingress(TransitBody::jupiter, 4, DateTime::utc(2026, 4, 1))};
  WeeklySky sky;
  sky.tracks = WeeklySkyScanner::_liftSlowMovers(kWeek, saturnOnly);
  EXPECT_FALSE(sky.tracks.contains(WeeklyBody::jupiter));
  EXPECT_EQ(sky.track(WeeklyBody::jupiter), BodyTrack{});
  EXPECT_TRUE(WeeklySkyScanner::_liftSlowMovers(kWeek, TransitTimeline::empty()).empty());
}

TEST(WeeklySkyScanner, RealPositionsAgreeWithSwetest) {
  REQUIRE_SWETEST();
  eph::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  eph::SwissEphemeris swiss;
  const WeeklySky sky = WeeklySkyScanner(swiss).scan(eph::ayanamsa::lahiri, TransitTimeline::empty(), kWeek);
  ASSERT_EQ(sky.tracks.size(), 5u);
  // swetest's sidereal (Lahiri) longitudes at noon UT of each day.
  const char* names[] = {"Sun", "Moon", "Mercury", "Venus", "Mars"};
  for (int day = 0; day < 7; ++day) {
    const auto rows = test::swetestRows("-b" + std::to_string(2 + day) + ".3.2026 -ut12:00:00 -p01234 -fPl -sid1 -head -g,");
    for (std::size_t i = 0; i < 5; ++i) {
      ASSERT_TRUE(rows.contains(names[i])) << names[i];
      const int expected = static_cast<int>(std::floor(rows.at(names[i])[0] / 30.0)) + 1;
      EXPECT_EQ(sky.track(fastMovers[i]).signs[static_cast<std::size_t>(day)], expected) << names[i] << " day " << day;
    }
  }
}
