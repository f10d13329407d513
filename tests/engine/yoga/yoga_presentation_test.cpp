/*
 * Checks how detected yogas become the strings shown on screen, from a single reason through a
 * card and its labels to the content of a whole report. Two translators take part: one for text
 * keys, which each test fills as it needs, and kValues for the values put into placeholders. Both
 * come from lookupIn, which hands back a key it lacks. An expected raw key therefore shows which
 * key was asked for, while an expected empty string shows that the field was left blank rather
 * than left untranslated. The last two tests build charts with the yoga fixture and run the engine
 * on them.
 */
#include <gtest/gtest.h>

#include <map>

#include "catalog_helpers.h"
#include "features/yoga/presentation/yoga_presentation.h"
#include "features/yoga/services/yoga_engine.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::occ;

using Texts = std::vector<std::string>;

// A language in which a few keys and graha names have texts; any other key
// comes back as it is.
tarvano::utils::TranslateFn lookupIn(std::map<std::string, std::string> texts) {
  // The map is moved into the closure, so the returned function owns its texts and can outlive
  // this call.
  return [texts = std::move(texts)](const std::string& key) {
    const auto found = texts.find(key);
    return found == texts.end() ? key : found->second;
  };
}

// Values missing here, such as Aries, 1st or Ketu, pass through in English, which is why the
// expected strings below mix two scripts.
const auto kValues = lookupIn({{"Mars", "मंगल"}, {"Saturn", "शनि"}, {"Moon", "चंद्र"}, {"4th", "चौथा"}});

TEST(YogaReasonText, PlaceholdersTakeTranslatedValues) {
  const auto translate = lookupIn({{"yoga_reason_durudhara", "Planets on both sides: {second} and {twelfth}."},
                                   {"yoga_reason_vish", "Moon with Saturn in the {house} house ({house})."},
                                   {"yoga_reason_sunapha", "{planets} {unknown}"}});
  // Parameters are matched by name, so their order in the reason need not follow the order in the
  // text.
  EXPECT_EQ(resolveYogaReason({"yoga_reason_durudhara", {{"second", "Mars"}, {"twelfth", "Saturn"}}}, translate,
                              kValues),
            "Planets on both sides: मंगल and शनि.");
  // A placeholder that occurs twice is filled both times.
  EXPECT_EQ(resolveYogaReason({"yoga_reason_vish", {{"house", "4th"}}}, translate, kValues),
            "Moon with Saturn in the चौथा house (चौथा).");
  // A list is translated item by item, trimmed, and joined again.
  EXPECT_EQ(resolveYogaReason({"yoga_reason_sunapha", {{"planets", "Mars, Saturn,Moon"}}}, translate, kValues),
            "मंगल, शनि, चंद्र {unknown}");
  // No text for the key: the key itself; no parameters: the text unchanged.
  EXPECT_EQ(resolveYogaReason({"yoga_reason_matsya", {}}, translate, kValues), "yoga_reason_matsya");
  // A translated value is not searched for the placeholders of later
  // parameters.
  const auto echo = lookupIn({{"k", "{a}-{b}"}});
  // Replacing one parameter after the other would turn {a}-{b} into {b}-{b} and then x-x. The
  // expected {b}-x holds only if inserted values are not scanned again.
  EXPECT_EQ(resolveYogaReason({"k", {{"a", "{b}"}, {"b", "x"}}}, echo, [](const std::string& v) { return v; }),
            "{b}-x");
}

TEST(YogaCardText, TextsOfOneMatch) {
  // The real catalogue entry supplies the keys, the categories and the Hindi name; the occurrence
  // supplies only the reason.
  const YogaDefinition& ruchaka = yoga_test::definition("ruchaka");
  const auto translate = lookupIn({{"yoga_ruchaka_name", "Ruchaka Yoga"},
                                   {"yoga_reason_mahapurusha_own", "{planet} in {sign} in the {house}"},
                                   {"yoga_category_career", "Career"},
                                   {"yoga_category_authority", "Authority"},
                                   {"yoga_ruchaka_explanation", "About"},
                                   {"yoga_ruchaka_caution", "Watch"}});
  const YogaCardText card = buildYogaCardText(
      {occ("yoga_reason_mahapurusha_own", {{"planet", "Mars"}, {"sign", "Aries"}, {"house", "1st"}}, {"Mars"})},
      translate, kValues, ruchaka);
  EXPECT_EQ(card.name, "Ruchaka Yoga");
  // Neither translator holds this text, so it has to come from the definition.
  EXPECT_EQ(card.hindiName, "रुचक योग");
  // The definition lists authority, career, resilience; cards show the
  // category order.
  EXPECT_EQ(card.categories, (Texts{"Career", "Authority", "yoga_category_resilience"}));
  // Only Mars has an entry in kValues; the sign and the house stay as the rule gave them.
  EXPECT_EQ(card.reasons, Texts{"मंगल in Aries in the 1st"});
  EXPECT_EQ(card.explanation, "About");
  // This text and the next have no entry in translate, so their keys come back and show how they
  // are built from the yoga's id.
  EXPECT_EQ(card.prediction, "yoga_ruchaka_prediction");
  EXPECT_EQ(card.potential, "yoga_ruchaka_potential");
  EXPECT_EQ(card.caution, "Watch");
  // The occurrence carries no cancellation, so there is nothing to list as a modifier.
  EXPECT_TRUE(card.modifiers.empty());

  // A Hindi screen language names the yoga as the definition does: no
  // second line.
  const YogaCardText hindi =
      buildYogaCardText({}, lookupIn({{"yoga_ruchaka_name", "रुचक योग"}}), kValues, ruchaka);
  EXPECT_EQ(hindi.name, "रुचक योग");
  // The second line is blank when it would repeat the translated name. The comparison is with the
  // text itself, as no language code is passed in.
  EXPECT_EQ(hindi.hindiName, "");
  // Without occurrences the card still gets its name from the definition, just no reasons.
  EXPECT_TRUE(hindi.reasons.empty());
}

