// The weekly forecast: natal scores shifted by the week's contacts, the
// confidence layers, the reading and driver paragraphs and the overall key.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../reports/report_fixture.h"
#include "../reports/report_fixture_rules.h"
#include "english_texts.h"
#include "features/weekly/weekly_forecast_engine.h"
#include "features/weekly/weekly_forecast_store.h"
#include "storage/memory_box.h"

using namespace report_test;
using namespace tarvano::weekly;

namespace {

using Engine = WeeklyForecastEngine;

// The ISO week key is one input of the variant hash, so moving kNow to another week can swap the
// _1 and _2 endings expected below.
const WeekWindow kWeek = WeekWindow::containing(kNow);  // 2026-W10

// Aries lagna, Venus in Libra, Moon in Cancer.
const yoga_test::Placements kAries{.lagna = 1, .sun = 5, .moon = 4, .mars = 10, .mercury = 6,
                                   .jupiter = 9, .venus = 7, .saturn = 11, .rahu = 3};

// The days are the indexes 0 to days - 1 counted from Monday, so 3 gives {0, 1, 2}. The weight is
// passed unsigned; the tone decides the direction. The sign matters only to the driver paragraph,
// which turns it into a house, so the score cases leave it at Aries.
WeeklyHit hit(WeeklyBody body, WeeklyTone tone, int days, double weight, int sign = 1) {
  std::vector<int> d;
  for (int i = 0; i < days; ++i) d.push_back(i);
  return WeeklyHit{body, tone, sign, d, weight};
}

// The id ends up in the forecast's chartId and in the variant hash. The dasha timeline is replaced
// by an empty one so that no running period adds a confidence layer; a test that wants the layer
// assigns its own timeline afterwards.
AstrologyAnalysisContextPtr contextWithId(const std::string& id) {
  auto context = contextOf(kAries, [&](models::KundaliModelFields& f) { f.id = id; }, {Varga::d9, Varga::d10});
  context->dashas = std::make_shared<const dashas::DashaTimeline>(std::vector<dashas::DashaPeriod>{});
  return context;
}

}  // namespace

TEST(WeeklyForecastEngine, WeeklyScoreShift) {
  using B = WeeklyBody;
  using T = WeeklyTone;
  // The expected scores follow one path. A hit is worth weight x (days / 7 x 0.6 + 0.4), signed by
  // its tone, and a body counts once, with its largest magnitude. The bodies' sum is multiplied by
  // 3, rounded and clamped to 18 either way, or 9 for health. The shifted score is then held
  // within 5 to 95: 90 + 18 = 108 becomes 95, and 10 - 18 = -8 becomes 5.
  struct Case {
    const char* what;
    int base;
    ReportDomain domain;
    std::vector<WeeklyHit> hits;
    bool unevidenced;
    int score;
  } cases[] = {
      {"no hits", 62, ReportDomain::love, {}, false, 62},
      // -2.4 for 7 days outweighs +2.4 x (2/7 x 0.6 + 0.4) = 1.37.
      {"strongest of a body", 50, ReportDomain::love,
       {hit(B::saturn, T::challenging, 7, 2.4), hit(B::saturn, T::supportive, 2, 2.4)}, false, 43},
      // The first value stays on a tie of magnitudes.
      {"first of equals", 50, ReportDomain::love,
       {hit(B::venus, T::supportive, 7, 1.5), hit(B::venus, T::challenging, 7, 1.5)}, false, 55},
      {"bodies add", 50, ReportDomain::career,
       {hit(B::jupiter, T::supportive, 7, 2.4), hit(B::moon, T::challenging, 7, 1.0)}, false, 54},
      {"mixed never moves", 50, ReportDomain::career, {hit(B::saturn, T::mixed, 7, 2.4)}, false, 50},
      {"sum 7 is 21, clamped", 50, ReportDomain::love, {hit(B::sun, T::supportive, 7, 7.0)}, false, 68},
      {"health clamps to 9", 50, ReportDomain::health, {hit(B::sun, T::supportive, 7, 7.0)}, false, 59},
      {"health below", 50, ReportDomain::health, {hit(B::sun, T::challenging, 7, 7.0)}, false, 41},
      {"score ceiling", 90, ReportDomain::love, {hit(B::sun, T::supportive, 7, 7.0)}, false, 95},
      {"score floor", 10, ReportDomain::foreign, {hit(B::sun, T::challenging, 7, 7.0)}, false, 5},
      // 1.5 x (1/7 x 0.6 + 0.4) = 0.7286, halved 0.3643, x 3 = 1.09.
      {"unevidenced halves", 50, ReportDomain::love, {hit(B::venus, T::supportive, 1, 1.5)}, true, 51},
      // -1.5 x 3 = -4.5 rounds away from zero.
      {"halves away from zero", 50, ReportDomain::love, {hit(B::venus, T::challenging, 7, 1.5)}, false, 45},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Engine::_weeklyScore(c.base, c.domain, c.hits, c.unevidenced), c.score) << c.what;
  }
}

