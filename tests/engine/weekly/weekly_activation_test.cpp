// Weekly activation: the trigger table's places from the lagna, the Moon,
// house lords, natal planets and divisional lagnas, met by the week's tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../reports/report_fixture.h"
#include "features/weekly/weekly_activation.h"

using namespace report_test;
using namespace tarvano::weekly;

namespace {

BodyTrack allWeek(int sign) { return BodyTrack{{sign, sign, sign, sign, sign, sign, sign}}; }

// Aries lagna, Moon in Cancer, Venus in Libra, Sun in Leo.
const yoga_test::Placements kAries{.lagna = 1, .sun = 5, .moon = 4, .mars = 10, .mercury = 6,
                                   .jupiter = 9, .venus = 7, .saturn = 11, .rahu = 3};

std::vector<int> signsOf(const std::vector<WeeklyHit>& hits) {
  std::vector<int> out;
  for (const WeeklyHit& h : hits) out.push_back(h.sign);
  return out;
}

}  // namespace

TEST(WeeklyTriggers, TableShape) {
  for (ReportDomain domain : {ReportDomain::love, ReportDomain::career, ReportDomain::health, ReportDomain::foreign}) {
    EXPECT_EQ(weeklyTriggersFor(domain).size(), 7u) << valueName(domain);
  }
  EXPECT_TRUE(weeklyTriggersFor(ReportDomain::wealth).empty());
  const WeeklyTrigger& first = weeklyTriggersFor(ReportDomain::career).front();
  EXPECT_EQ(first.body, WeeklyBody::sun);
  EXPECT_EQ(first.divisional.at(Varga::d10), (std::vector<int>{1, 10}));
  EXPECT_EQ(weeklyTriggersFor(ReportDomain::foreign).back().natalPlanets,
            (std::vector<std::string>{"Moon", "Saturn"}));
  EXPECT_EQ(toString(WeeklyTone::challenging), "WeeklyTone.challenging");
  EXPECT_EQ(weightOf(WeeklyBody::moon), 1.0);
  EXPECT_EQ(weightOf(WeeklyBody::saturn), 2.4);
}

TEST(WeeklyActivation, AnEmptySkyGivesNoHits) {
  const auto context = contextOf(kAries);
  for (ReportDomain domain : {ReportDomain::love, ReportDomain::career, ReportDomain::health, ReportDomain::foreign}) {
    EXPECT_TRUE(WeeklyActivationEngine().hitsFor(*context, WeeklySky{}, domain).empty());
  }
}

TEST(WeeklyActivation, VenusMeetsItsLoveHousesAndItsOwnNatalSignTwice) {
  const auto context = contextOf(kAries);
  // Venus on its natal sign Libra (the 7th) for the first three days, then
  // in Leo (the 5th); nothing else moves.
  WeeklySky sky;
  sky.tracks[WeeklyBody::venus] = BodyTrack{{7, 7, 7, 5, 5, 5, 5}};
  const auto hits = WeeklyActivationEngine().hitsFor(*context, sky, ReportDomain::love);
  // Leo 4 days (lagna list), Libra 3 days (lagna list), Libra (lord of the
  // 7th is Venus, natal in Libra), Libra (natal Venus): equal weights, so
  // more days first, then table order.
  EXPECT_EQ(signsOf(hits), (std::vector<int>{5, 7, 7, 7}));
  EXPECT_EQ(hits[0].days, (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(hits[1], (WeeklyHit{WeeklyBody::venus, WeeklyTone::supportive, 7, {0, 1, 2}, 1.5}));
  EXPECT_EQ(hits[3], hits[1]);
}

TEST(WeeklyActivation, HitsFromTheMoonAndOrderByWeightThenDays) {
  const auto context = contextOf(kAries);
  WeeklySky sky;
  // Moon in Scorpio (the 5th from the natal Moon in Cancer) for 3 days,
  // then in Capricorn (the 7th from it) for 4: neither is a love house from
  // the Aries lagna.
  sky.tracks[WeeklyBody::moon] = BodyTrack{{8, 8, 8, 10, 10, 10, 10}};
  sky.tracks[WeeklyBody::jupiter] = allWeek(5);  // Leo, the 5th from the lagna
  const auto hits = WeeklyActivationEngine().hitsFor(*context, sky, ReportDomain::love);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, WeeklyBody::jupiter);
  EXPECT_EQ(hits[0].days, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(hits[1].body, WeeklyBody::moon);
  EXPECT_EQ(hits[1].sign, 10);  // 7th from the Moon, 4 days
  EXPECT_EQ(hits[2].sign, 8);   // 5th from the Moon, 3 days
}

TEST(WeeklyActivation, DivisionalHousesNeedTheirChart) {
  // The D10 with a Gemini lagna: its 1st and 10th are Gemini and Pisces.
  const yoga_test::Placements d10{.lagna = 3, .sun = 2, .moon = 3, .mars = 4, .mercury = 5,
                                  .jupiter = 6, .venus = 7, .saturn = 8, .rahu = 9};
  const auto withD10 = contextOf(
      kAries,
      [&](models::KundaliModelFields& f) {
        f.d10Planets = std::make_shared<const models::PlanetsList>(yoga_test::planetRows(d10));
      },
      {Varga::d10});
  ASSERT_TRUE(withD10->chart(Varga::d10));
  const auto plain = contextOf(kAries);
  WeeklySky sky;
  sky.tracks[WeeklyBody::sun] = allWeek(3);  // Gemini: the 3rd from an Aries lagna, no career house
  EXPECT_EQ(signsOf(WeeklyActivationEngine().hitsFor(*withD10, sky, ReportDomain::career)), (std::vector<int>{3}));
  EXPECT_TRUE(WeeklyActivationEngine().hitsFor(*plain, sky, ReportDomain::career).empty());
}

TEST(WeeklyActivation, LordAndNatalPlacesFollowTheChart) {
  const auto context = contextOf(kAries);
  WeeklySky sky;
  // Saturn over the natal Sun (Leo) and Moon (Cancer) in the health row:
  // Cancer is also the 4th, not a health house.
  sky.tracks[WeeklyBody::saturn] = BodyTrack{{4, 4, 5, 5, 5, 5, 5}};
  const auto health = WeeklyActivationEngine().hitsFor(*context, sky, ReportDomain::health);
  EXPECT_EQ(signsOf(health), (std::vector<int>{5, 4}));
  EXPECT_EQ(health[0].tone, WeeklyTone::challenging);
  // Foreign: Jupiter in Sagittarius, the 9th, where natal Jupiter stands,
  // lord of both the 9th and the 12th: the lagna list and each lord house.
  sky.tracks = {{WeeklyBody::jupiter, allWeek(9)}};
  EXPECT_EQ(signsOf(WeeklyActivationEngine().hitsFor(*context, sky, ReportDomain::foreign)),
            (std::vector<int>{9, 9, 9}));
}
