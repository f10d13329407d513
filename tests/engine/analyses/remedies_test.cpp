/*
 * Checks which remedies a chart gives rise to and how their text is filled in. Catalogue rows are
 * picked by triggers read from the house of Mars and the nakshatra of the Moon, while further
 * remedies are derived from a whole-sign view of the chart, for houses 6, 8 and 12 and for
 * challenging yogas. remediesFor joins the two parts, catalogue rows first, and the derived part
 * is kept and handed out again for the same chart record. Titles and details stay translation keys
 * until resolveRemedyText looks them up and fills in the parameters.
 */
#include <gtest/gtest.h>

#include <map>

#include "chart_fixture.h"
#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/domain/yoga_types.h"
#include "utils/remedies.h"
#include "utils/yoga_remedies.h"

namespace tarvano::utils {
namespace {

using test::chartOf;
using test::nineGrahaRows;
using test::Row;

// Reduces remedies to their ids in list order, so one comparison checks both which remedies are
// present and how they are sorted.
std::vector<std::string> idsOf(const std::vector<Remedy>& remedies) {
  std::vector<std::string> ids;
  for (const Remedy& r : remedies) ids.push_back(r.id);
  return ids;
}

TEST(RemedyCatalogue, RowsInOrderAndByTrigger) {
  EXPECT_EQ(idsOf(remedyCatalogue()),
            (std::vector<std::string>{"manglik", "nakshatra_ashwini", "nakshatra_ashlesha", "nakshatra_magha",
                                      "nakshatra_jyeshtha", "nakshatra_mula", "nakshatra_revati", "sade_sathi"}));
  const Remedy& manglik = remedyCatalogue().front();
  ASSERT_EQ(manglik.actions.size(), 3u);
  EXPECT_EQ(manglik.actions[0], (RemedyAction{"remedy_manglik_mantra_title", "remedy_manglik_mantra_detail",
                                              RemedyCadence::daily, {}, 108, Graha::mars}));
  EXPECT_EQ(manglik.actions[1].cadence, RemedyCadence::everyTuesday);
  // An action that is not counted has no count at all, rather than 0 or 1.
  EXPECT_EQ(manglik.actions[2].count, std::nullopt);

  const std::vector<Remedy> ashlesha = remediesForTrigger(RemedyTrigger::ashleshaNakshatra);
  ASSERT_EQ(ashlesha.size(), 1u);
  ASSERT_EQ(ashlesha[0].actions.size(), 2u);
  EXPECT_EQ(ashlesha[0].actions[0].titleKey, "remedy_nakshatra_shanti_title");
  EXPECT_EQ(ashlesha[0].actions[1].detailKey, "remedy_nakshatra_sarpa_detail");

  const std::vector<Remedy> sade = remediesForTrigger(RemedyTrigger::sadeSathi);
  ASSERT_EQ(sade.size(), 1u);
  EXPECT_EQ(sade[0].titleKey, "sadeSathi");
  EXPECT_EQ(sade[0].whyKey, "remedy_sadesathi_why");
  EXPECT_EQ(sade[0].actions[1], (RemedyAction{"remedy_sadesathi_mantra_title", "remedy_sadesathi_mantra_detail",
                                              RemedyCadence::daily, {}, 108, Graha::saturn}));
  // These two triggers have no catalogue row, as their remedies are built from the chart itself,
  // so the lookup gives an empty list.
  EXPECT_TRUE(remediesForTrigger(RemedyTrigger::negativeYoga).empty());
  EXPECT_TRUE(remediesForTrigger(RemedyTrigger::dusthana).empty());
}

TEST(RemedyTriggers, MarsHouseAndMoonNakshatra) {
  // Both inputs are optional because a row may lack a house or a nakshatra; an absent value sets
  // no trigger and does not stop the other from being read.
  struct Case {
    std::optional<std::int64_t> marsHouse;
    std::optional<std::string> moonNakshatra;
    std::set<RemedyTrigger> expected;
  };
  // Nakshatra names are trimmed and matched in any case, as "  Revati " and "MULA" show. An empty
  // name counts as no match.
  const Case cases[] = {
      {2, "Rohini", {}},
      {8, std::nullopt, {RemedyTrigger::manglik}},
      {12, "  Revati ", {RemedyTrigger::manglik, RemedyTrigger::revatiNakshatra}},
      {std::nullopt, "MULA", {RemedyTrigger::mulaNakshatra}},
      {5, "", {}},
  };
  for (const Case& c : cases) {
    // Mars stays in sign 3 under lagna 1 in each case while its stored house changes, so the
    // expected sets hold only if the trigger reads the stored house and does not work it out from
    // the signs.
    const auto chart = chartOf({{"Ascendant", 1},
                                {"Moon", 2, c.moonNakshatra},
                                {"Mars", 3, std::nullopt, c.marsHouse},
                                // Only the first row of a name counts.
                                {"Mars", 3, std::nullopt, 1},
                                {"Moon", 2, "Ashwini"}});
    EXPECT_EQ(triggersFor(*chart), c.expected) << c.marsHouse.value_or(0);
  }
}

// Lagna Aries: house 6 is Virgo (Mercury), 8 Scorpio (Mars), 12 Pisces
// (Jupiter). The Sun sits in 6, Saturn in 8, Mars in 12.
yoga::YogaChartPtr ariesView() {
  // The view needs the full set of grahas: a chart without Ketu gives none, as a later test shows.
  const auto chart = chartOf(nineGrahaRows({.lagna = 1, .sun = 6, .moon = 2, .mars = 12, .mercury = 5,
                                            .jupiter = 9, .venus = 5, .saturn = 8, .rahu = 3, .ketu = 9}));
  return yoga::YogaChart::fromKundali(*chart);
}

TEST(DusthanaRemedies, HousesThenGrahasWithTheirLords) {
  const yoga::YogaChartPtr view = ariesView();
  ASSERT_TRUE(view);
  const std::vector<Remedy> remedies = dusthanaRemedies(*view);
  // The houses remedy comes first. The grahas follow in their own order, not by house: the Sun in
  // 6, Mars in 12, Saturn in 8.
  EXPECT_EQ(idsOf(remedies), (std::vector<std::string>{"dusthana_houses", "dusthana_sun", "dusthana_mars",
                                                       "dusthana_saturn"}));
  const Remedy& houses = remedies[0];
  EXPECT_EQ(houses.trigger, RemedyTrigger::dusthana);
  EXPECT_EQ(houses.titleKey, "remedy_dusthana_houses_title");
  EXPECT_EQ(houses.whyKey, "remedy_dusthana_houses_why");
  // The parameters are an ordered list, so the pairs must also match in sequence: sign, then lord,
  // for 6, 8 and 12.
  EXPECT_EQ(houses.params, (RemedyParams{{"sign6", "Virgo"},
                                         {"lord6", "mercury"},
                                         {"sign8", "Scorpio"},
                                         {"lord8", "mars"},
                                         {"sign12", "Pisces"},
                                         {"lord12", "jupiter"}}));
  ASSERT_EQ(houses.actions.size(), 3u);
  EXPECT_EQ(houses.actions[0].titleKey, "remedy_dusthana_navagraha_title");
  EXPECT_EQ(houses.actions[1].detailKey, "remedy_dusthana_mrityunjaya_detail");
  EXPECT_EQ(houses.actions[2].cadence, RemedyCadence::everySaturday);

  const Remedy& saturn = remedies[3];
  EXPECT_EQ(saturn.titleKey, "remedy_dusthana_planet_title");
  EXPECT_EQ(saturn.whyKey, "remedy_dusthana_planet_why");
  EXPECT_EQ(saturn.params,
            (RemedyParams{{"planet", "saturn"}, {"house", "8th"}, {"sign", "Scorpio"}, {"lord", "mars"}}));
  ASSERT_EQ(saturn.actions.size(), 3u);
  // The first two steps are the same ones the graha gets elsewhere. The third depends on the house
  // it occupies, whose number is part of the key.
  EXPECT_EQ(saturn.actions[0], grahaMantraAction(Graha::saturn));
  EXPECT_EQ(saturn.actions[1], grahaDaanAction(Graha::saturn));
  EXPECT_EQ(saturn.actions[2], (RemedyAction{"remedy_dusthana_8_shanti_title", "remedy_dusthana_8_shanti_detail",
                                             RemedyCadence::oneTime}));
  // Parameters are read by position here, so this also fixes the order planet, house, sign, lord.
  EXPECT_EQ(remedies[2].params[1], (std::pair<std::string, std::string>{"house", "12th"}));
  EXPECT_EQ(remedies[1].params[3], (std::pair<std::string, std::string>{"lord", "mercury"}));
}

TEST(DusthanaRemedies, EmptyDusthanasStillGiveTheHousesRemedy) {
  // Lagna Leo; every graha in houses 1 to 5.
  const auto chart = chartOf(nineGrahaRows({5, 5, 6, 7, 8, 9, 5, 6, 7, 8}));
  const yoga::YogaChartPtr view = yoga::YogaChart::fromKundali(*chart);
  ASSERT_TRUE(view);
  const std::vector<Remedy> remedies = dusthanaRemedies(*view);
  ASSERT_EQ(idsOf(remedies), std::vector<std::string>{"dusthana_houses"});
  // With no graha in the three houses the reason switches to its own text, while the signs and
  // lords are still filled in.
  EXPECT_EQ(remedies[0].whyKey, "remedy_dusthana_houses_why_empty");
  // Leo lagna: 6 Capricorn, 8 Pisces, 12 Cancer.
  EXPECT_EQ(*paramOf(remedies[0].params, "sign12"), "Cancer");
  EXPECT_EQ(*paramOf(remedies[0].params, "lord12"), "moon");
  EXPECT_EQ(*paramOf(remedies[0].params, "lord6"), "saturn");
}

TEST(RemediesFor, CatalogueRowsThenDerivedRemedies) {
  std::vector<Row> rows = nineGrahaRows({.lagna = 1, .sun = 6, .moon = 2, .mars = 12, .mercury = 5, .jupiter = 9,
                                         .venus = 5, .saturn = 8, .rahu = 3, .ketu = 9});
  // The catalogue part reads the stored house and nakshatra, so both are set by hand. House 12
  // agrees with Mars in sign 12 under lagna 1, which is what the derived part goes by.
  for (Row& r : rows) {
    if (r.name == "Mars") r.house = 12;
    if (r.name == "Moon") r.nakshatra = "Magha";
  }
  const auto chart = chartOf(rows);
  const std::vector<std::string> ids = idsOf(remediesFor(chart));
  // This must stop the test when it fails, since the range of six ids below would run past the end
  // of a shorter list.
  ASSERT_GE(ids.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(ids.begin(), ids.begin() + 6)),
            (std::vector<std::string>{"manglik", "nakshatra_magha", "dusthana_houses", "dusthana_sun",
                                      "dusthana_mars", "dusthana_saturn"}));
  // The number of yoga remedies is left open; what matters is that nothing else follows the
  // dusthana ones.
  for (std::size_t i = 6; i < ids.size(); ++i) EXPECT_EQ(ids[i].rfind("negative_yoga_", 0), 0u) << ids[i];