TEST(WeeklyForecastEngine, DriverParagraph) {
  const auto context = contextWithId("abc");  // Aries lagna
  EXPECT_EQ(Engine::_driverParagraph(*context, ReportDomain::health, {}), ReportParagraph{"weekly_driver_health_quiet"});
  // The first hit that does not last all week drives; the house is counted
  // from the lagna (Aries itself is the 1st, Pisces the 12th).
  const ReportParagraph p = Engine::_driverParagraph(
      *context, ReportDomain::love,
      {hit(WeeklyBody::saturn, WeeklyTone::challenging, 7, 2.4, 5), hit(WeeklyBody::venus, WeeklyTone::mixed, 3, 1.5, 12),
       hit(WeeklyBody::moon, WeeklyTone::supportive, 2, 1.0, 1)});
  // Saturn comes first and weighs most, but it lasts all 7 days and is passed over. Venus, next in
  // the list, drives with 3 days, and the Moon behind it is never reached. The order of the hits
  // therefore decides the text.
  EXPECT_EQ(p, (ReportParagraph{"weekly_driver_love_mixed", {{"planet", "Venus"}, {"house", "12th"}}}));
  // When all the hits last the whole week there is none to prefer, and the first in the list
  // drives: Jupiter in Aries, the 1st house from an Aries lagna.
  const ReportParagraph allWeek = Engine::_driverParagraph(
      *context, ReportDomain::career,
      {hit(WeeklyBody::jupiter, WeeklyTone::supportive, 7, 2.4, 1), hit(WeeklyBody::sun, WeeklyTone::challenging, 7, 1.6, 2)});
  EXPECT_EQ(allWeek, (ReportParagraph{"weekly_driver_career_supportive", {{"planet", "Jupiter"}, {"house", "1st"}}}));
}

TEST(WeeklyForecastEngine, ReadingVariantAndOverallKey) {
  // The variant is the parity of FNV-1a over "abc|2026-W10|love" (even: 1).
  EXPECT_EQ(Engine::_variantFor("abc", kWeek, ReportDomain::love), 1);
  // One changed letter in the id flips the parity. Because the variant is hashed and not drawn at
  // random, a chart shows the same wording however often its week is generated.
  EXPECT_EQ(Engine::_variantFor("abd", kWeek, ReportDomain::love), 2);
  const auto context = contextWithId("abd");
  // The reading comes first and the driver second, and other tests index them that way. The score
  // of 81 picks the strength word, and the empty hits give the quiet driver.
  const auto paragraphs = Engine::_paragraphs(*context, ReportDomain::love, {}, "abd", 81, kWeek);
  ASSERT_EQ(paragraphs.size(), 2u);
  EXPECT_EQ(paragraphs[0], ReportParagraph{"weekly_read_love_veryStrong_2"});
  EXPECT_FALSE(paragraphs[0].rule.has_value());
  EXPECT_EQ(paragraphs[1].key, "weekly_driver_love_quiet");

  // In the first case below, averaging all four scores would give (70 + 3 x 20) / 4 = 32.5 and a
  // weaker word, so "strong" shows that the unevidenced ones are left out.
  const auto category = [](ReportDomain d, int score, bool unevidenced) {
    return WeeklyCategory{d, score, PredictionConfidence::low, {}, unevidenced};
  };
  // Only the evidenced love score counts.
  EXPECT_EQ(Engine::_overallKey({category(ReportDomain::love, 70, false), category(ReportDomain::career, 20, true),
                                 category(ReportDomain::health, 20, true), category(ReportDomain::foreign, 20, true)}),
            "weekly_overall_strong");
  // None evidenced: all four; (20 + 21 + 20 + 20) / 4 = 20.25 is veryWeak.
  EXPECT_EQ(Engine::_overallKey({category(ReportDomain::love, 20, true), category(ReportDomain::career, 21, true),
                                 category(ReportDomain::health, 20, true), category(ReportDomain::foreign, 20, true)}),
            "weekly_overall_veryWeak");
  // 60.5 rounds to 61: strong.
  EXPECT_EQ(Engine::_overallKey({category(ReportDomain::love, 60, false), category(ReportDomain::career, 61, false)}),
            "weekly_overall_strong");
  // With no categories there is no mean to take, and the key falls back to moderate.
  EXPECT_EQ(Engine::_overallKey({}), "weekly_overall_moderate");
}

