#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "features/reports/report_engine.h"

namespace report_test {
namespace {

using P = yoga_test::Placements;
using Args = std::vector<std::pair<std::string, std::string>>;

const std::vector<AstrologyRule>& rules() { return kCareerRules(); }

// The matching rows of the chart without the two yoga rows, whose matches
// depend on the whole yoga catalogue (tested on their own).
Ids matchingWithoutYogas(const AstrologyAnalysisContext& c) {
  Ids ids = matchingIds(rules(), c);
  std::erase_if(ids, [](const std::string& id) {
    return id == "career_raja_yoga_present" || id == "career_yoga_challenging_present";
  });
  return ids;
}

TEST(CareerRules, RowsInGroupOrderWithTheirKindsAndGates) {
  ASSERT_EQ(rules().size(), 43u);
  const Ids expected = {
      "career_10th_lord_in_10th", "career_10th_lord_in_11th", "career_10th_lord_in_kendra",
      "career_10th_lord_in_trikona", "career_10th_lord_in_6th", "career_10th_lord_in_8th",
      "career_10th_lord_in_12th", "career_10th_lord_exalted", "career_10th_lord_own_sign",
      "career_10th_lord_debilitated", "career_10th_lord_combust", "career_lagna_tenth_exchange",
      "career_tenth_eleventh_exchange",
      "career_tenth_house_strong", "career_tenth_house_afflicted", "career_benefic_in_10th",
      "career_malefic_in_10th_upachaya", "career_jupiter_aspects_10th", "career_saturn_aspects_10th",
      "career_sun_in_10th", "career_saturn_in_10th", "career_mercury_in_10th", "career_jupiter_in_10th",
      "career_mars_in_10th", "career_venus_in_10th", "career_moon_in_10th", "career_rahu_in_10th",
      "career_ketu_in_10th", "career_sun_dignified", "career_saturn_dignified", "career_amatyakaraka_dignified",
      "career_raja_yoga_present", "career_yoga_challenging_present",
      "career_d10_lagna_lord_strong", "career_d10_tenth_lord_strong", "career_d10_tenth_lord_weak",
      "career_d1_d10_agree",
      "career_business_indication", "career_service_indication", "career_foreign_indication",
      "career_lagna_lord_strong",
      "career_jupiter_transit_10th", "career_dasha_activation"};
  Ids ids;
  std::map<std::string, std::string> odd;  // what differs from the defaults
  for (const auto& r : rules()) {
    ids.push_back(r.id);
    EXPECT_EQ(r.domain, ReportDomain::career) << r.id;
    EXPECT_FALSE(r.weights.empty()) << r.id;
    std::string differs;
    if (r.variants != 1) differs += "variants " + std::to_string(r.variants) + ";";
    if (r.layerWeight != 1.0) differs += "layer " + std::to_string(r.layerWeight).substr(0, 3) + ";";
    if (r.varga != Varga::d1) differs += std::string(id(r.varga)) + ";";
    for (auto g : r.gates) differs += std::string(valueName(g)) + ";";
    if (!differs.empty()) odd[r.id] = differs;
  }
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(odd, (std::map<std::string, std::string>{
                     {"career_10th_lord_in_10th", "variants 2;"},
                     {"career_10th_lord_in_11th", "variants 2;"},
                     {"career_amatyakaraka_dignified", "layer 0.5;"},
                     {"career_d10_lagna_lord_strong", "d10;"},
                     {"career_d10_tenth_lord_strong", "d10;"},
                     {"career_d10_tenth_lord_weak", "d10;"},
                     {"career_d1_d10_agree", "d10;"},
                     {"career_jupiter_transit_10th", "natalPromise;transitActivation;"},
                     {"career_dasha_activation", "natalPromise;dashaActivation;"}}));
  const auto& first = ruleIn(rules(), "career_10th_lord_in_10th");
  EXPECT_EQ(first.category, "career_tenth_lord");
  EXPECT_EQ(first.evidence, EvidenceKind::natalConfiguration);
  EXPECT_EQ(first.weightFor(axis("career_strength")), 5);
  EXPECT_EQ(first.weightFor(axis("specialist_depth")), 2);
  EXPECT_EQ(ruleIn(rules(), "career_saturn_aspects_10th").evidence, EvidenceKind::minorAspect);
  EXPECT_EQ(ruleIn(rules(), "career_ketu_in_10th").weightFor(axis("recognition")), -2);
  EXPECT_EQ(ruleIn(rules(), "career_dasha_activation").evidence, EvidenceKind::mahadasha);
}

// Whole charts: every ungated D1 row that matches, and the arguments of
// each match, in catalogue order.
TEST(CareerRules, MatchingRowsAndArgumentsOfWholeCharts) {
  struct Case {
    const char* name;
    P chart;
    std::map<std::string, Args> expected;  // rule id -> arguments
  };
  const std::vector<Case> cases = {
      // Aries lagna, Saturn in Capricorn; the 10th strength is 2 (own sign)
      // + 2 (kendra) - 1 (Saturn a malefic occupant) = 3, not above 3.
      {"Saturn rules and holds the 10th",
       {.lagna = 1, .sun = 1, .moon = 1, .mars = 1, .mercury = 2, .jupiter = 1, .venus = 12, .saturn = 10, .rahu = 3},
       {{"career_10th_lord_in_10th", {{"lord", "Saturn"}}},
        {"career_10th_lord_own_sign", {{"lord", "Saturn"}}},
        {"career_malefic_in_10th_upachaya", {{"planets", "Saturn"}}},
        {"career_saturn_in_10th", {{"planet", "Saturn"}}},
        {"career_sun_dignified", {}},
        {"career_saturn_dignified", {}},
        {"career_service_indication", {{"lord", "Mercury"}}},
        {"career_lagna_lord_strong", {{"lord", "Mars"}}}}},
      // Virgo lagna: Mercury rules the 1st and the 10th, so no exchange of the
      // two; Mercury in the 1st is a kendra, not a trikona, and sits with the
      // Sun (combust). Mars stands in the 10th (Gemini), Jupiter aspects it
      // from Sagittarius; the 10th scores 5 + 2 (kendra) - 2 (combust) - 1
      // (Mars) + 1 (Jupiter) = 5. With equal degrees the Moon (exalted) is the
      // amatyakaraka.
      {"Virgo lagna with Mercury rising",
       {.lagna = 6, .sun = 6, .moon = 2, .mars = 3, .mercury = 6, .jupiter = 9, .venus = 12, .saturn = 11,
        .rahu = 4, .ketu = 10},
       {{"career_10th_lord_in_kendra", {{"lord", "Mercury"}, {"house", "1st"}}},
        {"career_10th_lord_exalted", {{"lord", "Mercury"}}},
        {"career_10th_lord_own_sign", {{"lord", "Mercury"}}},
        {"career_10th_lord_combust", {{"lord", "Mercury"}}},
        {"career_tenth_house_strong", {}},
        {"career_malefic_in_10th_upachaya", {{"planets", "Mars"}}},
        {"career_jupiter_aspects_10th", {}},
        {"career_mars_in_10th", {{"planet", "Mars"}}},
        {"career_saturn_dignified", {}},
        {"career_amatyakaraka_dignified", {{"planet", "Moon"}}},
        {"career_lagna_lord_strong", {{"lord", "Mercury"}}}}},
  };
  for (const auto& c : cases) {
    const auto context = chartContext(c.chart);
    Ids expectedIds;
    for (const auto& r : rules()) {
      if (c.expected.count(r.id)) expectedIds.push_back(r.id);
    }
    EXPECT_EQ(matchingWithoutYogas(*context), expectedIds) << c.name;
    for (const auto& [id, args] : c.expected) {
      const auto match = matchOf(rules(), id, *context);
      if (match) EXPECT_EQ(match->args, args) << c.name << " " << id;
    }
  }
}

// One row at a time: whether it matches the chart and with which arguments
// (none expected: the row does not match).
TEST(CareerRules, SingleRows) {
  struct Case {
    const char* rule;
    P chart;
    std::optional<Args> expected;
  };
  const P aries{.lagna = 1, .sun = 5, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 9, .venus = 3, .saturn = 11,
                .rahu = 3};
  const std::vector<Case> cases = {
      // Mars and Saturn in each other's signs: lagna lord and 10th lord.
      {"career_lagna_tenth_exchange", yoga_test::moved(yoga_test::moved(aries, "Mars", 10), "Saturn", 1),
       Args{{"lagna_lord", "Mars"}, {"tenth_lord", "Saturn"}}},
      {"career_10th_lord_debilitated", yoga_test::moved(aries, "Saturn", 1), Args{{"lord", "Saturn"}}},
      {"career_10th_lord_in_kendra", yoga_test::moved(aries, "Saturn", 7), Args{{"lord", "Saturn"}, {"house", "7th"}}},
      {"career_10th_lord_in_trikona", yoga_test::moved(aries, "Saturn", 9),
       Args{{"lord", "Saturn"}, {"house", "9th"}}},
      {"career_10th_lord_in_trikona", yoga_test::moved(aries, "Saturn", 1), std::nullopt},
      {"career_10th_lord_in_6th", yoga_test::moved(aries, "Saturn", 6), Args{{"lord", "Saturn"}}},
      {"career_10th_lord_in_8th", yoga_test::moved(aries, "Saturn", 8), Args{{"lord", "Saturn"}}},
      {"career_10th_lord_in_12th", yoga_test::moved(aries, "Saturn", 12), Args{{"lord", "Saturn"}}},
      // Aries lagna: Saturn rules the 10th and the 11th.
      {"career_tenth_eleventh_exchange", aries, std::nullopt},
      // Taurus lagna: Saturn (10th) in Pisces and Jupiter (11th) in Aquarius.
      {"career_tenth_eleventh_exchange",
       {.lagna = 2, .sun = 5, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 11, .venus = 3, .saturn = 12, .rahu = 3},
       Args{{"tenth_lord", "Saturn"}, {"eleventh_lord", "Jupiter"}}},
      {"career_10th_lord_in_11th",
       {.lagna = 2, .sun = 5, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 11, .venus = 3, .saturn = 12, .rahu = 3},
       Args{{"lord", "Saturn"}}},
      // Scorpio lagna: the Sun rules the 10th and is never combust.
      {"career_10th_lord_combust", {.lagna = 8, .sun = 5, .moon = 5, .mars = 5, .mercury = 5, .jupiter = 5,
                                    .venus = 5, .saturn = 5, .rahu = 5},
       std::nullopt},
      // The Moon 120 degrees past the Sun is benefic, 30 degrees past it not.
      {"career_benefic_in_10th", yoga_test::moved(yoga_test::moved(aries, "Moon", 10), "Sun", 6),
       Args{{"planets", "Moon"}}},
      {"career_malefic_in_10th_upachaya", yoga_test::moved(yoga_test::moved(aries, "Moon", 10), "Sun", 9),
       Args{{"planets", "Moon"}}},
      // Benefics and malefics in the 10th: each row names only its own;
      // Mercury with the Sun is no benefic.
      {"career_benefic_in_10th",
       {.lagna = 1, .sun = 10, .moon = 4, .mars = 2, .mercury = 10, .jupiter = 10, .venus = 10, .saturn = 11,
        .rahu = 10},
       Args{{"planets", "Jupiter, Venus"}}},
      {"career_malefic_in_10th_upachaya",
       {.lagna = 1, .sun = 10, .moon = 4, .mars = 2, .mercury = 10, .jupiter = 10, .venus = 10, .saturn = 11,
        .rahu = 10},
       Args{{"planets", "Sun, Mercury, Rahu"}}},
      {"career_jupiter_aspects_10th", yoga_test::moved(aries, "Jupiter", 6), Args{}},
      {"career_jupiter_aspects_10th", yoga_test::moved(aries, "Jupiter", 10), std::nullopt},
      {"career_saturn_aspects_10th", yoga_test::moved(aries, "Saturn", 1), Args{}},
      {"career_saturn_aspects_10th", yoga_test::moved(aries, "Saturn", 10), std::nullopt},
      {"career_ketu_in_10th", {.lagna = 1, .sun = 5, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 9, .venus = 3,
                               .saturn = 11, .rahu = 4},
       Args{{"planet", "Ketu"}}},
      // The 10th lord Saturn in the 7th, or a strong 7th, points to business.
      {"career_business_indication", yoga_test::moved(aries, "Saturn", 7), Args{{"lord", "Venus"}}},
      {"career_business_indication", aries, std::nullopt},
      // Saturn aspecting the 10th from the 1st points to service.
      {"career_service_indication", yoga_test::moved(aries, "Saturn", 1), Args{{"lord", "Mercury"}}},
      {"career_service_indication", aries, std::nullopt},
      {"career_foreign_indication", yoga_test::moved(aries, "Rahu", 4), Args{}},
      // Jupiter rules the 9th and the 12th of Aries: in the 10th, or aspecting
      // it from the 2nd (its 9th aspect).
      {"career_foreign_indication", yoga_test::moved(aries, "Jupiter", 10), Args{}},
      {"career_foreign_indication", yoga_test::moved(aries, "Jupiter", 2), Args{}},
      {"career_foreign_indication", aries, std::nullopt},
      {"career_lagna_lord_strong", aries, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto match = matchOf(rules(), c.rule, *chartContext(c.chart));
    ASSERT_EQ(match.has_value(), c.expected.has_value()) << c.rule;
    if (match) EXPECT_EQ(match->args, *c.expected) << c.rule;
  }
}

TEST(CareerRules, AmatyakarakaNeedsEveryLongitudeAndCountsHalfALayer) {
  // The Moon deepest in its sign, the Sun next: the Sun (exalted in Aries)
  // is the amatyakaraka.
  P chart{.lagna = 1, .sun = 1, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 9, .venus = 3, .saturn = 11, .rahu = 3};
  chart.degrees = {{"Moon", 29}, {"Sun", 28}};
  const auto match = matchOf(rules(), "career_amatyakaraka_dignified", *chartContext(chart));
  ASSERT_TRUE(match);
  EXPECT_EQ(match->args, (Args{{"planet", "Sun"}}));
  EXPECT_FALSE(matchOf(rules(), "career_amatyakaraka_dignified", *chartContext(chart, {.withoutLongitude = {"Venus"}})));
  EXPECT_EQ(ruleIn(rules(), "career_amatyakaraka_dignified").layerWeight, 0.5);
}

TEST(CareerRules, DashamshaRowsReadTheD10OrAreSkipped) {
  const P d1{.lagna = 1, .sun = 5, .moon = 4, .mars = 2, .mercury = 5, .jupiter = 9, .venus = 3, .saturn = 11,
             .rahu = 3};
  // Aries D10: Mars own in the 1st, Saturn (10th lord of both) exalted in Libra.
  const P strong{.lagna = 1, .sun = 5, .moon = 4, .mars = 1, .mercury = 5, .jupiter = 9, .venus = 3, .saturn = 7,
                 .rahu = 3};
  const auto withStrong = chartContext(d1, {.d10 = strong});
  EXPECT_EQ(matchOf(rules(), "career_d10_lagna_lord_strong", *withStrong)->args, (Args{{"lord", "Mars"}}));
  EXPECT_EQ(matchOf(rules(), "career_d10_tenth_lord_strong", *withStrong)->args, (Args{{"lord", "Saturn"}}));
  EXPECT_EQ(matchOf(rules(), "career_d1_d10_agree", *withStrong)->args, (Args{{"lord", "Saturn"}}));
  EXPECT_FALSE(matchOf(rules(), "career_d10_tenth_lord_weak", *withStrong));

  // Cancer D10: its 10th lord Mars is debilitated in the 1st; the D1 10th
  // lord Saturn stands in the D10's 10th (Aries).
  const P weak{.lagna = 4, .sun = 5, .moon = 5, .mars = 4, .mercury = 5, .jupiter = 9, .venus = 3, .saturn = 1,
               .rahu = 3};
  const auto withWeak = chartContext(d1, {.d10 = weak});
  EXPECT_EQ(matchOf(rules(), "career_d10_tenth_lord_weak", *withWeak)->args, (Args{{"lord", "Mars"}}));
  EXPECT_EQ(matchOf(rules(), "career_d1_d10_agree", *withWeak)->args, (Args{{"lord", "Saturn"}}));
  EXPECT_FALSE(matchOf(rules(), "career_d10_lagna_lord_strong", *withWeak));
  // Mars in the 12th of the D10 is weak too.
  EXPECT_TRUE(matchOf(rules(), "career_d10_tenth_lord_weak",
                      *chartContext(d1, {.d10 = yoga_test::moved(weak, "Mars", 3)})));

  const auto without = chartContext(d1);
  for (const char* id : {"career_d10_lagna_lord_strong", "career_d10_tenth_lord_strong", "career_d10_tenth_lord_weak",
                         "career_d1_d10_agree"}) {
    EXPECT_FALSE(matchOf(rules(), id, *without)) << id;
  }
}

TEST(CareerRules, YogaRowsCountTheYogasOfTheirSection) {
  const P chart{.lagna = 1, .sun = 1, .moon = 4, .mars = 10, .mercury = 1, .jupiter = 4, .venus = 7, .saturn = 7,
                .rahu = 3};
  const auto context = chartContext(chart);
  const std::pair<const char*, yoga::YogaSection> rows[] = {
      {"career_raja_yoga_present", yoga::YogaSection::mostAuspicious},
      {"career_yoga_challenging_present", yoga::YogaSection::challenging}};
  bool anyMatched = false;
  for (const auto& [id, section] : rows) {
    std::size_t n = 0;
    if (const auto* groups = context->yogas.section(section)) {
      for (const auto& g : *groups) n += g.matches.size();
    }
    const auto match = matchOf(rules(), id, *context);
    ASSERT_EQ(match.has_value(), n > 0) << id;
    if (match) {
      anyMatched = true;
      EXPECT_EQ(match->args, (Args{{"count", std::to_string(n)}})) << id;
    }
  }
  // Four planets in kendras in their exaltation or own signs form
  // pancha mahapurusha yogas.
  EXPECT_TRUE(anyMatched);
}

// The timing rows run after the others, only with the natal promise and
// their activation: here a Jupiter mahadasha of a Sagittarius lagna, without
// any transit.
TEST(CareerRules, TimingRowsFollowTheirGates) {
  const P chart{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 9,
                .rahu = 2};
  auto context = chartContext(chart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  const auto result = DomainAnalyzer::standard().analyze(*context, ReportDomain::career);
  ASSERT_GT(result->primary().value, 40);
  std::map<std::string, Args> timing;
  for (const auto& hit : result->hits) {
    if (!hit.rule->gates.empty()) timing[hit.rule->id] = hit.match.args;
  }
  EXPECT_EQ(timing, (std::map<std::string, Args>{
                        {"career_dasha_activation", {{"maha", "Jupiter"}, {"antar", "Jupiter"}}}}));
  EXPECT_TRUE(ruleIn(rules(), "career_jupiter_transit_10th").predicate(*context));
}

}  // namespace
}  // namespace report_test
