/*
 * Checks the trading rule catalogue against hand-made charts. Two contrasting charts, one measured
 * and one reckless, must match disjoint sets of rows, and single planets are then moved to find
 * the boundary of individual rows. The hora rows depend on degrees as well as signs, so they have
 * their own charts, and the timing rows are tested with a running dasha. Matches are compared by
 * rule id, by their named arguments and by the houses they cite.
 */
#include <gtest/gtest.h>

#include <set>

#include "catalogue_fixture.h"
#include "features/reports/report_engine.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

// Gives the tests one short name for the catalogue, so the same row list feeds the structural
// checks and the chart checks.
const auto& rules() { return kTradingRules(); }

// Aries lagna: the 5th lord Sun exalted, Saturn (11th lord) exalted opposite
// it, Mercury exalted, a bright Moon in the 4th, Jupiter in its own 9th.
const Placements kMeasured{.lagna = 1, .sun = 1, .moon = 4, .mars = 3, .mercury = 6,
                           .jupiter = 9, .venus = 2, .saturn = 7, .rahu = 3};
// Aries lagna: Rahu, Mars and a dark Moon in the 5th, the 5th lord Sun
// debilitated with a combust Mercury, Venus and Jupiter (2nd and 12th lords)
// in each other's signs, neither Jupiter nor Saturn on the 5th.
const Placements kReckless{.lagna = 1, .sun = 7, .moon = 5, .mars = 5, .mercury = 7,
                           .jupiter = 2, .venus = 12, .saturn = 4, .rahu = 5};

// The rows the yoga detector and the hora balance decide are tried apart.
Ids chartRows(const AstrologyAnalysisContext& context) {
  Ids ids;
  for (const auto& id : matchingIds(rules(), context)) {
    // rfind with position 0 can match only at the start of the id, so this is a prefix test that
    // drops both hora rows. The order of the remaining ids is kept, and the tests compare it.
    if (id != "trading_wealth_yoga_support" && id.rfind("trading_hora_", 0) != 0) ids.push_back(id);
  }
  return ids;
}

TEST(TradingRules, TwentyRowsInSectionsOfTheTradingReportOnlyTimingGated) {
  ASSERT_EQ(rules().size(), 20u);
  std::set<std::string> sections;
  // A rule's category must be the id of a section in the trading engine, so the section ids are
  // collected first as the reference set.
  for (const auto& plan : engineFor(ReportType::trading)->sections()) sections.insert(plan.id);
  std::set<std::string> ids;
  Ids gated;
  for (const auto& rule : rules()) {
    // The second member returned by insert is false when the id is already present, which turns
    // the set into a duplicate check.
    EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
    EXPECT_EQ(rule.domain, ReportDomain::trading) << rule.id;
    EXPECT_TRUE(sections.count(rule.category)) << rule.id << " names " << rule.category;
    if (!rule.gates.empty()) gated.push_back(rule.id);
  }
  // The comparison is ordered, so the dasha row has to come before the transit row in the
  // catalogue.
  EXPECT_EQ(gated, (Ids{"trading_dasha_activation", "trading_transit_activation"}));
}

TEST(TradingRules, MeasuredAndRecklessChartsMatchTheirOwnRows) {
  const auto measured = chartContext(kMeasured);
  // The whole list is compared, so a row that starts or stops matching this chart fails here, as
  // does a change in catalogue order.
  EXPECT_EQ(chartRows(*measured),
            (Ids{"trading_5th_lord_strong", "trading_5th_11th_linked", "trading_mercury_analysis",
                 "trading_moon_steady", "trading_saturn_discipline", "trading_jupiter_judgement"}));
  const auto linked = matchOf(rules(), "trading_5th_11th_linked", *measured);
  ASSERT_TRUE(linked);
  // Counting from Aries, the 5th sign is Leo, ruled by the Sun, and the 11th is Aquarius, ruled by
  // Saturn.
  EXPECT_EQ(argIn(*linked, "fifth_lord"), "Sun");
  EXPECT_EQ(argIn(*linked, "eleventh_lord"), "Saturn");
  EXPECT_EQ(linked->houses, (std::vector<int>{5, 11}));

  const auto reckless = chartContext(kReckless);
  EXPECT_EQ(chartRows(*reckless),
            (Ids{"trading_5th_afflicted", "trading_mercury_afflicted", "trading_moon_reactive", "trading_mars_impulse",
                 "trading_rahu_appetite", "trading_no_restraint", "trading_capital_exposed"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "trading_moon_reactive", *reckless), "house"), "5th");
  EXPECT_EQ(argIn(*matchOf(rules(), "trading_rahu_appetite", *reckless), "house"), "5th");
  const auto exposed = matchOf(rules(), "trading_capital_exposed", *reckless);
  // From Aries the 2nd sign is Taurus, ruled by Venus, and the 12th is Pisces, ruled by Jupiter.
  // The chart puts each lord in the other's sign.
  EXPECT_EQ(argIn(*exposed, "second_lord"), "Venus");
  EXPECT_EQ(argIn(*exposed, "twelfth_lord"), "Jupiter");
}