TEST(WeeklyForecastEngine, GeneratesFromNatalScoresAndTheWeeksHits) {
  // One love rule carries the love score; the other domains have no rules.
  const TestCatalogue catalogue(
      {{ReportDomain::love, {ruleOf("love_natal", ReportDomain::love, "natal", {{primaryAxisOf(ReportDomain::love), 8}})}}});
  const DomainAnalyzer analyzer = catalogue.analyzer();
  const Engine engine(analyzer);
  auto context = contextWithId("abc");
  // The natal score is asked of the same analyzer and not written as a number, so this test checks
  // only the shift laid on top of it.
  const int natalLove = analyzer.analyze(*context, ReportDomain::love)->primary().value;
  // 50 is the starting score of an unevidenced domain. If the natal score were 50 too, the love
  // check below could not tell which of the two bases was used.
  ASSERT_NE(natalLove, 50);

  // Venus in Leo (the 5th) from Wednesday on: a supportive love contact.
  WeeklySky sky;
  // One sign per day from Monday: Virgo (6) for two days, then Leo (5) for five. Those five days
  // give the 5/7 in the score and, being fewer than seven, let Venus drive the paragraph.
  sky.tracks[WeeklyBody::venus] = BodyTrack{{6, 6, 5, 5, 5, 5, 5}};
  const WeeklyForecast f = engine.generate(*context, sky, kWeek);
  EXPECT_EQ(f.chartId, "abc");
  EXPECT_EQ(f.week, kWeek);
  // The time comes from the context and not from the clock, which keeps the result repeatable.
  EXPECT_EQ(f.generatedAt, context->now);
  ASSERT_EQ(f.categories.size(), 4u);
  // The order is part of the stored form: a document whose rows stand in another order is read
  // back as no forecast.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(f.categories[i].domain, kWeeklyDomains[i]);

  const WeeklyCategory& love = f.categories[0];
  EXPECT_FALSE(love.unevidenced);
  // 1.5 x (5/7 x 0.6 + 0.4) = 1.243, x 3 = 3.73: +4.
  EXPECT_EQ(love.score, natalLove + 4);
  EXPECT_EQ(love.confidence, PredictionConfidence::moderate);  // natal and transit
  ASSERT_EQ(love.paragraphs.size(), 2u);
  // The strength word is taken from the shifted score, not the natal one, so it can differ from
  // the natal report's when the 4 points cross a band.
  EXPECT_EQ(love.paragraphs[0].key, "weekly_read_love_" + std::string(valueName(strengthOf(love.score))) + "_1");
  EXPECT_EQ(love.paragraphs[1], (ReportParagraph{"weekly_driver_love_supportive", {{"planet", "Venus"}, {"house", "5th"}}}));

  // Venus in Virgo (the 6th) touches no career, health or foreign place;
  // unevidenced domains start from 50.
  for (std::size_t i = 1; i < 4; ++i) {
    const WeeklyCategory& c = f.categories[i];
    EXPECT_TRUE(c.unevidenced) << valueName(c.domain);
    EXPECT_EQ(c.score, 50);
    EXPECT_EQ(c.confidence, PredictionConfidence::low);
    EXPECT_EQ(c.paragraphs[1].key, "weekly_driver_" + std::string(valueName(c.domain)) + "_quiet");
  }
  // Love is the only evidenced category, so its score alone sets the overall word; the three 50s
  // do not pull it towards the middle.
  EXPECT_EQ(f.overallKey, "weekly_overall_" + std::string(valueName(strengthOf(love.score))));

  // What the store keeps reads back as the same forecast.
  const WeeklyForecastStore store(storage::makeMemoryBox(kWeeklyForecastBoxName));
  store.save(f);
  // find returns an optional, so the comparison also fails when nothing was found.
  EXPECT_EQ(store.find("abc", kWeek), f);
}

