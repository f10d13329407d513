/*
 * Pins the fixed words and numbers that reports are built from: type ids, translation keys,
 * divisional charts, horizons, and the mapping from evidence to layers and confidence. The
 * functions take a value and return a value without shared state, so the tests are mostly tables
 * of input and expected output. A renamed id or enum value shows up here as a changed key. The
 * last two tests belong together, since layerOf supplies the layers that confidenceFrom counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "features/reports/report_vocabulary.h"

namespace tarvano::reports {
namespace {

// Ids are matched by exact text: the enum spelling loveMarriage, a capitalised word and the empty
// string all give nullopt rather than a default type.
TEST(ReportVocabulary, FromIdMatchesTextIdsExactly) {
  const std::vector<std::pair<std::string, std::optional<ReportType>>> cases = {
      {"love_marriage", ReportType::loveMarriage},
      {"next_12_months", ReportType::nextTwelveMonths},
      {"foreign_settlement", ReportType::foreignSettlement},
      {"general", ReportType::general},
      {"loveMarriage", std::nullopt},
      {"Career", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(reportTypeFromId(text), expected) << text;
  // The round trip covers each type in kReportTypes, so a type whose id cannot be parsed back
  // fails even if the table above omits it.
  for (auto type : kReportTypes) EXPECT_EQ(reportTypeFromId(id(type)), type) << id(type);
}

TEST(ReportVocabulary, KeysAreBuiltFromIdsAndValueNames) {
  EXPECT_EQ(titleKey(ReportType::foreignSettlement), "report_foreign_settlement_title");
  EXPECT_EQ(subtitleKey(ReportType::loveMarriage), "report_love_marriage_subtitle");
  EXPECT_EQ(cardBlurbKey(ReportType::nextTwelveMonths), "report_next_12_months_blurb");
  // The extra parentheses keep the commas inside the braces from being read as separators between
  // macro arguments.
  EXPECT_EQ((ReportAxis{"career_strength", ReportDomain::career}.labelKey()), "report_axis_career_strength");
  EXPECT_EQ((ReportAxis{"career_strength", ReportDomain::career}.toString()), "ReportAxis(career_strength)");
  // Strength and confidence keys use the camel-case value name, unlike report keys, which use the
  // snake-case id. Renaming such an enum value therefore changes its key.
  EXPECT_EQ(labelKey(PredictionStrength::veryStrong), "report_strength_veryStrong");
  EXPECT_EQ(labelKey(PredictionConfidence::low), "report_confidence_low");
  EXPECT_EQ(labelKey(ReportFactorRole::pratyantar), "report_period_pratyantar");
  EXPECT_EQ(nameKey(Varga::d24), "varga_d24_name");
  EXPECT_EQ(upperCode(Varga::d10), "D10");
  EXPECT_EQ(valueName(ReportDomain::foreign), "foreign");
}

TEST(ReportVocabulary, VargasAndHorizons) {
  // An empty list is a valid answer: general and wealth name no divisional chart.
  EXPECT_EQ(vargas(ReportType::general), std::vector<Varga>{});
  EXPECT_EQ(vargas(ReportType::health), std::vector<Varga>{Varga::d30});
  EXPECT_EQ(vargas(ReportType::foreignSettlement), std::vector<Varga>{Varga::d4});
  EXPECT_EQ(vargas(ReportType::nextTwelveMonths), std::vector<Varga>{Varga::d10});
  EXPECT_EQ(vargas(ReportType::wealth), std::vector<Varga>{});
  EXPECT_EQ(duration(TimelineHorizon::twelveMonths).inDays(), 365);
  // Three years is 3 * 365 = 1095 days, with no leap day added.
  EXPECT_EQ(duration(TimelineHorizon::threeYears).inDays(), 1095);
}

TEST(ReportVocabulary, ConfidenceNeedsTheNatalLayerThenCountsLayers) {
  using L = EvidenceLayer;
  // Without the natal layer, three layers still give low. With it, two distinct layers give
  // moderate, three strong, and four or more veryStrong. A repeated layer counts once, so natal
  // twice stays low.
  const std::vector<std::pair<std::vector<L>, PredictionConfidence>> cases = {
      {{}, PredictionConfidence::low},
      {{L::natal}, PredictionConfidence::low},
      {{L::dasha, L::transit, L::yoga}, PredictionConfidence::low},
      {{L::natal, L::dasha}, PredictionConfidence::moderate},
      {{L::natal, L::dasha, L::transit}, PredictionConfidence::strong},
      {{L::natal, L::divisional, L::yoga, L::dasha}, PredictionConfidence::veryStrong},
      {{L::natal, L::divisional, L::yoga, L::dasha, L::transit}, PredictionConfidence::veryStrong},
      {{L::natal, L::natal}, PredictionConfidence::low},
  };
  for (const auto& [layers, expected] : cases) {
    EXPECT_EQ(confidenceFrom(layers), expected) << layers.size() << " layers";
  }
}

TEST(ReportVocabulary, EvidenceKindsFallIntoTheirLayers) {
  // Different kinds can share a layer. A minor aspect and a planet's dignity both count as natal,
  // so together they do not raise confidence as two independent layers would.
  EXPECT_EQ(layerOf(EvidenceKind::minorAspect), EvidenceLayer::natal);
  EXPECT_EQ(layerOf(EvidenceKind::planetDignity), EvidenceLayer::natal);
  EXPECT_EQ(layerOf(EvidenceKind::divisionalConfirmation), EvidenceLayer::divisional);
  EXPECT_EQ(layerOf(EvidenceKind::antardasha), EvidenceLayer::dasha);
  EXPECT_EQ(layerOf(EvidenceKind::transit), EvidenceLayer::transit);
  EXPECT_EQ(layerOf(EvidenceKind::yoga), EvidenceLayer::yoga);
}

}  // namespace
}  // namespace tarvano::reports