TEST(YogaCardText, OnlyPartialCancellationsBecomeModifiers) {
  const auto translate = lookupIn({{"yoga_reason_arishta_lagnesha_softened", "{planet} is dignified"}});
  // The trailing flag tells whether the cancellation is full. False means that the yoga is only
  // softened, and its reason is then shown as a modifier.
  const YogaCancellation partial{{"yoga_reason_arishta_lagnesha_softened", {{"planet", "Mars"}}}, false};
  const YogaCancellation full{{"yoga_reason_shakata_bhanga", {{"house", "4th"}}}, true};
  const YogaCardText card = buildYogaCardText(
      {occ("a", {}, {}, partial), occ("b", {}, {}), occ("c", {}, {}, full), occ("d", {}, {}, partial)}, translate,
      kValues, yoga_test::definition("arishta_lagnesha"));
  // Each occurrence keeps its own reason, in order, whether it is cancelled or not.
  EXPECT_EQ(card.reasons, (Texts{"a", "b", "c", "d"}));
  // Occurrences a and d each add a line, so equal modifiers are not merged. The full cancellation
  // of c adds none.
  EXPECT_EQ(card.modifiers, (Texts{"मंगल is dignified", "मंगल is dignified"}));
}

TEST(YogaLabels, KeysFromTheVocabulary) {
  // The keys end in the enum value's name, so renaming a value also changes the key that the
  // translation files must hold.
  EXPECT_EQ(YogaSectionLabel::headingKey(YogaSection::mostAuspicious), "yoga_section_mostAuspicious");
  EXPECT_EQ(YogaSectionLabel::headingKey(YogaSection::challenging), "yoga_section_challenging");
  EXPECT_EQ(YogaGroupLabel::headingKey(YogaGroup::vipareetaRaja), "yoga_group_vipareetaRaja");
  EXPECT_EQ(YogaGroupLabel::countKey(YogaGroup::dhana), "yoga_group_dhana_count");
  EXPECT_EQ(categoryLabelKey(YogaCategory::generalProsperity), "yoga_category_generalProsperity");
  // The count replaces each {count} in the text, and a text without the placeholder is returned
  // unchanged.
  EXPECT_EQ(withCount("{count} yogas, {count} in all", 3), "3 yogas, 3 in all");
  EXPECT_EQ(withCount("no count", 3), "no count");
  EXPECT_EQ(withCount("{count}", 12), "12");
}

TEST(YogaSectionsContent, EmptyReportShowsTheNoneText) {
  const auto translate = lookupIn({{"yogas", "Yogas"}, {"yoga_none", "None found"}, {"yoga_intro", "Found"}});
  // A default-built report stands for a chart in which nothing was found.
  const YogaSectionsContent content = buildYogaSectionsContent(YogaReport{}, translate, kValues);
  EXPECT_EQ(content.title, "Yogas");
  // The intro also has a text here, so this shows that the none text takes its place as the
  // subtitle.
  EXPECT_EQ(content.subtitle, "None found");
  EXPECT_TRUE(content.sections.empty());
  // translate has no disclaimer text and would return the key if asked, so the empty string means
  // that an empty report carries no disclaimer.
  EXPECT_EQ(content.disclaimer, "");
}

