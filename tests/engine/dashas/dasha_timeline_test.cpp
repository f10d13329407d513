/*
 * Checks the timeline of nested periods built from a chart's Moon row and birth data. The Moon's
 * lord picks the first mahadasha, and the travelled share sets how much of it lies before birth;
 * eight more follow end to end. Lower levels come from splitting a parent by its lords' years, and
 * the lists are kept per parent, so lookups by instant walk down through the same lists. Tests
 * that depend on the local zone set it before they build dates or charts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "models/kundali_model.h"
#include "time/clock.h"
#include "time/date_time.h"

using namespace tarvano;
using namespace tarvano::dashas;

namespace {

// One Vimshottari year (365.2425 days) in microseconds.
constexpr std::int64_t kYearUs = 31'556'952'000'000;

// Sets the process-wide device zone for one scope. It must be a named local, since a temporary
// would switch back at once. The destructor sets UTC rather than the zone that was active before,
// so nested guards would not restore the outer one.
class DeviceZone {
 public:
  explicit DeviceZone(const std::string& name) { DateTime::setDeviceZone(name); }
  ~DeviceZone() { DateTime::setDeviceZone("UTC"); }
};

// An unset optional leaves the field out of the chart, which is different from holding an unusable
// text such as "---".
struct MoonRow {
  std::optional<std::string> name = "Moon";
  std::optional<std::string> lord;
  std::optional<std::string> share;
};

// Builds a chart in which only the Moon row and the birth date vary. The Ascendant and Sun rows
// are decoys with lords of their own, and the Sun has a share too, so reading the wrong row would
// show up as another first lord. With no birth clock fields set, the count falls back to local
// midnight of the date.
models::KundaliModelPtr chartWith(const MoonRow& moon, std::optional<std::string> dob) {
  FixedClock clock;
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  auto planets = std::make_shared<models::PlanetsList>();
  planets->push_back(models::Planets::create({.name = "Ascendant", .nakshtraLord = "Mars"}));
  planets->push_back(models::Planets::create({.name = "Sun", .nakshtraLord = "Sun", .percentageTravelledInNakshatra = "10"}));
  planets->push_back(models::Planets::create(
      {.name = moon.name, .nakshtraLord = moon.lord, .percentageTravelledInNakshatra = moon.share}));
  fields.ascendantPlanets = planets;
  fields.data = models::KundaliDetailModel::create({.dob = std::move(dob)});
  return models::KundaliModel::create(std::move(fields));
}

std::int64_t us(const DateTime& t) { return t.microsecondsSinceEpoch(); }

DateTime at(std::int64_t microseconds) { return DateTime::fromMicrosecondsSinceEpoch(microseconds); }

// Takes raw microseconds and does not check their order, so tests can also build empty and
// reversed periods.
DashaPeriod period(std::string lord, DashaLevel level, std::int64_t startUs, std::int64_t endUs) {
  return {std::move(lord), level, at(startUs), at(endUs)};
}

}  // namespace

TEST(DashaTimeline, MahadashasStartBeforeLocalMidnightOfBirthByTheTravelledShare) {
  DeviceZone zone("Asia/Kolkata");
  // A quarter of a Venus nakshatra travelled: 5 of Venus's 20 years spent.
  const auto timeline = DashaTimeline::from(*chartWith({.lord = "Venus", .share = "25"}, "15/08/1990"));
  ASSERT_FALSE(timeline->isEmpty());
  const std::vector<DashaPeriod> mahas = timeline->mahadashas();
  ASSERT_EQ(mahas.size(), 9u);

  // This constructor reads the device zone, so the expected birth is right only while the zone
  // guard above is alive.
  const std::int64_t birth = us(DateTime(1990, 8, 15));
  EXPECT_EQ(birth, us(DateTime::utc(1990, 8, 14, 18, 30)));  // IST midnight
  EXPECT_EQ(mahas[0].lord, "Venus");
  // A quarter of 20 years is 5, so the period runs from 5 years before birth to 15 years after it.
  // The first period keeps its full length and is shifted, not shortened.
  EXPECT_EQ(us(mahas[0].start), birth - 5 * kYearUs);
  EXPECT_EQ(us(mahas[0].end), birth + 15 * kYearUs);
  // The nine lords' years, 20 + 6 + 10 + 7 + 18 + 16 + 19 + 17 + 7, add up to 120.
  EXPECT_EQ(us(mahas[8].end) - us(mahas[0].start), 120 * kYearUs);

  const std::vector<std::string> order = {"Venus", "Sun",     "Moon",    "Mars",   "Rahu",
                                          "Jupiter", "Saturn", "Mercury", "Ketu"};
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(mahas[i].lord, order[i]);
    EXPECT_EQ(mahas[i].level, DashaLevel::maha);
    // Exact equality in microseconds leaves neither a gap nor an overlap between neighbours.
    if (i > 0) EXPECT_EQ(us(mahas[i].start), us(mahas[i - 1].end)) << i;
  }
  // The list handed out is a copy.
  std::vector<DashaPeriod> copy = timeline->mahadashas();
  copy.clear();
  EXPECT_EQ(timeline->mahadashas().size(), 9u);
}

// A Chennai birth at 03:45 IST on 15 August 1990 is 22:15 UTC the day
// before. The count starts at that instant on every computer, whatever
// its zone, and the birth time moves every boundary with it.
TEST(DashaTimeline, MahadashasCountFromTheBirthInstantInEveryDeviceZone) {
  // The date and time texts are local to the birthplace, while day, hour and minute hold the same
  // instant in UTC: 03:45 less 5:30 is 22:15 on the 14th. Only hour and minute vary between calls.
  const auto chennai = [](std::int64_t hour, std::int64_t minute) {
    FixedClock clock;
    models::KundaliModelFields fields = *chartWith({.lord = "Venus", .share = "25"}, "15/08/1990");
    fields.data = models::KundaliDetailModel::create({.dob = "15/08/1990",
                                                      .tob = "03:45",
                                                      .timezone = "Asia/Kolkata",
                                                      .day = 14,
                                                      .month = 8,
                                                      .year = 1990,
                                                      .hour = hour,
                                                      .minute = minute});
    return models::KundaliModel::create(std::move(fields));
  };
  const std::int64_t birth = us(DateTime::utc(1990, 8, 14, 22, 15));
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York", "Pacific/Auckland"}) {
    // The guard is rebuilt in each pass, so one zone is dropped before the next is set.
    DeviceZone device(zone);
    const std::vector<DashaPeriod> mahas = DashaTimeline::from(*chennai(22, 15))->mahadashas();
    ASSERT_EQ(mahas.size(), 9u) << zone;
    EXPECT_EQ(us(mahas[0].start), birth - 5 * kYearUs) << zone;
    EXPECT_EQ(us(mahas[0].end), birth + 15 * kYearUs) << zone;
    // 120 years in total less the 5 already spent at birth.
    EXPECT_EQ(us(mahas[8].end), birth + 115 * kYearUs) << zone;
    EXPECT_FALSE(mahas[0].start.isUtc()) << zone;  // local date-times, as printed
    // The lower levels follow their parents.
    const auto antars = DashaTimeline::from(*chennai(22, 15))->antardashasBetween(mahas[1].start, mahas[1].end);
    ASSERT_FALSE(antars.empty()) << zone;
    EXPECT_EQ(us(antars.front().start), birth + 15 * kYearUs) << zone;
  }
  // Ninety minutes later at birth: every boundary ninety minutes later.
  const std::vector<DashaPeriod> later = DashaTimeline::from(*chennai(23, 45))->mahadashas();
  ASSERT_EQ(later.size(), 9u);
  EXPECT_EQ(us(later[0].start), birth + 90LL * 60'000'000 - 5 * kYearUs);
}

TEST(DashaTimeline, ShareIsClampedToTheWholeFirstPeriod) {
  const std::int64_t birth = us(DateTime(2001, 3, 4));
  // Ketu's period is 7 years. A share above 100 counts as 100, so the period ends at birth; one
  // below 0 counts as 0, so it starts at birth. Without the clamp, 150 would put birth 3.5 years
  // past the period's end.
  struct Case {
    const char* share;
    std::int64_t firstStart;
    std::int64_t firstEnd;
  } cases[] = {
      {"0", birth, birth + 7 * kYearUs},
      {"100", birth - 7 * kYearUs, birth},
      {"150", birth - 7 * kYearUs, birth},
      {"-20", birth, birth + 7 * kYearUs},
  };
  for (const Case& c : cases) {
    // The date is day first and needs no leading zeros: "4/3/2001" is 4 March, as in the expected
    // birth above.
    const auto timeline = DashaTimeline::from(*chartWith({.lord = "Ketu", .share = c.share}, "4/3/2001"));
    ASSERT_FALSE(timeline->isEmpty()) << c.share;
    const DashaPeriod first = timeline->mahadashas().front();
    EXPECT_EQ(us(first.start), c.firstStart) << c.share;
    EXPECT_EQ(us(first.end), c.firstEnd) << c.share;
  }
}

TEST(DashaTimeline, UnusableChartsGiveTheSharedEmptyTimeline) {
  struct Case {
    const char* what;
    MoonRow moon;
    std::optional<std::string> dob;
  } cases[] = {
      {"no Moon row", {.name = "Mars", .lord = "Venus", .share = "25"}, "15/08/1990"},
      {"lord ---", {.lord = "---", .share = "25"}, "15/08/1990"},
      {"no lord", {.share = "25"}, "15/08/1990"},
      {"no share", {.lord = "Venus"}, "15/08/1990"},
      {"share not a number", {.lord = "Venus", .share = "a quarter"}, "15/08/1990"},
      {"date without separators", {.lord = "Venus", .share = "25"}, "15081990"},
      {"date not numeric", {.lord = "Venus", .share = "25"}, "15/Aug/1990"},
      {"no birth date", {.lord = "Venus", .share = "25"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto timeline = DashaTimeline::from(*chartWith(c.moon, c.dob));
    // This compares pointers, not contents: an unusable chart must yield the one shared instance
    // and not just another timeline without periods.
    EXPECT_EQ(timeline, DashaTimeline::empty()) << c.what;
  }

  // The reference is used after the returned pointer is gone, so it relies on the shared instance
  // staying alive.
  const DashaTimeline& empty = *DashaTimeline::empty();
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.mahadashas().empty());
  EXPECT_FALSE(empty.mahaAt(DateTime(2020)).has_value());
  EXPECT_FALSE(empty.chainAt(DateTime(2020)).has_value());
  // Even a range of two centuries finds nothing, as there is no mahadasha to split.
  EXPECT_TRUE(empty.antardashasBetween(DateTime(1900), DateTime(2100)).empty());

  // A chart without any bodies at all.
  FixedClock clock;
  EXPECT_EQ(DashaTimeline::from(*models::KundaliModel::empty(clock)), DashaTimeline::empty());
}

TEST(DashaTimeline, SubPeriodsAreLordSharesOfTheirParent) {
  // A start other than zero shows that boundaries are offsets from the parent's start, not from
  // the epoch.
  const std::int64_t start = 1'000'000'007;
  const DashaPeriod ketu = period("Ketu", DashaLevel::maha, start, start + 7 * kYearUs);
  const std::vector<DashaPeriod> antars = DashaTimeline::_subdivide(ketu, DashaLevel::antar);
  ASSERT_EQ(antars.size(), 9u);

  const std::vector<std::string> order = {"Ketu", "Venus", "Sun",     "Moon",   "Mars",
                                          "Rahu", "Jupiter", "Saturn", "Mercury"};
  // Years in the order of the lords above; as they sum to 120, each lord's share of the parent is
  // its years / 120.
  const int years[] = {7, 20, 6, 10, 7, 18, 16, 19, 17};
  const std::int64_t span = 7 * kYearUs;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    sum += years[i];
    EXPECT_EQ(antars[i].lord, order[i]);
    EXPECT_EQ(antars[i].level, DashaLevel::antar);
    EXPECT_EQ(us(antars[i].start), i == 0 ? start : us(antars[i - 1].end));
    // Each end comes from the running sum, not from adding up truncated lengths, so rounding
    // errors cannot pile up. Venus, the second, ends after 27/120 of the 7 years, which is 1.575
    // years in.
    EXPECT_EQ(us(antars[i].end), start + span * sum / 120) << i;
  }
  EXPECT_EQ(antars[0].length().inMicroseconds(), span * 7 / 120);
  EXPECT_EQ(us(antars[8].end), us(ketu.end));

  // Truncation is measured from the parent's start, and the last end is the
  // parent's own even when the division leaves a remainder.
  const DashaPeriod odd = period("Sun", DashaLevel::antar, 0, 1'000'003);
  const std::vector<DashaPeriod> pratyantars = DashaTimeline::_subdivide(odd, DashaLevel::pratyantar);
  ASSERT_EQ(pratyantars.size(), 9u);
  EXPECT_EQ(pratyantars[0].lord, "Sun");
  // 1000003 * 6 / 120 is 50000.15, which truncates to 50000.
  EXPECT_EQ(us(pratyantars[0].end), 1'000'003 * 6 / 120);
  EXPECT_EQ(us(pratyantars[8].end), 1'000'003);

  // An unknown lord has no place in the order, and a period of zero or negative length has nothing
  // to share out; each gives an empty list.
  EXPECT_TRUE(DashaTimeline::_subdivide(period("Pluto", DashaLevel::maha, 0, kYearUs), DashaLevel::antar).empty());
  EXPECT_TRUE(DashaTimeline::_subdivide(period("Moon", DashaLevel::maha, 5, 5), DashaLevel::antar).empty());
  EXPECT_TRUE(DashaTimeline::_subdivide(period("Moon", DashaLevel::maha, 5, 4), DashaLevel::antar).empty());
  // The extremes of the range of instants do not overflow.
  const DashaPeriod huge =
      period("Moon", DashaLevel::maha, -DateTime::maxMicrosecondsSinceEpoch, DateTime::maxMicrosecondsSinceEpoch);
  const std::vector<DashaPeriod> hugeAntars = DashaTimeline::_subdivide(huge, DashaLevel::antar);
  ASSERT_EQ(hugeAntars.size(), 9u);
  // A product that wrapped round could put an end before its start or out of order, which these
  // two checks would catch.
  EXPECT_GT(us(hugeAntars[0].end), us(huge.start));
  EXPECT_LT(us(hugeAntars[0].end), us(hugeAntars[1].end));
}

TEST(DashaTimeline, SubPeriodListsAreMemoisedPerParent) {
  const auto timeline = DashaTimeline::from(*chartWith({.lord = "Moon", .share = "40"}, "01/01/2000"));
  // Copied by value, because the list returned here is a temporary. Counting on from Moon, index 2
  // is Rahu.
  const DashaPeriod maha = timeline->mahadashas()[2];
  const DashaPeriods antars = timeline->antardashasOf(maha);
  // Equal pointers mean the second call returned the stored list instead of splitting the parent
  // again.
  EXPECT_EQ(timeline->antardashasOf(maha), antars);
  // The first antardasha shares lord and start with its mahadasha, yet is a
  // different parent.
  const DashaPeriod& firstAntar = antars->front();
  ASSERT_EQ(firstAntar.lord, maha.lord);
  ASSERT_EQ(us(firstAntar.start), us(maha.start));
  // The level at the front of the key keeps them apart: 1|Rahu|start against 2|Rahu|start. Without
  // it, asking for the pratyantardashas would return the antardasha list.
  EXPECT_NE(DashaTimeline::_key(firstAntar), DashaTimeline::_key(maha));
  const DashaPeriods pratyantars = timeline->pratyantardashasOf(firstAntar);
  EXPECT_NE(pratyantars, antars);
  EXPECT_EQ(pratyantars->front().level, DashaLevel::pratyantar);
  EXPECT_EQ(us(pratyantars->back().end), us(firstAntar.end));
  const DashaPeriods sookshmas = timeline->sookshmadashasOf(pratyantars->at(4));
  EXPECT_EQ(sookshmas->front().level, DashaLevel::sookshma);
  EXPECT_EQ(sookshmas->front().lord, pratyantars->at(4).lord);

  // The key is depth, lord and start in whole milliseconds, so the trailing 999 microseconds are
  // dropped. The division rounds down: -1 microsecond becomes -1 and not 0, which keeps instants
  // just before the epoch apart from those just after it.
  EXPECT_EQ(DashaTimeline::_key(period("Venus", DashaLevel::maha, 983'664'000'000'999, 0)), "1|Venus|983664000000");
  EXPECT_EQ(DashaTimeline::_key(period("Rahu", DashaLevel::sookshma, -1, 0)), "4|Rahu|-1");
}

TEST(DashaTimeline, LookupsFollowHalfOpenPeriods) {
  const auto timeline = DashaTimeline::from(*chartWith({.lord = "Saturn", .share = "62.5"}, "23/11/1988"));
  const std::vector<DashaPeriod> mahas = timeline->mahadashas();
  const DateTime boundary = mahas[1].start;

  // A period contains its start but not its end, so a shared boundary belongs to exactly one
  // neighbour, and one microsecond earlier belongs to the other.
  EXPECT_FALSE(mahas[0].contains(boundary));
  EXPECT_TRUE(mahas[1].contains(boundary));
  EXPECT_EQ(timeline->mahaAt(boundary), mahas[1]);
  EXPECT_EQ(timeline->mahaAt(at(us(boundary) - 1)), mahas[0]);
  // The boundary starts the later period at every level below, too.
  const std::optional<DashaChain> chain = timeline->chainAt(boundary);
  ASSERT_TRUE(chain.has_value());
  EXPECT_EQ(chain->maha, mahas[1]);
  // The first sub-period starts with its parent and carries its lord, so at a boundary Mercury
  // leads all the way down to the sookshma.
  EXPECT_EQ(us(chain->sookshma.start), us(boundary));
  EXPECT_EQ(chain->sookshma.lord, mahas[1].lord);

  const DateTime before = at(us(mahas[0].start) - 1);
  // The last end is outside too, so it is tested like an instant before the first start.
  const DateTime after = mahas[8].end;
  for (const DateTime& t : {before, after}) {
    EXPECT_FALSE(timeline->mahaAt(t).has_value());
    EXPECT_FALSE(timeline->antarAt(t).has_value());
    EXPECT_FALSE(timeline->pratyantarAt(t).has_value());
    EXPECT_FALSE(timeline->chainAt(t).has_value());
  }
  EXPECT_TRUE(timeline->mahaAt(mahas[0].start).has_value());
  EXPECT_TRUE(timeline->chainAt(at(us(after) - 1)).has_value());
}

TEST(DashaTimeline, ChainWalksDownThroughTheCachedLevels) {
  const auto timeline = DashaTimeline::from(*chartWith({.lord = "Rahu", .share = "12.34"}, "02/03/2026"));
  const DateTime t = DateTime::utc(2031, 7, 19, 6, 45);
  const std::optional<DashaChain> chain = timeline->chainAt(t);
  ASSERT_TRUE(chain.has_value());
  // The four periods are nested, so one instant has to lie inside every one of them.
  for (const DashaPeriod* p : {&chain->maha, &chain->antar, &chain->pratyantar, &chain->sookshma}) {
    EXPECT_TRUE(p->contains(t)) << p->toString();
  }
  EXPECT_EQ(chain->maha.level, DashaLevel::maha);
  EXPECT_EQ(chain->antar.level, DashaLevel::antar);
  EXPECT_EQ(chain->pratyantar.level, DashaLevel::pratyantar);
  EXPECT_EQ(chain->sookshma.level, DashaLevel::sookshma);
  EXPECT_EQ(timeline->mahaAt(t), chain->maha);
  EXPECT_EQ(timeline->antarAt(t), chain->antar);
  EXPECT_EQ(timeline->pratyantarAt(t), chain->pratyantar);

  const DashaPeriods antars = timeline->antardashasOf(chain->maha);
  // The chain's periods must be members of the lists handed out for their parents, so callers can
  // find the current row in a list by equality.
  EXPECT_NE(std::find(antars->begin(), antars->end(), chain->antar), antars->end());
  const DashaPeriods sookshmas = timeline->sookshmadashasOf(chain->pratyantar);
  EXPECT_NE(std::find(sookshmas->begin(), sookshmas->end(), chain->sookshma), sookshmas->end());

  EXPECT_EQ(chain->toString(),
            "DashaChain(" + chain->maha.lord + "/" + chain->antar.lord + "/" + chain->pratyantar.lord + "/" +
                chain->sookshma.lord + ")");
}

TEST(DashaTimeline, AntardashasBetweenTakesOverlapsOfTheOpenRange) {
  const auto timeline = DashaTimeline::from(*chartWith({.lord = "Mars", .share = "90"}, "10/10/2010"));
  const std::vector<DashaPeriod> mahas = timeline->mahadashas();
  const DashaPeriods first = timeline->antardashasOf(mahas[0]);
  const DashaPeriods second = timeline->antardashasOf(mahas[1]);

  // From an antardasha's end: that one is left out.
  const DashaPeriod& a3 = first->at(3);
  // A range of one microsecond that starts at a3's end touches only the next antardasha. Periods
  // that merely meet the edge of the range do not overlap it.
  const std::vector<DashaPeriod> fromEnd = timeline->antardashasBetween(a3.end, at(us(a3.end) + 1));
  ASSERT_EQ(fromEnd.size(), 1u);
  EXPECT_EQ(fromEnd[0], first->at(4));

  // Inside one antardasha: exactly it.
  const std::vector<DashaPeriod> inside = timeline->antardashasBetween(at(us(a3.start) + 10), at(us(a3.end) - 10));
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0], a3);

  // Across a mahadasha boundary, in time order.
  const std::vector<DashaPeriod> across = timeline->antardashasBetween(first->at(7).start, second->at(1).end);
  // Two come from the end of the first mahadasha and two from the start of the second. The one
  // that starts at the range's end is left out.
  ASSERT_EQ(across.size(), 4u);
  EXPECT_EQ(across[0], first->at(7));
  EXPECT_EQ(across[1], first->at(8));
  EXPECT_EQ(across[2], second->at(0));
  EXPECT_EQ(across[3], second->at(1));

  // An empty range and a reversed one both give an empty list, not an error.
  EXPECT_TRUE(timeline->antardashasBetween(a3.end, a3.end).empty());
  EXPECT_TRUE(timeline->antardashasBetween(a3.end, a3.start).empty());
}

TEST(DashaTimeline, DebugTexts) {
  // The last argument is milliseconds, hence the .005 in the expected text.
  const DashaPeriod p{"Venus", DashaLevel::pratyantar, DateTime::utc(2001, 3, 4), DateTime::utc(2021, 3, 4, 6, 0, 0, 5)};
  EXPECT_EQ(p.toString(),
            "DashaPeriod(pratyantar Venus 2001-03-04T00:00:00.000Z \u2192 2021-03-04T06:00:00.005Z)");
  const char* names[] = {"maha", "antar", "pratyantar", "sookshma"};
  const DashaLevel levels[] = {DashaLevel::maha, DashaLevel::antar, DashaLevel::pratyantar, DashaLevel::sookshma};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dashaLevelName(levels[i]), names[i]);
    // Depth counts from 1 at the top level and is the number that opens the memo key.
    EXPECT_EQ(dashaLevelDepth(levels[i]), i + 1);
  }
}
