#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/fake_ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/sade_sati/sade_sati.h"
#include "features/transits/transit_timeline.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "sandbox.h"
#include "swetest_reference.h"
#include "time/clock.h"

using namespace tarvano;
using namespace tarvano::sade_sati;
using transits::SignInterval;
using transits::TransitTimelineCalculator;

namespace {

constexpr double kDayMicros = 86'400'000'000.0;

DateTime day(int n) { return DateTime::utc(2000, 1, 1).add(Duration::days(n)); }

models::KundaliModelPtr chartWith(std::optional<std::int64_t> moonSign, bool withDay = true) {
  FixedClock clock;
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  auto rows = std::make_shared<models::PlanetsList>();
  rows->push_back(models::Planets::create({.name = "Ascendant", .zodiacNumber = 3}));
  rows->push_back(models::Planets::create({.name = "Moon", .zodiacNumber = moonSign}));
  fields.ascendantPlanets = rows;
  models::KundaliDetailModelFields data;
  data.year = 2000;
  data.month = 1;
  if (withDay) data.day = 1;
  data.hour = 15;
  fields.data = models::KundaliDetailModel::create(data);
  return models::KundaliModel::create(std::move(fields));
}

std::vector<std::string> describe(const std::vector<SaturnSpan>& spans) {
  std::vector<std::string> out;
  for (const SaturnSpan& s : spans) out.push_back(s.sign + (s.phase ? " " + std::string(label(*s.phase)) : ""));
  return out;
}

// --- swetest, the library's own command-line program, as the reference ---

std::string dataDir() { return test::assetsDir() + "/emp"; }

// Saturn's Lahiri longitude at a Julian day (UT), as swetest prints it.
double swetestSaturn(double jd) {
  char args[128];
  std::snprintf(args, sizeof args, " -bj%.8f -ut -p6 -fl -sid1 -head", jd);
  const std::string out = test::swetest(args);
  return std::strtod(out.c_str(), nullptr);
}

int signOf(double longitude) { return static_cast<int>(std::floor(longitude / 30.0)) + 1; }

}  // namespace

TEST(SadeSati, SpansAndCyclesFromSignIntervals) {
  // Moon in Aries. Saturn: Aquarius, Pisces, Aries, back into Pisces, Aries,
  // Taurus, Gemini, Cancer, Leo ... Scorpio; handed over out of order.
  const std::vector<SignInterval> intervals = {
      {12, day(400), day(500)},  {11, day(0), day(100)},   {12, day(100), day(200)}, {1, day(200), day(300)},
      {1, day(300), day(400)},   {2, day(500), day(600)},  {3, day(600), day(700)},  {4, day(700), day(800)},
      {5, day(800), day(900)},   {8, day(1000), day(1100)},
  };
  const SadeSatiReport report = SadeSatiReport::fromIntervals(intervals, 1);
  EXPECT_EQ(describe(report.spans()),
            (std::vector<std::string>{"Pisces Rising", "Aries Peak", "Aries Peak", "Pisces Rising", "Taurus Setting",
                                      "Cancer", "Scorpio"}));
  ASSERT_EQ(report.cycles().size(), 3u);
  // The retrograde return into Pisces stays inside the one sade sati cycle.
  EXPECT_EQ(report.cycles()[0].passage, SaturnPassage::sadeSati);
  EXPECT_EQ(report.cycles()[0].spans.size(), 5u);
  EXPECT_EQ(report.cycles()[0].start(), day(100));
  EXPECT_EQ(report.cycles()[0].end(), day(600));
  // The 4th and the 8th are separate dhaiya cycles.
  EXPECT_EQ(report.cycles()[1].passage, SaturnPassage::dhaiya);
  EXPECT_EQ(report.cycles()[1].spans.front().sign, "Cancer");
  EXPECT_FALSE(report.cycles()[1].spans.front().phase.has_value());
  EXPECT_EQ(report.cycles()[2].spans.front().sign, "Scorpio");

  EXPECT_EQ(report.spans()[0].toString(),
            "Sade Sati Pisces Rising (2000-04-10 00:00:00.000Z \u2192 2000-07-19 00:00:00.000Z)");
  EXPECT_EQ(report.spans()[5].toString(),
            "Dhaiya Cancer  (2001-12-01 00:00:00.000Z \u2192 2002-03-11 00:00:00.000Z)");

  EXPECT_TRUE(SadeSatiReport::fromIntervals(intervals, 0).spans().empty());
  EXPECT_TRUE(SadeSatiReport::fromIntervals(intervals, 13).cycles().empty());
}