TEST(YogaSectionsContent, SectionsGroupsAndCardsInReportOrder) {
  // Lagna Aries: exchanges of the Sun and Venus (2nd, 5th) and of Mars and
  // Mercury (6th, 8th), a lonely Moon with Ketu, Jupiter 10th from the Moon.
  const YogaReport report = detectYogasFor(*chartOf({.lagna = 1, .sun = 2, .moon = 3, .mars = 6, .mercury = 8,
                                                     .jupiter = 12, .venus = 5, .saturn = 11, .rahu = 9}));
  // Some labels are left out on purpose of the checks below: a raw key in the result marks a text
  // that was looked up but not found.
  const auto translate = lookupIn({{"yoga_intro", "Found"},
                                   {"yoga_disclaimer", "Read with care"},
                                   {"yoga_section_challenging", "Challenging"},
                                   {"yoga_challenging_remedy_note", "See remedies"},
                                   {"yoga_group_vipareetaRaja", "Reversal"},
                                   {"yoga_group_vipareetaRaja_count", "{count} yogas"},
                                   {"yoga_harsha_name", "Harsha"},
                                   {"yoga_reason_grahana", "{luminary} with {node} in the {house}"},
                                   {"yoga_why_forms", "Why it forms"}});
  const YogaSectionsContent content = buildYogaSectionsContent(report, translate, kValues);
  EXPECT_EQ(content.subtitle, "Found");
  EXPECT_EQ(content.disclaimer, "Read with care");
  EXPECT_EQ(content.labels.whyForms, "Why it forms");
  EXPECT_EQ(content.labels.watchFor, "yoga_watch_for");

  // Fatal on a mismatch, because the lines below index into the sections.
  ASSERT_EQ(content.sections.size(), 3u);
  EXPECT_EQ(content.sections[0].section, YogaSection::mostAuspicious);
  EXPECT_EQ(content.sections[0].heading, "yoga_section_mostAuspicious");
  // Sections other than the challenging one have no remedy note; here the field is blank, not a
  // raw key.
  EXPECT_EQ(content.sections[0].note, "");
  EXPECT_EQ(content.sections[1].section, YogaSection::otherAuspicious);
  EXPECT_EQ(content.sections[2].heading, "Challenging");
  EXPECT_EQ(content.sections[2].note, "See remedies");

  // Most auspicious: raja (two matches), then the three reversal yogas.
  const YogaGroupContent& reversal = content.sections[0].groups[1];
  EXPECT_EQ(reversal.group, YogaGroup::vipareetaRaja);
  EXPECT_EQ(reversal.heading, "Reversal");
  // The number is that of the cards in the group, put into the group's own count text.
  EXPECT_EQ(reversal.countLine, "3 yogas");
  ASSERT_EQ(reversal.cards.size(), 3u);
  EXPECT_EQ(reversal.cards[0].name, "Harsha");
  EXPECT_EQ(reversal.cards[1].name, "yoga_sarala_name");

  // A group of one match has neither heading nor count.
  const YogaGroupContent& moon = content.sections[1].groups[1];
  EXPECT_EQ(moon.group, YogaGroup::moon);
  // The blank strings show that the heading is dropped for a single card; a missing translation
  // would give yoga_group_moon instead.
  EXPECT_EQ(moon.heading, "");
  EXPECT_EQ(moon.countLine, "");
  ASSERT_EQ(moon.cards.size(), 1u);
  EXPECT_EQ(moon.cards[0].name, "yoga_gajakesari_name");

  // Challenging: kemadruma (moon), dainya (parivartana), then the two of the
  // challenging group, with their reasons resolved.
  const auto& challenging = content.sections[2].groups;
  ASSERT_EQ(challenging.size(), 3u);
  EXPECT_EQ(challenging[0].cards[0].name, "yoga_kemadruma_name");
  EXPECT_EQ(challenging[1].cards[0].name, "yoga_dainya_parivartana_name");
  ASSERT_EQ(challenging[2].cards.size(), 2u);
  // Ketu is not set in the placements. From Rahu in 9 it falls in (9 + 5) % 12 + 1 = 3, the Moon's
  // sign, which is the 3rd house from lagna 1. Only the Moon has a translated value.
  EXPECT_EQ(challenging[2].cards[0].reasons, Texts{"चंद्र with Ketu in the 3rd"});
  EXPECT_EQ(challenging[2].heading, "yoga_group_challenging");
  // With no text for the count key the key itself is used, and as it holds no {count}, the number
  // 2 does not appear.
  EXPECT_EQ(challenging[2].countLine, "yoga_group_challenging_count");
}

TEST(YogaSectionsContent, ChartWithoutAViewGetsTheEmptyReport) {
  // These are the placements of the test before, which do yield yogas, so the empty result can
  // only come from the row changed below.
  tarvano::models::PlanetsList rows = yoga_test::planetRows(
      {.lagna = 1, .sun = 2, .moon = 3, .mars = 6, .mercury = 8, .jupiter = 12, .venus = 5, .saturn = 11, .rahu = 9});
  // A row with sign 0 has to be made by hand, because planetRows throws for a sign outside 1 to
  // 12.
  tarvano::models::PlanetsFields ketu;
  ketu.name = "Ketu";
  ketu.zodiacNumber = 0;
  // Ketu is the last row that planetRows adds.
  rows.back() = tarvano::models::Planets::create(ketu);
  // Goes through the chart record rather than chartOf, which would throw for rows that give no
  // view. detectYogas answers them with an empty report.
  const YogaSectionsContent content =
      buildYogaSectionsContent(detectYogas(*yoga_test::kundaliOf(rows)), lookupIn({}), kValues);
  EXPECT_EQ(content.subtitle, "yoga_none");
  EXPECT_EQ(content.disclaimer, "");
  EXPECT_TRUE(content.sections.empty());
}

}  // namespace
