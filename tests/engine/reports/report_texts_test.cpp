#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "catalogue_fixture.h"
#include "computed_chart.h"
#include "features/reports/domains/career_fields.h"
#include "features/reports/domains/domain_report_engines.h"
#include "features/reports/report_engine.h"
#include "localization/asset_reader.h"
#include "localization/localized_text.h"
#include "localization/translations_manager.h"
#include "english_texts.h"
#include "sandbox.h"

namespace report_test {
namespace {

using tarvano::test::english;
using tarvano::test::placeholdersOf;

const std::vector<const ReportEngine*>& domainEngines() {
  static const std::vector<const ReportEngine*> engines = [] {
    std::vector<const ReportEngine*> list;
    for (auto type : kReportTypes) {
      const ReportEngine* engine = engineFor(type);
      if (engine && engine->isDomainReport()) list.push_back(engine);
    }
    return list;
  }();
  return engines;
}

TEST(ReportTexts, EveryVariantOfEveryCatalogueRowHasAnEnglishText) {
  for (const auto& [name, catalogue] : allCatalogues()) {
    for (const auto& rule : *catalogue) {
      for (int v = 1; v <= std::max(rule.variants, 1); ++v) {
        EXPECT_FALSE(english(rule.interpretationKey(v)).empty()) << name << ": " << rule.interpretationKey(v);
      }
    }
  }
}

TEST(ReportTexts, SectionsAxesFieldsAndDisclaimersHaveEnglishTexts) {
  std::set<std::string> keys = {"report_section_career_fields_intro", "report_section_career_suitable_fields_title"};
  EXPECT_EQ(domainEngines().size(), 10u);
  for (const ReportEngine* engine : domainEngines()) {
    for (const auto& plan : engine->sections()) {
      keys.insert("report_section_" + plan.id + "_title");
      for (const auto& a : plan.axes) keys.insert(a.labelKey());
    }
    for (const auto& a : engine->axes()) keys.insert(a.labelKey());
    if (const auto disclaimer = engine->disclaimerKey()) keys.insert(*disclaimer);
  }
  for (int f = 0; f < kCareerFieldCount; ++f) keys.insert(labelKey(static_cast<CareerField>(f)));
  for (auto s : {PredictionStrength::veryWeak, PredictionStrength::weak, PredictionStrength::moderate,
                 PredictionStrength::strong, PredictionStrength::veryStrong}) {
    for (const ReportEngine* engine : domainEngines()) {
      for (const char* mixed : {"", "_mixed"}) {
        keys.insert("report_overview_" + std::string(id(engine->type())) + "_" + std::string(valueName(s)) + mixed);
      }
    }
  }
  for (const auto& key : keys) {
    EXPECT_FALSE(english(key).empty()) << key;
    EXPECT_TRUE(placeholdersOf(english(key)).empty()) << key;
  }
}

yoga_test::Placements randomPlacements(std::mt19937& random) {
  std::uniform_int_distribution<int> sign(1, 12);
  std::uniform_real_distribution<double> degree(0.0, 29.99);
  yoga_test::Placements p{.lagna = sign(random), .sun = sign(random), .moon = sign(random), .mars = sign(random),
                          .mercury = sign(random), .jupiter = sign(random), .venus = sign(random),
                          .saturn = sign(random), .rahu = sign(random)};
  for (auto graha : yoga::kGrahaNames) p.degrees[std::string(graha)] = degree(random);
  return p;
}

// Every row of every catalogue, run on many random charts with every
// division and a running dasha: the text of each match leaves no
// placeholder unfilled, and no predicate throws.
TEST(ReportTexts, EveryMatchFillsEveryPlaceholderOfItsText) {
  std::mt19937 random(20260302);
  const char* lords[] = {"Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury", "Ketu", "Venus"};
  std::map<std::string, int> matched;
  for (int n = 0; n < 150; ++n) {
    auto context = chartContext(randomPlacements(random),
                                {.d4 = randomPlacements(random), .d9 = randomPlacements(random),
                                 .d10 = randomPlacements(random), .d24 = randomPlacements(random),
                                 .d30 = randomPlacements(random)});
    context->dashas = mahadashaOf(lords[n % 9], kNow.subtract(Duration::days(400)), 7);
    for (const auto& [name, catalogue] : allCatalogues()) {
      for (const auto& rule : *catalogue) {
        const auto match = matchOf(rule, *context);
        if (!match) continue;
        ++matched[rule.id];
        for (int v = 1; v <= std::max(rule.variants, 1); ++v) {
          const std::string text = english(rule.interpretationKey(v));
          if (text.empty()) continue;  // reported by the test above
          const auto left = placeholdersOf(localization::fillPlaceholders(text, match->args));
          EXPECT_TRUE(left.empty()) << rule.interpretationKey(v) << " leaves {" << *left.begin() << "}";
        }
      }
    }
  }
  // The sweep reaches most career rows (those needing rarer charts aside).
  EXPECT_GT(matched.size(), 30u);
}

// Resolves texts as the report page does, failing the test on a key left raw
// or a placeholder left unfilled.
class PageTexts {
 public:
  PageTexts() {
    translations_.loadAllTranslations(localization::FolderAssetReader(tarvano::test::sourceDir() + "/assets/"));
  }