TEST(SadeSati, SpansAdjoinWhenLessThanADayApart) {
  const DateTime a = day(10);
  const auto report = [&](Duration gap) {
    return SadeSatiReport::fromIntervals({{12, day(0), a}, {1, a.add(gap), day(20)}}, 1);
  };
  EXPECT_EQ(report(Duration::hours(23)).cycles().size(), 1u);
  EXPECT_EQ(report(-Duration::hours(23)).cycles().size(), 1u);  // overlapping stays
  EXPECT_EQ(report(Duration::days(1)).cycles().size(), 2u);
  EXPECT_EQ(report(-Duration::days(1)).cycles().size(), 2u);
}

TEST(SadeSati, FindsTheRunningAndTheNextCycle) {
  const SadeSatiReport report = SadeSatiReport::fromIntervals(
      {{12, day(0), day(100)}, {1, day(100), day(200)}, {4, day(300), day(400)}, {8, day(500), day(600)}}, 1);
  ASSERT_EQ(report.cycles().size(), 3u);
  EXPECT_EQ(report.cycleAt(day(150))->start(), day(0));
  EXPECT_FALSE(report.cycleAt(day(200)).has_value());  // the end is exclusive
  EXPECT_FALSE(report.cycleAt(day(-1)).has_value());
  EXPECT_EQ(report.nextCycleAfter(day(150))->start(), day(300));  // not the running one
  EXPECT_EQ(report.nextCycleAfter(day(-1))->start(), day(0));
  EXPECT_EQ(report.nextCycleAfter(day(300))->start(), day(500));
  EXPECT_FALSE(report.nextCycleAfter(day(500)).has_value());

  const SadeSatiReport empty;
  EXPECT_FALSE(empty.cycleAt(day(0)).has_value());
  EXPECT_FALSE(empty.nextCycleAfter(day(0)).has_value());
}

TEST(SadeSati, ScanFindsTheSignChangesOfTheLongitude) {
  // 30 degrees every 1000 days from 345 (Pisces): the signs change at days
  // 500, 1500, 2500, ...
  const DateTime start = day(0);
  const double startJd = TransitTimelineCalculator::julianDayFromUtc(start);
  const transits::LongitudeAt longitude = [startJd](double jd) {
    return std::fmod(345.0 + (jd - startJd) * 0.03, 360.0);
  };
  const DateTime end = day(9000);
  const SadeSatiReport report = SadeSatiReport::scan(start, longitude, 1, end);
  EXPECT_EQ(describe(report.spans()),
            (std::vector<std::string>{"Pisces Rising", "Aries Peak", "Taurus Setting", "Cancer", "Scorpio"}));
  ASSERT_EQ(report.cycles().size(), 3u);
  // Saturn already in a counted sign at the start, and still in one at the end.
  EXPECT_EQ(report.spans().front().start, start);
  // Each change is found within 0.001 day after it, never before.
  for (const auto& [index, changeDay] : std::vector<std::pair<int, int>>{{1, 500}, {2, 1500}, {3, 3500}, {4, 7500}}) {
    const double late = report.spans()[index].start.difference(day(changeDay)).inMicroseconds() / kDayMicros;
    EXPECT_GE(late, -1e-8) << index;
    EXPECT_LE(late, 0.001 + 1e-8) << index;
  }
  const double taurusEnd = report.spans()[2].end.difference(day(2500)).inMicroseconds() / kDayMicros;
  EXPECT_GE(taurusEnd, -1e-8);
  EXPECT_LE(taurusEnd, 0.001 + 1e-8);
  // With the Moon in Scorpio the scan ends with Saturn in Sagittarius.
  const SadeSatiReport tail = SadeSatiReport::scan(start, longitude, 8, end);
  EXPECT_EQ(tail.spans().back().sign, "Sagittarius");
  EXPECT_EQ(tail.spans().back().end, end);

  EXPECT_TRUE(SadeSatiReport::scan(start, longitude, 0, end).spans().empty());
  EXPECT_TRUE(SadeSatiReport::scan(end, longitude, 1, start).spans().empty());
  EXPECT_TRUE(SadeSatiReport::scan(start, [](double) { return std::nan(""); }, 1, end).spans().empty());
}