TEST(WeeklyForecastEngine, QuietWeekAndTheDashaLayer) {
  const TestCatalogue catalogue(
      {{ReportDomain::career, {ruleOf("career_natal", ReportDomain::career, "natal", {{primaryAxisOf(ReportDomain::career), 3}})}}});
  const DomainAnalyzer analyzer = catalogue.analyzer();
  auto context = contextWithId("");
  // A sky without tracks yields no hits, so the natal score passes through unshifted and the
  // drivers are quiet.
  const WeeklyForecast quiet = Engine(analyzer).generate(*context, WeeklySky{}, kWeek);
  EXPECT_EQ(quiet.chartId, "");
  const int natalCareer = analyzer.analyze(*context, ReportDomain::career)->primary().value;
  EXPECT_EQ(quiet.categories[1].score, natalCareer);
  EXPECT_EQ(quiet.categories[1].confidence, PredictionConfidence::low);  // natal alone
  for (const WeeklyCategory& c : quiet.categories) {
    EXPECT_EQ(c.paragraphs[1].key, "weekly_driver_" + std::string(valueName(c.domain)) + "_quiet");
  }

  // A running pratyantardasha adds the dasha layer.
  auto withDasha = contextWithId("");
  // The period starts 400 days before kNow, so that now falls inside it.
  withDasha->dashas = mahadashaOf("Venus", kNow.subtract(Duration::days(400)), 20);
  // Checked first so that a wrong confidence below points to the engine and not to a fixture
  // without a running period.
  ASSERT_TRUE(withDasha->currentPratyantardasha());
  // The sky is still empty, so the two layers here are natal and dasha. Any second layer beside
  // the natal one lifts low to moderate, as the transit did above.
  EXPECT_EQ(Engine(analyzer).generate(*withDasha, WeeklySky{}, kWeek).categories[1].confidence,
            PredictionConfidence::moderate);
}

TEST(WeeklyForecastEngine, EveryKeyItCanWriteHasAnEnglishText) {
  const auto context = contextWithId("abc");
  std::set<std::string> keys;
  for (ReportDomain domain : kWeeklyDomains) {
    keys.insert(WeeklyCategory{domain}.titleKey());
    // One score from each of the five strength bands; two scores in the same band would leave the
    // count below short.
    for (int score : {10, 30, 50, 70, 90}) {
      for (const char* id : {"abc", "abd"}) {  // variants 1 and 2
        for (const auto& p : Engine::_paragraphs(*context, domain, {}, id, score, kWeek)) keys.insert(p.key);
      }
      keys.insert(Engine::_overallKey({WeeklyCategory{domain, score}}));
    }
    for (WeeklyTone tone : {WeeklyTone::supportive, WeeklyTone::challenging, WeeklyTone::mixed}) {
      const ReportParagraph driver = Engine::_driverParagraph(*context, domain, {hit(WeeklyBody::sun, tone, 3, 1.6)});
      // Both placeholders must stand in the text, and no others, since the driver supplies just
      // these two arguments.
      EXPECT_EQ(tarvano::test::placeholdersOf(tarvano::test::english(driver.key)),
                (std::set<std::string>{"planet", "house"}))
          << driver.key;
      keys.insert(driver.key);
    }
  }
  // 4 titles, 4 domains x 5 strengths x 2 variants = 40 readings, 5 overall keys, and 4 domains x
  // (3 tones + quiet) = 16 drivers. The quiet ones come in through the empty hits passed to
  // _paragraphs.
  EXPECT_EQ(keys.size(), 4u + 40u + 5u + 16u);
  for (const std::string& key : keys) EXPECT_NE(tarvano::test::english(key), "") << key;
}
