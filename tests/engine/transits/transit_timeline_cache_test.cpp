/*
 * Checks that a transit timeline is computed once for a given local date, pair of signs and
 * sidereal mode, and that later requests get the same shared pointer. A fixed clock moves time by
 * hand, and a counting wrapper around the fake ephemeris shows whether a request caused a
 * computation. The date in the key follows the device zone, so the tests that depend on it set
 * Asia/Kolkata first. A failed computation is logged and cached as an empty timeline.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ephemeris/fake_ephemeris.h"
#include "features/transits/transit_timeline_cache.h"
#include "time/clock.h"
#include "time/date_time.h"

using namespace tarvano;
using namespace tarvano::transits;
namespace eph = tarvano::ephemeris;

namespace {

// Restores UTC in the destructor, which also runs when a failed ASSERT returns from the test
// early.
class DeviceZone {
 public:
  explicit DeviceZone(const std::string& name) { DateTime::setDeviceZone(name); }
  ~DeviceZone() { DateTime::setDeviceZone("UTC"); }
};

// Counts computations: each sets the sidereal mode once.
class CountingEphemeris final : public eph::Ephemeris {
 public:
  // Public so that a test can script positions and read back the mode; with no position set, a
  // computation fails.
  eph::FakeEphemeris fake;
  int computations = 0;

  Session session() override { return fake.session(); }
  // The one override that does more than forward. The mode still reaches the fake, where a test
  // reads it back.
  void setSiderealMode(int mode, double t0, double ayanT0) override {
    ++computations;
    fake.setSiderealMode(mode, t0, ayanT0);
  }
  eph::Position calcUt(double jd, eph::BodyId body, std::int32_t flags) override { return fake.calcUt(jd, body, flags); }
  eph::HouseCusps housesEx(double jd, std::int32_t flags, double lat, double lon, char system) override {
    return fake.housesEx(jd, flags, lat, lon, system);
  }
  eph::NodesApsides nodApsUt(double jd, eph::BodyId body, std::int32_t flags, std::int32_t method) override {
    return fake.nodApsUt(jd, body, flags, method);
  }
  std::optional<double> riseTrans(double jd, eph::BodyId body, std::int32_t ephFlags, std::int32_t eventFlags,
                                  const eph::GeoPosition& where, double pressure, double temperature) override {
    return fake.riseTrans(jd, body, ephFlags, eventFlags, where, pressure, temperature);
  }
  double ayanamsaUt(double jd, std::int32_t flags) override { return fake.ayanamsaUt(jd, flags); }
  double siderealTime(double jd) override { return fake.siderealTime(jd); }
};

// Fixed longitudes keep the bodies in their signs for the whole span, so a computation succeeds
// without any sign changes. Call it before the first request, or the positions are missing.
void standStill(eph::FakeEphemeris& fake) {
  eph::Position p;
  fake.setAyanamsa(24);
  p.longitude = 100;
  fake.setPosition(eph::body::jupiter, p);
  p.longitude = 200;
  fake.setPosition(eph::body::saturn, p);
  // One position serves both Rahu and Ketu, which are each read from the mean node.
  p.longitude = 300;
  fake.setPosition(eph::body::meanNode, p);
}

}  // namespace

TEST(TransitTimelineCache, KeyIsTheLocalDate) {
  DeviceZone zone("Asia/Kolkata");
  // 20:00 UTC on 4 March is already 5 March in India.
  FixedClock clock(DateTime::utc(2026, 3, 4, 20));
  const TransitTimelineKey key = transitTimelineKeyFor(4, 10, 1, clock);
  EXPECT_EQ(key.dayKey, "2026-03-05");
  EXPECT_EQ(key.lagnaSignNumber, 4);
  EXPECT_EQ(key.moonSignNumber, 10);
  EXPECT_EQ(key.siderealModeValue, 1);
  EXPECT_EQ(key, (TransitTimelineKey{"2026-03-05", 4, 10, 1}));
  // Only the mode differs, and that alone must make another key.
  EXPECT_NE(key, (TransitTimelineKey{"2026-03-05", 4, 10, 3}));

  clock.set(DateTime::utc(987, 12, 31, 12));
  // The year is written without padding, so the key has three digits here.
  EXPECT_EQ(transitTimelineKeyFor(1, 1, 1, clock).dayKey, "987-12-31");
}

TEST(TransitTimelineCache, OneComputationPerDaySignsAndMode) {
  DeviceZone zone("Asia/Kolkata");
  CountingEphemeris ephemeris;
  standStill(ephemeris.fake);
  FixedClock clock(DateTime::utc(2026, 3, 4, 10, 15));
  TransitTimelineCache cache(ephemeris, clock);

  const TransitTimelinePtr first = cache.timelineFor(2, 5, 1);
  // Stops the test before the optional start and end are dereferenced; an empty timeline has no
  // start.
  ASSERT_FALSE(first->isEmpty());
  // The span starts at the first computation, not at the start of the day.
  EXPECT_EQ(*first->start, DateTime::utc(2026, 3, 4, 10, 15));
  // Five years on from the date, at midnight UTC and without the 10:15 of the start.
  EXPECT_EQ(*first->end, DateTime::utc(2031, 3, 4));
  EXPECT_EQ(ephemeris.fake.siderealMode(), 1);

  clock.advance(Duration::hours(3));  // 16:45 IST, the same local day
  // Compares pointers, so an equal but recomputed timeline would fail.
  EXPECT_EQ(cache.timelineFor(2, 5, 1), first);
  EXPECT_EQ(ephemeris.computations, 1);

  // Other signs or another mode: another entry.
  EXPECT_NE(cache.timelineFor(2, 6, 1), first);
  EXPECT_NE(cache.timelineFor(2, 5, 3), first);
  // One for the first request plus one for each of the two new keys.
  EXPECT_EQ(ephemeris.computations, 3);

  // Local midnight passes (18:30 UTC): a new day, a new timeline; the old one
  // stays for its key.
  clock.set(DateTime::utc(2026, 3, 4, 18, 31));
  const TransitTimelinePtr next = cache.timelineFor(2, 5, 1);
  EXPECT_NE(next, first);
  EXPECT_EQ(*next->start, DateTime::utc(2026, 3, 4, 18, 31));
  // Asks by explicit key, since timelineFor now builds its key from the new date.
  EXPECT_EQ(cache.timeline({"2026-03-04", 2, 5, 1}), first);
  // Only the new day added a computation; fetching the old timeline added none.
  EXPECT_EQ(ephemeris.computations, 4);
}

TEST(TransitTimelineCache, FailureIsLoggedAndGivesTheEmptyTimeline) {
  CountingEphemeris ephemeris;  // no positions: every computation fails
  // The ayanamsa is set so that the missing position is what fails.
  ephemeris.fake.setAyanamsa(24);
  FixedClock clock(DateTime::utc(2026, 3, 4, 10));
  // Declared before the cache, whose callback refers to it, so it is destroyed after the cache.
  std::vector<std::pair<std::string, std::string>> log;
  TransitTimelineCache cache(ephemeris, clock,
                             [&log](const std::string& message, const std::string& error) { log.emplace_back(message, error); });

  const TransitTimelinePtr t = cache.timelineFor(1, 1, 1);
  EXPECT_TRUE(t->isEmpty());
  EXPECT_FALSE(t->start.has_value());
  // Must hold before the first entry is read.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "transitTimelineProvider failed");
  // The second string carries the error's own text, so the cause is not lost behind the fixed
  // message.
  EXPECT_NE(log[0].second.find("no position"), std::string::npos) << log[0].second;

  // Kept for the key like a computed one.
  EXPECT_EQ(cache.timelineFor(1, 1, 1), t);
  // Still one entry: the repeated request did not run the failing computation again.
  EXPECT_EQ(log.size(), 1u);

  // Signs below 1 are no failure: the empty timeline, nothing logged.
  EXPECT_TRUE(cache.timelineFor(0, 1, 1)->isEmpty());
  EXPECT_EQ(log.size(), 1u);
}