TEST(SadeSati, ReportNeedsTheBirthDayAndTheMoonSign) {
  ephemeris::FakeEphemeris eph;
  eph.setAyanamsa(23.8);
  eph.setPosition(ephemeris::body::saturn, {.longitude = 95.0});
  const SadeSatiService service(eph);
  EXPECT_TRUE(service.reportFor(*chartWith(std::nullopt)).spans().empty());
  EXPECT_TRUE(service.reportFor(*chartWith(4, false)).spans().empty());
  EXPECT_EQ(eph.siderealMode(), -1);  // nothing computed

  // Saturn standing still over a Cancer Moon: one peak span over the
  // hundred years from UTC midnight of the birth date.
  const SadeSatiReport report = service.reportFor(*chartWith(4));
  ASSERT_EQ(report.spans().size(), 1u);
  EXPECT_EQ(report.spans()[0].phase, SadeSatiPhase::peak);
  EXPECT_EQ(report.spans()[0].start, DateTime::utc(2000, 1, 1));
  EXPECT_EQ(report.spans()[0].end, DateTime::utc(2100, 1, 1));
  // Lahiri with the user-UT bit, left set afterwards.
  EXPECT_EQ(eph.siderealMode(), 1 | 1024);
  EXPECT_EQ(eph.lastFlags() & ephemeris::flag::sidereal, ephemeris::flag::sidereal);
}

TEST(SadeSati, SaturnOverAnAquariusMoonFrom2020) {
  ephemeris::SwissEphemeris::setDataPath(dataDir());
  ephemeris::SwissEphemeris eph;
  const SadeSatiReport report = SadeSatiService(eph).reportFor(*chartWith(11));
  const auto cycle = report.cycleAt(DateTime::utc(2023, 6, 1));
  ASSERT_TRUE(cycle.has_value());
  EXPECT_EQ(cycle->passage, SaturnPassage::sadeSati);
  ASSERT_GE(cycle->spans.size(), 5u);
  // Lahiri ingresses of Saturn: Capricorn 24 Jan 2020, Aquarius 29 Apr 2022,
  // back into Capricorn 12 Jul 2022, Aquarius again 17 Jan 2023, Pisces
  // 29 Mar 2025.
  struct Expected {
    const char* sign;
    SadeSatiPhase phase;
    int year, month, day;
  };
  const Expected expected[] = {{"Capricorn", SadeSatiPhase::rising, 2020, 1, 24},
                               {"Aquarius", SadeSatiPhase::peak, 2022, 4, 29},
                               {"Capricorn", SadeSatiPhase::rising, 2022, 7, 12},
                               {"Aquarius", SadeSatiPhase::peak, 2023, 1, 17},
                               {"Pisces", SadeSatiPhase::setting, 2025, 3, 29}};
  for (std::size_t i = 0; i < 5; ++i) {
    const SaturnSpan& span = cycle->spans[i];
    SCOPED_TRACE(span.toString());
    EXPECT_EQ(span.sign, expected[i].sign);
    EXPECT_EQ(span.phase, expected[i].phase);
    const LocalFields f = span.start.toUtc().fields();
    EXPECT_EQ((std::vector<int>{f.year, f.month, f.day}),
              (std::vector<int>{expected[i].year, expected[i].month, expected[i].day}));
    if (i > 0) EXPECT_EQ(span.start, cycle->spans[i - 1].end);
  }
  // The cycle began with Saturn entering Capricorn, not at the scan start.
  EXPECT_EQ(cycle->start(), cycle->spans[0].start);

  // Dhaiya passages through Taurus (4th) and Virgo (8th) come as cycles of
  // their own.
  for (const SaturnCycle& c : report.cycles()) {
    for (const SaturnSpan& s : c.spans) {
      EXPECT_EQ(s.passage, c.passage);
      if (c.passage == SaturnPassage::dhaiya) EXPECT_TRUE(s.sign == "Taurus" || s.sign == "Virgo") << s.toString();
    }
  }

  REQUIRE_SWETEST();
  // Every ingress lies at most 0.001 day after the crossing swetest sees.
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(cycle->spans[i].toString());
    const double jd = TransitTimelineCalculator::julianDayFromUtc(cycle->spans[i].start) +
                      cycle->spans[i].start.toUtc().millisecond() / 86'400'000.0;
    const int entered = signOf(swetestSaturn(jd + 1e-6));
    EXPECT_EQ(transits::signName(entered), expected[i].sign);
    EXPECT_NE(signOf(swetestSaturn(jd - 0.0011)), entered);
  }
}