TEST(TradingRules, RestraintOnTheFifthAndSharedLordsStopTheirRows) {
  struct Case {
    const char* what;
    Placements chart;
    const char* rule;
    bool matches;
  };
  // With Aries rising, sign number and house number coincide, so moving a planet to 9 puts it in
  // the 9th house. Counting inclusively, Jupiter's 9th aspect from 9 reaches 5, Saturn's 7th from
  // 11 reaches 5, and Mars's 8th from 10 reaches 5. The two rows with a bright Moon beside Mars
  // show that steady and reactive can both match one chart.
  const Case cases[] = {
      {"Jupiter aspects the 5th from the 9th", moved(kReckless, "Jupiter", 9), "trading_no_restraint", false},
      {"Saturn aspects the 5th from the 11th", moved(kReckless, "Saturn", 11), "trading_no_restraint", false},
      {"Mars alone in the 5th", moved(kReckless, "Rahu", 3), "trading_no_restraint", true},
      {"neither Rahu nor Mars in the 5th", moved(moved(kReckless, "Rahu", 3), "Mars", 3), "trading_no_restraint",
       false},
      {"Mars aspects the 5th from the 10th", moved(kMeasured, "Mars", 10), "trading_mars_impulse", true},
      {"Mars in the 11th", moved(kMeasured, "Mars", 11), "trading_mars_impulse", true},
      {"Rahu in the 8th", moved(kMeasured, "Rahu", 8), "trading_rahu_appetite", true},
      {"Rahu in the 4th", moved(kMeasured, "Rahu", 4), "trading_rahu_appetite", false},
      {"a bright Moon beside Mars", moved(kMeasured, "Mars", 4), "trading_moon_steady", true},
      {"a bright Moon beside Mars", moved(kMeasured, "Mars", 4), "trading_moon_reactive", true},
      {"the Moon in the 8th", moved(kMeasured, "Moon", 8), "trading_moon_reactive", true},
      {"the Moon in the 8th", moved(kMeasured, "Moon", 8), "trading_moon_steady", false},
      // Leo lagna: Jupiter rules both the 5th and the 8th.
      {"Leo lagna, Jupiter in Pisces", Placements{.lagna = 5, .sun = 1, .moon = 4, .mars = 6, .mercury = 2,
                                                  .jupiter = 12, .venus = 2, .saturn = 10, .rahu = 3},
       "trading_8th_volatility", false},
      // Aries lagna: Mars (8th lord) in Leo, the Sun (5th lord) in Aries.
      {"8th and 5th lords exchange", moved(moved(kMeasured, "Mars", 5), "Sun", 1), "trading_8th_volatility", true},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh context, so no placement carries over to the next one. Only the
    // presence of a match is compared here.
    EXPECT_EQ(matchOf(rules(), c.rule, *chartContext(c.chart)).has_value(), c.matches) << c.what << ": " << c.rule;
  }
}

TEST(TradingRules, HoraRowsNeedSixGrahasInOneHalf) {
  // The chart is taken by value, so setting one degree for all grahas leaves the shared constant
  // as it was.
  const auto at = [](Placements p, double degree) {
    for (auto graha : yoga::kGrahaNames) p.degrees[std::string(graha)] = degree;
    return p;
  };
  struct Case {
    const char* what;
    Placements chart;
    Divisions more;
    // These hold the expected count as text, and a null pointer means the row must not match.
    const char* active;
    const char* holding;
  };
  // kMeasured has six grahas in odd signs: the Sun's half below 15 degrees,
  // the Moon's above it.
  const Case cases[] = {
      {"six in the Sun's hora", at(kMeasured, 10), {}, "6", nullptr},
      {"six in the Moon's hora", at(kMeasured, 20), {}, nullptr, "6"},
      {"five against four", at(moved(kMeasured, "Jupiter", 4), 10), {}, nullptr, nullptr},
      {"a graha without longitude", at(kMeasured, 10), {.withoutLongitude = {"Mars"}}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto context = chartContext(c.chart, c.more);
    for (const auto& [id, count] : {std::pair{"trading_hora_active", c.active}, {"trading_hora_holding", c.holding}}) {
      const auto match = matchOf(rules(), id, *context);
      // This has to be a fatal check: once it passes, a match implies a non-null count, so the
      // comparison below never reads a null pointer.
      ASSERT_EQ(match.has_value(), count != nullptr) << c.what << ": " << id;
      if (match) EXPECT_EQ(argIn(*match, "count"), count) << c.what;
    }
  }
}

TEST(TradingRules, DashaRowNamesTheRunningLords) {
  const auto context = chartContext(kMeasured);
  // A 17-year period that began 400 days before kNow is still running at kNow, which the row needs
  // in order to name a mahadasha lord.
  context->dashas = mahadashaOf("Mercury", kNow.subtract(Duration::days(400)), 17);
  const auto match = matchOf(rules(), "trading_dasha_activation", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "maha"), "Mercury");
  // The expected lord is read from the context, so the check follows the dasha fixture instead of
  // fixing a second planet name.
  EXPECT_EQ(argIn(*match, "antar"), context->currentAntardasha()->lord);
  // The transit row matches although this test sets up no transits itself. Its gates are a
  // separate condition that matchOf does not show here.
  EXPECT_TRUE(matchOf(rules(), "trading_transit_activation", *context));
}

}  // namespace
}  // namespace report_test