  std::string operator()(const std::string& key, const ReportArgs& args = {}) const {
    const std::string text =
        localization::LocalizedTextResolve::resolve(localization::LocalizedText(key, args), translations_, "en");
    EXPECT_NE(text, key) << key;
    EXPECT_TRUE(placeholdersOf(text).empty()) << key << ": " << text;
    return text;
  }

  // Every text of the report, its disclaimer included; gives the number of
  // its rule paragraphs.
  int resolveAll(const GeneratedReport& report) const {
    int ruleParagraphs = 0;
    for (const auto& section : report.sections) {
      if (section.id != "overview") (*this)("report_section_" + section.id + "_title");
      for (const auto& p : section.paragraphs) {
        (*this)(p.key, p.args);
        if (p.rule) ++ruleParagraphs;
      }
      for (const auto& m : section.metrics) (*this)(m.label);
      for (const auto& r : section.rankings) (*this)(r.label);
    }
    for (const auto& m : report.summary) (*this)(m.label);
    for (const auto& window : report.timeline) {
      for (const auto* list : {&window.supporting, &window.challenging}) {
        for (const auto& p : *list) (*this)(p.key, p.args);
      }
      (*this)(window.interpretation.key, window.interpretation.args);
    }
    if (report.disclaimer) (*this)(*report.disclaimer);
    return ruleParagraphs;
  }

 private:
  localization::TranslationsManager translations_;
};

// The context a report of the type reads, of a chart computed from birth
// data: D9 and the divisions of the type.
AstrologyAnalysisContextPtr realContext(ReportType type) {
  const auto kundali = tarvano::test::computeChart(tarvano::test::delhiBirth());
  std::vector<Varga> wanted = {Varga::d9};
  for (auto v : vargas(type)) wanted.push_back(v);
  const FixedClock clock{kNow};
  return AstrologyAnalysisContext::build(kundali, nullptr, wanted, clock);
}

// A chart computed from birth data to the career report, every text of it
// resolved as the report page resolves it: no key is left raw.
TEST(ReportTexts, RealCareerReportResolvesEveryText) {
  const auto context = realContext(ReportType::career);
  ASSERT_TRUE(context);
  ASSERT_TRUE(context->chart(Varga::d10));
  const auto report = engineFor(ReportType::career)->generate(*context, "real-career", std::nullopt);

  const int ruleParagraphs = PageTexts().resolveAll(report);
  bool fields = false;
  for (const auto& section : report.sections) fields = fields || section.id == "career_suitable_fields";
  // Every career row names a section of the report: each hit shows.
  EXPECT_EQ(ruleParagraphs, static_cast<int>(context->cachedDomain(ReportDomain::career)->hits.size()));
  EXPECT_GT(ruleParagraphs, 3);
  EXPECT_TRUE(fields);
  EXPECT_EQ(report.summary.front().label, "report_axis_career_strength");
}

// The same chart to the other domain reports, each with the divisions its
// type asks for and its disclaimer when it has one.
TEST(ReportTexts, RealDomainReportsResolveEveryText) {
  const PageTexts texts;
  for (auto type : {ReportType::job, ReportType::property, ReportType::business, ReportType::trading,
                    ReportType::education, ReportType::wealth, ReportType::foreignSettlement,
                    ReportType::health}) {
    SCOPED_TRACE(std::string(id(type)));
    const auto context = realContext(type);
    ASSERT_TRUE(context);
    for (auto v : vargas(type)) EXPECT_TRUE(context->chart(v)) << id(v);
    const ReportEngine* engine = engineFor(type);
    const auto report = engine->generate(*context, "real-" + std::string(id(type)), std::nullopt);
    EXPECT_GT(texts.resolveAll(report), 2);
    EXPECT_FALSE(report.summary.empty());
    EXPECT_EQ(report.disclaimer, engine->disclaimerKey());
    // Every row names a section of its report: each hit shows.
    int hits = 0;
    for (auto domain : engine->domains()) hits += static_cast<int>(context->cachedDomain(domain)->hits.size());
    EXPECT_EQ(texts.resolveAll(report), hits);
  }
}

}  // namespace
}  // namespace report_test