  // Without a Ketu row there is no whole-sign view: catalogue rows only.
  rows.pop_back();
  // The catalogue rows remain because they need no more than the Mars and Moon rows.
  EXPECT_EQ(idsOf(remediesFor(chartOf(rows))), (std::vector<std::string>{"manglik", "nakshatra_magha"}));
  EXPECT_TRUE(remediesFor(nullptr).empty());
}

TEST(RemediesFor, DerivedPartKeptForTheSameChartRecordOnly) {
  const auto chart = chartOf(nineGrahaRows({1, 6, 2, 12, 5, 9, 5, 8, 3, 9}));
  const auto first = _derivedRemediesFor(chart);
  // This compares pointers, so the second call must hand back the very same list and not an equal
  // copy.
  EXPECT_EQ(_derivedRemediesFor(chart), first);

  // A recomputed chart is a new record even with the same rows.
  models::KundaliModelFields same = *chart;
  const auto recomputed = models::KundaliModel::create(std::move(same));
  const auto second = _derivedRemediesFor(recomputed);
  // first is still held at this point, so a newly built list cannot land on its address and look
  // like the old one by chance.
  EXPECT_NE(second, first);
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(_derivedRemediesFor(recomputed), second);
}

TEST(RemediesFor, ANewChartAfterTheOldOneIsGoneIsNotTakenForIt) {
  // The second number is the Sun's sign. Under lagna 1, sign 6 is house 6 and sign 1 is house 1,
  // so dusthana_sun is due for the first set and not for the second.
  const auto sunIn6 = nineGrahaRows({1, 6, 2, 1, 1, 1, 1, 1, 3, 9});
  const auto sunIn1 = nineGrahaRows({1, 1, 2, 1, 1, 1, 1, 1, 3, 9});
  // Each chart is released before the next is made, so the allocator may
  // hand the next one the same address.
  for (int i = 0; i < 4; ++i) {
    // The two charts alternate so that a list wrongly kept from the previous round gives the
    // opposite answer and fails.
    const bool six = i % 2 == 0;
    auto chart = chartOf(six ? sunIn6 : sunIn1);
    const auto derived = _derivedRemediesFor(chart);
    const std::vector<std::string> ids = idsOf(*derived);
    const bool hasSun = std::find(ids.begin(), ids.end(), "dusthana_sun") != ids.end();
    EXPECT_EQ(hasSun, six) << i;
  }
}

TEST(ResolveRemedyText, PlaceholdersAndListedValues) {
  const std::map<std::string, std::string> texts = {
      {"why", "{planet} sits in the {house} house, in {sign}; {yogas}. {planet}!"},
      {"saturn", "Saturn"},
      {"yoga_kemadruma_name", "Kemadruma"},
      {"yoga_daridra_name", "Daridra"}};
  // A key without a text comes back unchanged, so a missing translation shows up as the key
  // itself.
  const TranslateFn translate = [&](const std::string& key) {
    const auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
  };
  const std::string text =
      resolveRemedyText("why",
                        {{"planet", "saturn"},
                         {"house", "8th"},
                         {"sign", "Scorpio"},
                         {"yogas", "yoga_kemadruma_name, yoga_daridra_name"},
                         {"unused", "x"}},
                        translate, translate);
  // A value may list several keys: "yogas" is split at its comma and each key is translated before
  // they are joined again. {planet} is filled both times it occurs, and a parameter the text does
  // not mention is ignored.
  EXPECT_EQ(text, "Saturn sits in the 8th house, in Scorpio; Kemadruma, Daridra. Saturn!");
  EXPECT_EQ(resolveRemedyText("no_such_key", {}, translate, translate), "no_such_key");
}

// A report with challenging matches as given: (definition id, occurrences'
// graha lists).
yoga::YogaReport challengingReport(
    const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>& matches) {
  // The group is filled first and then copied into the report, so additions to it after that point
  // would not reach the report.
  yoga::YogaGroupResult group{yoga::YogaGroup::challenging, {}};
  for (const auto& [id, occurrences] : matches) {
    auto definition = std::make_shared<yoga::YogaDefinition>();
    definition->id = id;
    definition->nature = yoga::YogaNature::challenging;
    definition->group = yoga::YogaGroup::challenging;
    yoga::YogaMatch match{definition, {}};
    // Each graha list becomes one occurrence with a placeholder reason, so an empty list gives an
    // occurrence that names no graha.
    for (const auto& grahas : occurrences) match.occurrences.push_back({yoga::YogaReason{"yoga_reason_x"}, grahas});
    group.matches.push_back(match);
  }
  yoga::YogaReport report;
  // The matches go into both the flat list and the challenging section, so the two agree whichever
  // one is read.
  report.matches = group.matches;
  report.sections.emplace_back(yoga::YogaSection::challenging, std::vector<yoga::YogaGroupResult>{group});
  return report;
}

TEST(NegativeYogaRemedies, OneRemedyPerGrahaInGrahaOrder) {
  const std::vector<Remedy> moon = negativeYogaRemediesOf(challengingReport({{"kemadruma", {{"Moon"}}}}));
  ASSERT_EQ(moon.size(), 1u);
  EXPECT_EQ(moon[0], (Remedy{"negative_yoga_moon", RemedyTrigger::negativeYoga, "remedy_negative_yoga_title",
                             "remedy_negative_yoga_why", {{"planet", "moon"}, {"yogas", "yoga_kemadruma_name"}},
                             grahaRemedyActions(Graha::moon)}));

  // Saturn found first still comes after the Sun; keys once each, in report
  // order; names that are no graha and empty occurrences add nothing.
  const std::vector<Remedy> two = negativeYogaRemediesOf(challengingReport(
      {{"daridra", {{"Saturn", "Ascendant"}, {"Saturn"}, {}}}, {"shakata", {{"Sun", "saturn", "Saturn"}}}}));
  ASSERT_EQ(idsOf(two), (std::vector<std::string>{"negative_yoga_sun", "negative_yoga_saturn"}));
  EXPECT_EQ(*paramOf(two[0].params, "yogas"), "yoga_shakata_name");
  // Saturn occurs twice under daridra and once under shakata, yet each yoga is listed once. The
  // lower-case "saturn" matches no graha.
  EXPECT_EQ(*paramOf(two[1].params, "yogas"), "yoga_daridra_name,yoga_shakata_name");

  // A report with no sections and a section with no groups are separate cases, and both give an
  // empty list.
  EXPECT_TRUE(negativeYogaRemediesOf(yoga::YogaReport{}).empty());
  yoga::YogaReport emptySection;
  emptySection.sections.emplace_back(yoga::YogaSection::challenging, std::vector<yoga::YogaGroupResult>{});
  EXPECT_TRUE(negativeYogaRemediesOf(emptySection).empty());
}

}  // namespace
}  // namespace tarvano::utils
