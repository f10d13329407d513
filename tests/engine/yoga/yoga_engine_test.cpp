/*
 * Checks how the yoga catalogue and a chart together produce a report. A report lists its matches
 * in catalogue order, arranges the same matches by section and then by group, and keeps yogas
 * whose occurrences were all fully cancelled in a separate list. The first tests fix the catalogue
 * and the exact reports of a few hand-made charts; a later one runs the detectors itself over 400
 * random charts and compares the outcome with the report. Definitions are compared by pointer, so
 * the tests depend on one catalogue that lasts across calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "catalog_helpers.h"
#include "features/yoga/rules/auspicious_exchange_challenging_yogas.h"
#include "features/yoga/rules/luminary_knowledge_yogas.h"
#include "features/yoga/rules/yoga_catalog.h"
#include "features/yoga/services/yoga_engine.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::findMatch;
using yoga_test::matchIds;
using yoga_test::Placements;

using Ids = std::vector<std::string>;

// Lagna Aries. Sun and Venus exchange Taurus and Leo (2nd and 5th); Mars and
// Mercury exchange Virgo and Scorpio (6th and 8th); the Moon in Gemini with
// Ketu and nothing around it; Jupiter in Pisces 10th from the Moon.
const Placements kRichChart{.lagna = 1, .sun = 2, .moon = 3, .mars = 6, .mercury = 8, .jupiter = 12, .venus = 5,
                            .saturn = 11, .rahu = 9};

// Lagna Gemini; the Moon alone in Capricorn, rescued by Saturn rising; no
// other yoga forms.
const Placements kOnlyCancelled{.lagna = 3, .sun = 10, .moon = 10, .mars = 6, .mercury = 5, .jupiter = 6, .venus = 1,
                                .saturn = 3, .rahu = 9};

// Lagna Pisces; the Moon rising with Ketu.
const Placements kOnlyChallenging{.lagna = 12, .sun = 10, .moon = 12, .mars = 3, .mercury = 4, .jupiter = 2,
                                  .venus = 2, .saturn = 10, .rahu = 6};

// The ids of each group of each section.
std::vector<std::pair<YogaSection, std::vector<std::pair<YogaGroup, Ids>>>> layout(const YogaReport& report) {
  // Plain nested vectors let a single EXPECT_EQ check the order of sections, groups and ids, not
  // only their presence.
  std::vector<std::pair<YogaSection, std::vector<std::pair<YogaGroup, Ids>>>> out;
  for (const auto& [section, groups] : report.sections) {
    std::vector<std::pair<YogaGroup, Ids>> g;
    for (const YogaGroupResult& result : groups) {
      Ids ids;
      for (const YogaMatch& match : result.matches) ids.push_back(match.definition->id);
      g.emplace_back(result.group, ids);
    }
    out.emplace_back(section, g);
  }
  return out;
}

TEST(YogaCatalog, SixtyTwoYogasInGroupOrder) {
  // This order matters beyond this test, since matches within a group are later required to keep
  // it. A new yoga needs its place here, a changed group size below and, if it is challenging, an
  // entry in the set further down.
  const Ids expected = {
      "ruchaka", "bhadra", "hamsa", "malavya", "shasha",
      "dharma_karmadhipati", "lagna_panchama_raja", "lagna_navama_raja", "lagna_dashama_raja", "trikona_raja",
      "kendra_trikona_raja", "yogakaraka", "neecha_bhanga_raja",
      "harsha", "sarala", "vimala",
      "dhana_1_2", "dhana_1_11", "dhana_2_5", "dhana_2_9", "dhana_2_11", "dhana_5_11", "dhana_9_11", "lakshmi",
      "chandra_mangala", "vasumati",
      "gajakesari", "sunapha", "anapha", "durudhara", "kemadruma", "adhi",
      "budha_aditya", "vesi", "vasi", "ubhayachari",
      "saraswati", "amala", "parvata", "kahala",
      "akhanda_samrajya", "chamara", "bheri", "mridanga", "shankha", "pushkala", "parijata", "kusuma", "matsya",
      "kurma",
      "maha_parivartana", "khala_parivartana", "dainya_parivartana",
      "daridra", "grahana_surya", "grahana_chandra", "guru_chandala", "shakata", "angaraka", "vish", "shrapit",
      "arishta_lagnesha"};
  const YogaDefinitionList& catalog = kYogaCatalog();
  Ids ids;
  for (const YogaDefinitionPtr& d : catalog) ids.push_back(d->id);
  EXPECT_EQ(ids, expected);

  // The sizes add up to 62 and describe contiguous runs. The four groups before moon hold 5 + 8 +
  // 3 + 10 = 26 yogas, so the first moon yoga has index 26, which is used further down.
  const std::pair<YogaGroup, std::size_t> groupSizes[] = {
      {YogaGroup::panchaMahapurusha, 5}, {YogaGroup::raja, 8}, {YogaGroup::vipareetaRaja, 3},
      {YogaGroup::dhana, 10},            {YogaGroup::moon, 6}, {YogaGroup::sun, 4},
      {YogaGroup::knowledge, 4},         {YogaGroup::auspicious, 10}, {YogaGroup::parivartana, 3},
      {YogaGroup::challenging, 9}};
  // Runs on across the groups without a reset, so each group must begin right where the one before
  // it ended.
  std::size_t at = 0;
  for (const auto& [group, size] : groupSizes) {
    for (std::size_t i = 0; i < size; ++i, ++at) {
      // A failed id comparison above does not stop the test, so a short catalogue has to be caught
      // here before it is indexed.
      ASSERT_LT(at, catalog.size());
      EXPECT_EQ(catalog[at]->group, group) << catalog[at]->id;
    }
  }

  // Nature is separate from group: kemadruma is in the moon group and dainya_parivartana in the
  // parivartana group, yet both are challenging like the nine yogas of the challenging group.
  const std::set<std::string> challenging = {"kemadruma", "dainya_parivartana", "daridra", "grahana_surya",
                                             "grahana_chandra", "guru_chandala", "shakata", "angaraka", "vish",
                                             "shrapit", "arishta_lagnesha"};
  for (const YogaDefinitionPtr& d : catalog) {
    // Comparing two booleans checks both directions: a listed yoga must be challenging and an
    // unlisted one must not be.
    EXPECT_EQ(d->nature == YogaNature::challenging, challenging.count(d->id) == 1) << d->id;
    EXPECT_GE(d->categories.size(), 2u) << d->id;
    EXPECT_LE(d->categories.size(), 3u) << d->id;
    EXPECT_FALSE(d->hindiName.empty()) << d->id;
  }
  // The group lists are the catalogue's own definitions, shared.
  EXPECT_EQ(kMoonYogas().front(), catalog[26]);
  // The addresses are compared, so the catalogue has to be one lasting object and not rebuilt on
  // each call.
  EXPECT_EQ(&kYogaCatalog(), &catalog);
  // The text keys are formed from yoga_, the id and a suffix, so renaming an id also changes the
  // keys under which its texts are looked up.
  EXPECT_EQ(yoga_test::definition("ruchaka").explanationKey(), "yoga_ruchaka_explanation");
  EXPECT_EQ(yoga_test::definition("dhana_1_2").cautionKey(), "yoga_dhana_1_2_caution");
  EXPECT_EQ(yoga_test::definition("vish").predictionKey(), "yoga_vish_prediction");
  EXPECT_EQ(yoga_test::definition("vish").potentialKey(), "yoga_vish_potential");
  EXPECT_EQ(yoga_test::definition("kurma").categories,
            (std::vector<YogaCategory>{YogaCategory::resilience, YogaCategory::health,
                                       YogaCategory::generalProsperity}));
}

TEST(YogaEngine, SectionsByNatureThenGroup) {
  const YogaReport report = detectYogasFor(*chartOf(kRichChart));
  using S = YogaSection;
  using G = YogaGroup;
  // Nature picks the section before the group is considered, so one group can appear in two
  // sections. The moon group gives gajakesari to otherAuspicious and kemadruma to challenging, and
  // the parivartana group is split the same way.
  EXPECT_EQ(layout(report),
            (std::vector<std::pair<S, std::vector<std::pair<G, Ids>>>>{
                {S::mostAuspicious,
                 {{G::raja, {"lagna_navama_raja", "kendra_trikona_raja"}},
                  {G::vipareetaRaja, {"harsha", "sarala", "vimala"}}}},
                {S::otherAuspicious,
                 {{G::dhana, {"dhana_2_5", "dhana_2_11", "vasumati"}},
                  {G::moon, {"gajakesari"}},
                  {G::knowledge, {"amala"}},
                  {G::parivartana, {"maha_parivartana"}}}},
                {S::challenging,
                 {{G::moon, {"kemadruma"}},
                  {G::parivartana, {"dainya_parivartana"}},
                  {G::challenging, {"grahana_chandra", "arishta_lagnesha"}}}},
            }));
  // The flat list ignores sections and keeps catalogue order, so kemadruma stands between
  // gajakesari and amala here although it is in the last section above.
  EXPECT_EQ(matchIds(report),
            (Ids{"lagna_navama_raja", "kendra_trikona_raja", "harsha", "sarala", "vimala", "dhana_2_5", "dhana_2_11",
                 "vasumati", "gajakesari", "kemadruma", "amala", "maha_parivartana", "dainya_parivartana",
                 "grahana_chandra", "arishta_lagnesha"}));
  EXPECT_TRUE(report.cancelled.empty());
  EXPECT_FALSE(report.isEmpty());
  // section() returns null when the report has no such section, as the onlyChallenging report
  // shows below, so the pointer is checked before it is used.
  ASSERT_NE(report.section(S::challenging), nullptr);
  EXPECT_EQ(report.section(S::challenging)->front().matches.front().definition, yoga_test::findMatch(report, "kemadruma")->definition);

  const YogaReport onlyChallenging = detectYogasFor(*chartOf(kOnlyChallenging));
  EXPECT_EQ(matchIds(onlyChallenging), Ids{"grahana_chandra"});
  // Asserted, because front() on an empty list would be undefined behaviour.
  ASSERT_EQ(onlyChallenging.sections.size(), 1u);
  EXPECT_EQ(onlyChallenging.sections.front().first, S::challenging);
  EXPECT_EQ(onlyChallenging.section(S::mostAuspicious), nullptr);
  EXPECT_EQ(onlyChallenging.cancelled.size(), 1u);  // kemadruma, the Moon rising
}

TEST(YogaEngine, FullyCancelledYogasLeaveOnlyAMarker) {
  // Kemadruma formed and was cancelled: the report is empty but counts it.
  const YogaReport report = detectYogasFor(*chartOf(kOnlyCancelled));
  EXPECT_TRUE(report.matches.empty());
  // isEmpty() does not take the cancelled list into account: it is true here although one yoga was
  // cancelled.
  EXPECT_TRUE(report.isEmpty());
  EXPECT_EQ(report.cancelled.size(), 1u);
  EXPECT_TRUE(report.sections.empty());

  // Shakata with the Moon in the 7th (8th from Jupiter in Pisces); Saturn
  // beside the Moon keeps kemadruma away.
  const YogaReport shakata = detectYogasFor(*chartOf({.lagna = 1, .sun = 1, .moon = 7, .mars = 3, .mercury = 1,
                                                      .jupiter = 12, .venus = 2, .saturn = 8, .rahu = 6}));
  // A full cancellation removes the match itself, while other yogas of the same chart, such as
  // sunapha, stay in the report.
  EXPECT_EQ(findMatch(shakata, "shakata"), nullptr);
  EXPECT_NE(findMatch(shakata, "sunapha"), nullptr);
  EXPECT_EQ(shakata.cancelled.size(), 1u);
}

TEST(YogaEngine, PartialCancellationStaysWithItsMatch) {
  // Mars, lagna lord, in its own Scorpio in the 8th; two debilitated planets
  // (Sun in Libra, Venus in Virgo) each rescued.
  const YogaReport report = detectYogasFor(*chartOf({.lagna = 1, .sun = 7, .moon = 2, .mars = 8, .mercury = 1,
                                                     .jupiter = 9, .venus = 6, .saturn = 11, .rahu = 4}));
  const YogaMatch* arishta = findMatch(report, "arishta_lagnesha");
  ASSERT_NE(arishta, nullptr);
  ASSERT_EQ(arishta->occurrences.size(), 1u);
  ASSERT_TRUE(arishta->occurrences.front().cancellation.has_value());
  // With full false the occurrence still stands, and the match stays in the report with the reason
  // attached for the reader.
  EXPECT_FALSE(arishta->occurrences.front().cancellation->full);
  EXPECT_EQ(arishta->occurrences.front().cancellation->reason.key, "yoga_reason_arishta_lagnesha_softened");
  const auto* challenging = report.section(YogaSection::challenging);
  ASSERT_NE(challenging, nullptr);
  // arishta_lagnesha is the last yoga of the catalogue and its group the last in this section, so
  // back() finds it whatever else has matched.
  EXPECT_EQ(challenging->back().group, YogaGroup::challenging);
  EXPECT_EQ(challenging->back().matches.back().definition->id, "arishta_lagnesha");
  // The arranged copy of the match must carry the cancellation as well, not only the flat list.
  EXPECT_TRUE(challenging->back().matches.back().occurrences.front().cancellation.has_value());

  const YogaMatch* neecha = findMatch(report, "neecha_bhanga_raja");
  ASSERT_NE(neecha, nullptr);
  // One definition gives one match however many planets form it, with an occurrence for each
  // planet. The Sun comes before Venus, and the count is asserted because both entries are indexed
  // next.
  ASSERT_EQ(neecha->occurrences.size(), 2u);
  EXPECT_EQ(neecha->occurrences[0].grahas, Ids{"Sun"});
  EXPECT_EQ(neecha->occurrences[1].grahas, Ids{"Venus"});
}

// No matches means no sections at all, rather than sections with nothing in them.
TEST(YogaEngine, ArrangementOfNothingIsNothing) { EXPECT_TRUE(_arrange({}).empty()); }

// Over many charts: each match sits once in its section and group, sections
// and groups in order, no fully cancelled occurrence survives, and only
// kemadruma, shakata (full) and arishta_lagnesha (partial) ever carry a
// cancellation.
TEST(YogaEngine, InvariantsOverManyCharts) {
  // The fixed seed makes a failure repeatable. The engine's numbers are set by the C++ standard
  // but the distributions' results are not, so another standard library may draw different charts.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> sign(1, 12);
  // The upper bound stays below 30, so a drawn degree cannot spill over into the next sign.
  std::uniform_real_distribution<double> degree(0.0, 29.99);
  const YogaDefinitionList& catalog = kYogaCatalog();
  // Finds the definition by pointer, not by id. One that is not from this catalogue would get the
  // index catalog.size().
  const auto indexOf = [&](const YogaDefinitionPtr& d) {
    return std::find(catalog.begin(), catalog.end(), d) - catalog.begin();
  };
  std::size_t cancelledSeen = 0;
  std::size_t partialSeen = 0;
  for (int n = 0; n < 400; ++n) {
    // Nine draws in the order of the fields, lagna first and Rahu last. Ketu is not drawn, and
    // braces guarantee evaluation from left to right, so the same draws go to the same fields.
    Placements p{sign(random), sign(random), sign(random), sign(random), sign(random),
                 sign(random), sign(random), sign(random), sign(random)};
    p.degrees = {{"Sun", degree(random)}, {"Moon", degree(random)}, {"Mercury", degree(random)}};
    const auto chart = chartOf(p);
    const YogaReport report = detectYogasFor(*chart);

    std::size_t detectedAndVoid = 0;
    // Running the detectors directly gives a second account of what the report should contain,
    // independent of how the engine filters and arranges.
    for (const YogaDefinitionPtr& d : catalog) {
      const std::vector<YogaOccurrence> found = d->detect(*chart);
      // Becomes true as soon as one occurrence has no cancellation or only a partial one. A single
      // standing occurrence keeps the whole yoga in the report.
      bool anyStanding = false;
      for (const YogaOccurrence& o : found) {
        if (!o.cancellation) {
          anyStanding = true;
          continue;
        }
        const bool full = o.cancellation->full;
        anyStanding = anyStanding || !full;
        partialSeen += full ? 0 : 1;
        EXPECT_TRUE(full ? (d->id == "kemadruma" || d->id == "shakata") : d->id == "arishta_lagnesha") << d->id;
      }
      // A yoga that was never found is not counted; only one that was found and lost all its
      // occurrences to full cancellation is.
      if (!found.empty() && !anyStanding) ++detectedAndVoid;
      // Presence in the report and a standing occurrence must agree both ways, so a dropped match
      // fails as well as a surplus one.
      EXPECT_EQ(findMatch(report, d->id) != nullptr, anyStanding) << d->id;
    }
    EXPECT_EQ(report.cancelled.size(), detectedAndVoid);
    cancelledSeen += detectedAndVoid;

    std::size_t placed = 0;
    // -1 is below the first section value, so the first comparison passes. Strictly rising values
    // also rule out a section that appears twice.
    int lastSection = -1;
    for (const auto& [section, groups] : report.sections) {
      EXPECT_GT(static_cast<int>(section), lastSection);
      lastSection = static_cast<int>(section);
      EXPECT_FALSE(groups.empty());
      // Starts again in each section, because the same group may occur in more than one of them.
      int lastGroup = -1;
      for (const YogaGroupResult& result : groups) {
        EXPECT_GT(static_cast<int>(result.group), lastGroup);
        lastGroup = static_cast<int>(result.group);
        EXPECT_FALSE(result.matches.empty());
        // Starts again in each group. A strictly rising catalogue index proves both the order and
        // that no yoga is listed twice in the group.
        long lastIndex = -1;
        for (const YogaMatch& match : result.matches) {
          const YogaDefinition& d = *match.definition;
          EXPECT_EQ(d.group, result.group);
          const bool great = d.group == YogaGroup::panchaMahapurusha || d.group == YogaGroup::raja ||
                             d.group == YogaGroup::vipareetaRaja;
          // The challenging nature is tested first and wins over the group; only then do the three
          // great groups separate mostAuspicious from otherAuspicious.
          const YogaSection expected = d.nature == YogaNature::challenging ? YogaSection::challenging
                                       : great                             ? YogaSection::mostAuspicious
                                                                           : YogaSection::otherAuspicious;
          EXPECT_EQ(section, expected) << d.id;
          EXPECT_GT(indexOf(match.definition), lastIndex);
          lastIndex = indexOf(match.definition);
          ++placed;
        }
      }
    }
    // Each placed match was found in the one section and group its definition allows, without
    // repeats, so equal counts mean that none was lost in arranging.
    EXPECT_EQ(placed, report.matches.size());
  }
  // The sample does reach the cancellations.
  EXPECT_GT(cancelledSeen, 0u);
  // Without these two checks the cancellation rules above could pass simply because no random
  // chart ever formed such a yoga.
  EXPECT_GT(partialSeen, 0u);
}

TEST(YogaEngine, DetectYogasReadsTheBirthChartOfARecord) {
  const auto record = yoga_test::kundaliOf(yoga_test::planetRows(kRichChart));
  // A record and a directly built chart with the same placements must lead to the same matches in
  // the same order.
  EXPECT_EQ(matchIds(detectYogas(*record)), matchIds(detectYogasFor(*chartOf(kRichChart))));

  // A Ketu row without a sign: no view, the empty report.
  tarvano::models::PlanetsList rows = yoga_test::planetRows(kRichChart);
  tarvano::models::PlanetsFields ketu;
  ketu.name = "Ketu";
  // Ketu's row is the last one in the fixture's list. The new row has only a name, so no chart can
  // be built from it.
  rows.back() = tarvano::models::Planets::create(ketu);
  const YogaReport empty = detectYogas(*yoga_test::kundaliOf(rows));
  EXPECT_TRUE(empty.matches.empty());
  EXPECT_TRUE(empty.cancelled.empty());
  EXPECT_TRUE(empty.sections.empty());
  // A record without rows also gives an empty report and no exception, so callers need no check of
  // their own before detecting.
  EXPECT_TRUE(detectYogas(*yoga_test::kundaliOf({})).isEmpty());
}

}  // namespace
