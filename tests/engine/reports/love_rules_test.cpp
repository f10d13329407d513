/*
 * Checks the love and marriage rows in three ways: as a catalogue with fixed counts, one row at a
 * time on hand-made charts, and through the report engine. Sign placements go into chartContext,
 * matchOf or matchingIds runs the rows on the resulting context, and the tests compare the match's
 * arguments, planets and houses. Most charts are small changes to one Aries-lagna chart, where
 * sign numbers and house numbers are the same. The row families and the list of D9 rows serve both
 * the catalogue test and the random-chart test, so a renamed row has to be changed there as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "catalogue_fixture.h"
#include "features/reports/report_engine.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kLoveRules(); }

// Aries lagna (7th Libra, ruled by Venus, as is the 2nd): nothing stands in
// or aspects the 7th; the nodes across the 4th and 10th.
const Placements kQuietSeventh{.lagna = 1, .sun = 2, .moon = 5, .mars = 3, .mercury = 2,
                               .jupiter = 2, .venus = 2, .saturn = 3, .rahu = 4};

// Places the grahas in sign 7, which is the 7th house only when the lagna is Aries (1). With a
// Capricorn lagna (10) the 7th would be sign 4, so pass only Aries-lagna charts. The chart is
// taken by value, so the shared constant stays as it is.
Placements inSeventh(Placements p, std::initializer_list<const char*> grahas) {
  for (const char* graha : grahas) p = moved(p, graha, 7);
  return p;
}

// Joins the prefix to each item in the order given, so "love_7th_" with "occupied" gives
// "love_7th_occupied". Each id of a family thus starts with the same prefix, which lets a test
// judge the whole family by its first id.
Ids family(const std::string& prefix, std::initializer_list<std::string> items) {
  Ids ids;
  for (const auto& item : items) ids.push_back(prefix + item);
  return ids;
}

// The families of which exactly one row matches any chart; the D9 family
// only with a D9 chart.
const std::vector<Ids>& families() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid
  // while callers loop over it.
  static const std::vector<Ids> all = [] {
    std::vector<Ids> list = {
        family("love_7th_sign_", {"aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio",
                                  "sagittarius", "capricorn", "aquarius", "pisces"}),
        family("love_moon_element_", {"fire", "earth", "air", "water"}),
        family("love_venus_house_", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}),
        family("love_venus_element_", {"fire", "earth", "air", "water"}),
        family("love_5th_lord_", {"trikona", "kendra", "dusthana", "other"}),
        family("love_7th_", {"occupied", "empty"}),
        family("love_7th_modality_", {"movable", "fixed", "dual"}),
        family("love_7th_pressure_", {"clear", "mixed", "heavy"}),
        family("love_d9_7th_lord_", {"trikona", "kendra", "dusthana", "other"}),
    };
    return list;
  }();
  return all;
}

// The first four are the D9 family, of which one matches when there is a D9 chart. The other four
// judge strength or weakness and are not bound to one match per chart.
const Ids kD9Rows = {"love_d9_7th_lord_trikona", "love_d9_7th_lord_kendra", "love_d9_7th_lord_dusthana",
                     "love_d9_7th_lord_other",   "love_d9_lagna_lord_strong", "love_d9_7th_lord_strong",
                     "love_d9_7th_lord_weak",    "love_d9_venus_strong"};

TEST(LoveRules, NinetyRowsOfLoveAndMarriageWithTheD9RowsOnTheNavamsha) {
  ASSERT_EQ(rules().size(), 90u);
  std::map<ReportDomain, int> byDomain;
  std::set<std::string> ids;
  Ids gated, navamsha;
  for (const auto& rule : rules()) {
    // insert reports false for an id already present, so a duplicate is named here. The set
    // comparison of the D9 rows further down could not show one.
    EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
    ++byDomain[rule.domain];
    if (!rule.gates.empty()) gated.push_back(rule.id);
    if (rule.varga != Varga::d1) {
      // A row that is not on the D1 must be on the D9; any other divisional chart in this
      // catalogue fails here.
      EXPECT_EQ(rule.varga, Varga::d9) << rule.id;
      navamsha.push_back(rule.id);
    }
  }
  EXPECT_EQ(byDomain[ReportDomain::love], 36);
  // 36 and 54 add up to the 90 rows, so no row can belong to a third domain.
  EXPECT_EQ(byDomain[ReportDomain::marriage], 54);
  // This compares vectors, so the order counts too: the transit row has to stand before the dasha
  // row in the catalogue.
  EXPECT_EQ(gated, (Ids{"love_transit_activation", "love_dasha_activation"}));
  // Compared as sets because the order of the D9 rows in the catalogue does not matter.
  EXPECT_EQ(std::set<std::string>(navamsha.begin(), navamsha.end()), std::set<std::string>(kD9Rows.begin(), kD9Rows.end()));
  // The families carry text only; the baseline starts the catalogue.
  EXPECT_EQ(rules().front().id, "love_7th_sign_aries");
  for (const auto& ids : families()) {
    for (const auto& id : ids) EXPECT_TRUE(ruleIn(rules(), id).weights.empty()) << id;
  }
  EXPECT_EQ(ruleIn(rules(), "love_darakaraka").layerWeight, 0.5);
  EXPECT_EQ(ruleIn(rules(), "love_advice_general").variants, 2);
}

TEST(LoveRules, AriesLagnaHasALibraSeventhRuledByVenus) {
  const auto context = chartContext(kQuietSeventh);
  const auto sign = matchOf(rules(), "love_7th_sign_libra", *context);
  ASSERT_TRUE(sign);
  EXPECT_EQ(argIn(*sign, "sign"), "Libra");
  EXPECT_EQ(argIn(*sign, "lord"), "Venus");
  EXPECT_EQ(sign->planets, (std::vector<std::string>{"Venus"}));
  const auto modality = matchOf(rules(), "love_7th_modality_movable", *context);
  ASSERT_TRUE(modality);
  EXPECT_EQ(argIn(*modality, "sign"), "Libra");
  // Nothing on the 7th: it is empty, its lord speaks for it from the 2nd.
  const auto empty = matchOf(rules(), "love_7th_empty", *context);
  // Stops the test before an empty match is dereferenced on the next line.
  ASSERT_TRUE(empty);
  EXPECT_EQ(argIn(*empty, "house"), "2nd");
  EXPECT_FALSE(matchOf(rules(), "love_spouse_planets_in_7th", *context));
}

// Random charts: one row of each family, the general advice and the spouse
// row from the 7th sign always; without a D9 none of the D9 rows.
TEST(LoveRules, OneRowOfEachFamilyMatchesEveryChart) {
  // The fixed seed repeats the same charts on each run with one standard library. The
  // distribution's algorithm is left to the library, so another one may draw different charts.
  std::mt19937 random(35);
  std::uniform_int_distribution<int> sign(1, 12);
  const auto placements = [&] {
    // Each sign is drawn on its own, so a chart may be impossible in the sky, with Mercury far
    // from the Sun for example. The families must still give one row each. Braced initializers are
    // evaluated left to right, so the draws follow the field order.
    return Placements{.lagna = sign(random), .sun = sign(random), .moon = sign(random), .mars = sign(random),
                      .mercury = sign(random), .jupiter = sign(random), .venus = sign(random),
                      .saturn = sign(random), .rahu = sign(random)};
  };
  for (int n = 0; n < 60; ++n) {
    const auto d1 = placements();
    const auto withD9 = chartContext(d1, {.d9 = placements()});
    const auto withoutD9 = chartContext(d1);
    // The same D1 is tried with and without a D9, so a difference in the D9 rows can come only
    // from the D9 chart.
    for (const auto* context : {withD9.get(), withoutD9.get()}) {
      const bool hasD9 = context == withD9.get();
      const auto matched = matchingIds(rules(), *context);
      const std::set<std::string> hit(matched.begin(), matched.end());
      for (const auto& ids : families()) {
        int count = 0;
        for (const auto& id : ids) count += static_cast<int>(hit.count(id));
        // rfind with position 0 tests whether the id starts with the prefix. The first id answers
        // for its whole family.
        const bool navamsha = ids.front().rfind("love_d9_", 0) == 0;
        // Zero is right only for the D9 family on a chart without a D9. A count of 2 means
        // overlapping conditions, and 0 elsewhere means a gap between them.
        EXPECT_EQ(count, navamsha && !hasD9 ? 0 : 1) << "chart " << n << ": " << ids.front();
      }
      EXPECT_TRUE(hit.count("love_advice_general")) << n;
      EXPECT_TRUE(hit.count("love_spouse_from_7th_sign")) << n;
      // Counts in a set are 0 or 1, so equality means that both rows match or neither does: an
      // occupied 7th always has planets to describe.
      EXPECT_EQ(hit.count("love_7th_occupied"), hit.count("love_spouse_planets_in_7th")) << n;
      if (!hasD9) {
        for (const auto& id : kD9Rows) {
          EXPECT_FALSE(hit.count(id)) << id;
          // Asked directly, a D9 row finds no chart and gives no match either.
          EXPECT_FALSE(ruleIn(rules(), id).predicate(*context)) << id;
        }
      }
    }
  }
}

TEST(LoveRules, PressureOnTheSeventhWeighsMaleficsAgainstBenefics) {
  struct Case {
    const char* what;
    Placements chart;
    const char* level;
    const char* planets;
  };
  // Without malefics the level is clear and the row names the benefics. With malefics it names
  // only those: one alone is mixed, two against two benefics are still mixed, and two against one
  // are heavy.
  const Case cases[] = {
      {"nothing on the 7th", kQuietSeventh, "clear", ""},
      {"only benefics", inSeventh(kQuietSeventh, {"Jupiter", "Venus"}), "clear", "Jupiter, Venus"},
      {"one malefic alone", inSeventh(kQuietSeventh, {"Saturn"}), "mixed", "Saturn"},
      {"two malefics, two benefics", inSeventh(kQuietSeventh, {"Mars", "Saturn", "Jupiter", "Venus"}), "mixed",
       "Mars, Saturn"},
      {"two malefics, one benefic", inSeventh(kQuietSeventh, {"Mars", "Saturn", "Jupiter"}), "heavy", "Mars, Saturn"},
      // Saturn aspects the 7th from the lagna, Mars from the 12th (its 8th).
      {"two malefics by aspect", moved(moved(kQuietSeventh, "Saturn", 1), "Mars", 12), "heavy", "Mars, Saturn"},
  };
  for (const auto& c : cases) {
    const auto context = chartContext(c.chart);
    for (const char* level : {"clear", "mixed", "heavy"}) {
      const auto match = matchOf(rules(), std::string("love_7th_pressure_") + level, *context);
      // All three levels are asked for each chart, so the two wrong ones must fail to match as
      // well. Wrapping one side in std::string compares the text, not the pointers.
      ASSERT_EQ(match.has_value(), std::string(level) == c.level) << c.what << ": " << level;
      if (match) EXPECT_EQ(argIn(*match, "planets"), c.planets) << c.what;
    }
  }
}

TEST(LoveRules, SeventhHouseRowsFollowWhatStandsInAndAspectsIt) {
  struct Case {
    const char* what;
    Placements chart;
    const char* rule;
    bool matches;
    // Left null, these two limit a case to whether the row matches. A case that names an argument
    // must also give its value.
    const char* arg = nullptr;
    const char* value = nullptr;
  };
  // Capricorn lagna: the 7th is Cancer, where Jupiter is exalted.
  const Placements capricorn{.lagna = 10, .sun = 2, .moon = 6, .mars = 8, .mercury = 2,
                             .jupiter = 4, .venus = 3, .saturn = 2, .rahu = 6};
  // For the Aries charts the number given to moved is also the house. Saturn in 10 reaches the 7th
  // by its 10th aspect, counting 10 as the first. Rahu in 4 puts Ketu opposite in 10, which is why
  // Venus is moved there to meet it.
  const Case cases[] = {
      {"Saturn in the 7th", inSeventh(kQuietSeventh, {"Saturn"}), "love_saturn_touches_7th", true, "placement",
       "occupies"},
      {"Saturn aspects from the 1st", moved(kQuietSeventh, "Saturn", 1), "love_saturn_touches_7th", true,
       "placement", "aspects"},
      {"Saturn aspects from the 10th", moved(kQuietSeventh, "Saturn", 10), "love_advice_saturn", true},
      {"Saturn in the 3rd", kQuietSeventh, "love_advice_saturn", false},
      {"Mars in the 2nd", moved(kQuietSeventh, "Mars", 2), "love_manglik", false},
      {"Mars in the 8th", moved(kQuietSeventh, "Mars", 8), "love_manglik", true, "house", "8th"},
      {"Mars in the 12th", moved(kQuietSeventh, "Mars", 12), "love_advice_mars", true},
      {"Jupiter in the 7th", capricorn, "love_jupiter_aspects_7th", false},
      {"a strong Jupiter in the 7th", capricorn, "love_jupiter_guides_marriage", true},
      {"Jupiter aspects from the 1st", moved(kQuietSeventh, "Jupiter", 1), "love_jupiter_aspects_7th", true},
      {"Jupiter aspects, not strong", moved(kQuietSeventh, "Jupiter", 1), "love_jupiter_guides_marriage", false},
      {"only malefics in the 7th", inSeventh(kQuietSeventh, {"Mars", "Saturn"}), "love_benefic_in_7th", false},
      {"only malefics in the 7th", inSeventh(kQuietSeventh, {"Mars", "Saturn"}), "love_spouse_planets_in_7th", true,
       "planets", "Mars, Saturn"},
      {"Venus beside Rahu", moved(kQuietSeventh, "Venus", 4), "love_venus_with_node", true, "node", "Rahu"},
      {"Venus beside Ketu", moved(kQuietSeventh, "Venus", 10), "love_venus_with_node", true, "node", "Ketu"},
      {"Venus away from the nodes", kQuietSeventh, "love_venus_with_node", false},
      // The 7th lord Venus in the lagna is in a kendra and a trikona at once.
      {"7th lord in the 1st", moved(kQuietSeventh, "Venus", 1), "love_7th_lord_kendra_trikona", true, "house", "1st"},
      {"7th lord in the 2nd", kQuietSeventh, "love_7th_lord_kendra_trikona", false},
      {"7th lord in the 8th", moved(kQuietSeventh, "Venus", 8), "love_7th_lord_dusthana", true, "house", "8th"},
      {"5th lord in the lagna", moved(kQuietSeventh, "Sun", 1), "love_5th_lord_trikona", true, "house", "1st"},
      {"5th lord in the 11th", moved(kQuietSeventh, "Sun", 11), "love_5th_lord_other", true, "lord", "Sun"},
  };
  for (const auto& c : cases) {
    // The context is a temporary that ends with this statement; the checks below work on the match
    // alone.
    const auto match = matchOf(rules(), c.rule, *chartContext(c.chart));
    ASSERT_EQ(match.has_value(), c.matches) << c.what << ": " << c.rule;
    if (match && c.arg) EXPECT_EQ(argIn(*match, c.arg), c.value) << c.what << ": " << c.rule;
  }
}

TEST(LoveRules, SeventhLordWithMaleficsNamesThemAfterTheLord) {
  // Jupiter joins them in the 7th to show that a benefic beside the lord is left out of the names.
  const auto context = chartContext(inSeventh(moved(kQuietSeventh, "Venus", 7), {"Mars", "Saturn", "Jupiter"}));
  const auto match = matchOf(rules(), "love_7th_lord_with_malefic", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "lord"), "Venus");
  EXPECT_EQ(argIn(*match, "planets"), "Mars, Saturn");
  EXPECT_EQ(match->planets, (std::vector<std::string>{"Venus", "Mars", "Saturn"}));
  EXPECT_EQ(match->houses, (std::vector<int>{7}));
  // The Sun and a malefic Mercury join Venus in the 2nd; alone in the 6th it has none.
  EXPECT_EQ(argIn(*matchOf(rules(), "love_7th_lord_with_malefic", *chartContext(kQuietSeventh)), "planets"),
            "Sun, Mercury");
  EXPECT_FALSE(matchOf(rules(), "love_7th_lord_with_malefic", *chartContext(moved(kQuietSeventh, "Venus", 6))));
}

TEST(LoveRules, MarriageRouteFollowsTheLordsOfTheFifthAndSecond) {
  // Aries: the 2nd and the 7th share Venus, so only the 5th lord (the Sun)
  // can mark a route; here it stands beside Venus.
  const auto love = chartContext(kQuietSeventh);
  const auto connected = matchOf(rules(), "love_fifth_seventh_connected", *love);
  ASSERT_TRUE(connected);
  EXPECT_EQ(argIn(*connected, "fifth_lord"), "Sun");
  EXPECT_EQ(argIn(*connected, "seventh_lord"), "Venus");
  EXPECT_FALSE(matchOf(rules(), "love_second_seventh_connected", *love));
  // The unmarked row is the fallback, so the link between the 5th and 7th lords is enough to keep
  // it from matching.
  EXPECT_FALSE(matchOf(rules(), "love_route_unmarked", *love));

  // Moving the Sun to the 3rd parts it from Venus in the 2nd. Venus ruling both the 2nd and the
  // 7th must not count as a link with itself, or this row could not match here.
  const auto unmarked = matchOf(rules(), "love_route_unmarked", *chartContext(moved(kQuietSeventh, "Sun", 3)));
  ASSERT_TRUE(unmarked);
  EXPECT_EQ(argIn(*unmarked, "seventh_lord"), "Venus");
  EXPECT_EQ(unmarked->houses, (std::vector<int>{2, 5, 7}));

  // Taurus: the 2nd lord Mercury and the 7th lord Mars share Scorpio.
  const Placements taurus{.lagna = 2, .sun = 1, .moon = 5, .mars = 8, .mercury = 8,
                          .jupiter = 3, .venus = 4, .saturn = 11, .rahu = 6};
  const auto arranged = matchOf(rules(), "love_second_seventh_connected", *chartContext(taurus));
  ASSERT_TRUE(arranged);
  EXPECT_EQ(argIn(*arranged, "second_lord"), "Mercury");
  EXPECT_EQ(argIn(*arranged, "seventh_lord"), "Mars");
}

TEST(LoveRules, DarakarakaIsTheLowestDegreeAndNeedsEveryLongitude) {
  Placements p = kQuietSeventh;
  p.degrees = {{"Mars", 2.0}, {"Moon", 28.0}};
  const auto match = matchOf(rules(), "love_darakaraka", *chartContext(p));
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "planet"), "Mars");
  EXPECT_EQ(argIn(*match, "house"), "3rd");
  // Jupiter was not the lowest, yet losing its longitude removes the match: a graha of unknown
  // degree might have been the lowest.
  EXPECT_FALSE(matchOf(rules(), "love_darakaraka", *chartContext(p, {.withoutLongitude = {"Jupiter"}})));
}

TEST(LoveRules, DashaRowNeedsARunningMahadasha) {
  const auto context = chartContext(kQuietSeventh);
  context->dashas = mahadashaOf("Venus", kNow.subtract(Duration::days(400)), 20);
  const auto match = matchOf(rules(), "love_dasha_activation", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "maha"), "Venus");
  // The period now starts ten days after kNow, so no mahadasha is running. The transit row checked
  // below matches all the same, as it does not depend on one.
  context->dashas = mahadashaOf("Venus", kNow.add(Duration::days(10)), 20);
  EXPECT_FALSE(matchOf(rules(), "love_dasha_activation", *context));
  EXPECT_TRUE(matchOf(rules(), "love_transit_activation", *context));
}

// The love report runs the rows of both domains: every ungated hit shows as
// a paragraph, and without a D9 the navamsha section
// is left out.
TEST(LoveRules, LoveReportShowsTheHitsOfBothDomains) {
  const ReportEngine& engine = *engineFor(ReportType::loveMarriage);
  for (const bool withD9 : {true, false}) {
    // The D9 differs from the D1 only in Venus, moved to Pisces, its sign of exaltation.
    const auto context = withD9 ? chartContext(kQuietSeventh, {.d9 = moved(kQuietSeventh, "Venus", 12)})
                                : chartContext(kQuietSeventh);
    const auto report = engine.generate(*context, "love", std::nullopt);
    // Kept as a list, not a set, so that a row shown in two paragraphs is counted twice and found
    // by the size check.
    Ids shown;
    std::set<std::string> sections;
    for (const auto& section : report.sections) {
      sections.insert(section.id);
      for (const auto& p : section.paragraphs) {
        // The timing rows run only when their gates pass; the others all show.
        if (p.rule && ruleIn(rules(), *p.rule).gates.empty()) shown.push_back(*p.rule);
      }
    }
    const auto matched = matchingIds(rules(), *context);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), std::set<std::string>(matched.begin(), matched.end()));
    // The set comparison hides repeats. With equal sets and equal sizes, each matched row has
    // exactly one paragraph.
    EXPECT_EQ(shown.size(), matched.size());
    EXPECT_EQ(sections.count("love_navamsha"), withD9 ? 1u : 0u);
    EXPECT_TRUE(sections.count("love_advice"));
    EXPECT_TRUE(sections.count("love_spouse"));
  }
}

}  // namespace
}  // namespace report_test
