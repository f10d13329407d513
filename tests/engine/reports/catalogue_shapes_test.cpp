/*
 * Holds seven rule catalogues to a table of expected shapes, so adding, dropping, moving or
 * regating a row fails until the table is changed with it. For each catalogue the section ids come
 * from the engine of its report kind, and one pass over the rows checks each row and collects
 * three id lists. Those lists are then compared whole with the table. No chart is built and no
 * predicate runs, so this says nothing about when a rule matches.
 */
#include <gtest/gtest.h>

#include <set>

#include "catalogue_fixture.h"
#include "features/reports/report_engine.h"

namespace report_test {
namespace {

// The shape of each catalogue: its size, one domain, unique ids, every row in
// a section of its report, and which rows are gated, read another division
// or have two texts.
TEST(CatalogueShapes, SizesDomainsSectionsGatesDivisionsAndVariants) {
  struct Case {
    const std::vector<AstrologyRule>& rules;
    ReportDomain domain;
    ReportType type;
    size_t size;
    // The three id lists are written in catalogue order, because they are compared as vectors. An
    // empty list, as wealth has for divisional, states that no row qualifies.
    Ids gated;
    Ids divisional;
    Ids twoTexts;
  };
  const Case cases[] = {
      {kPropertyRules(),
       ReportDomain::property,
       ReportType::property,
       28,
       {"property_dasha_activation", "property_transit_activation"},
       {"property_d4_lagna_lord_strong", "property_d4_fourth_lord_strong", "property_d4_fourth_lord_weak"},
       {"property_4th_lord_dignified"}},
      {kBusinessRules(),
       ReportDomain::business,
       ReportType::business,
       25,
       {"business_dasha_activation", "business_transit_activation"},
       {"business_d10_seventh_strong", "business_d10_lagna_independent"},
       {"business_3rd_lord_strong", "business_7th_house_strong"}},
      {kJobRules(),
       ReportDomain::job,
       ReportType::job,
       25,
       {"job_dasha_activation", "job_transit_activation"},
       {"job_d10_sixth_lord_strong", "job_d10_eleventh_lord_strong", "job_d10_tenth_afflicted"},
       {"job_6th_lord_strong"}},
      {kEducationRules(),
       ReportDomain::education,
       ReportType::education,
       26,
       {"education_dasha_activation", "education_transit_activation"},
       {"education_d24_lagna_strong", "education_d24_fourth_strong", "education_d24_weak"},
       {"education_5th_lord_strong", "education_9th_lord_strong", "education_mercury_intellect"}},
      {kWealthRules(),
       ReportDomain::wealth,
       ReportType::wealth,
       30,
       {"wealth_dasha_activation", "wealth_transit_activation"},
       {},
       {"wealth_2nd_lord_dignified", "wealth_11th_lord_dignified", "wealth_dhana_2_11"}},
      {kForeignRules(),
       ReportDomain::foreign,
       ReportType::foreignSettlement,
       26,
       {"foreign_dasha_activation", "foreign_transit_activation"},
       {"foreign_d4_property_abroad", "foreign_d4_roots_weak", "foreign_d9_supports"},
       {"foreign_12th_lord_strong", "foreign_rahu_placement"}},
      {kHealthRules(),
       ReportDomain::health,
       ReportType::health,
       21,
       {"health_dasha_care_period"},
       {"health_d30_lagna_lord_strong", "health_d30_lagna_lord_weak"},
       {"health_lagna_lord_dignified"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(id(c.type)));
    // A wrong size ends the whole test here, so the catalogues after this one in the table go
    // unchecked until it is mended.
    ASSERT_EQ(c.rules.size(), c.size);
    std::set<std::string> sections;
    for (const auto& plan : engineFor(c.type)->sections()) sections.insert(plan.id);
    std::set<std::string> ids;
    Ids gated, divisional, twoTexts;
    for (const auto& rule : c.rules) {
      // insert() reports false in second for an id already in the set, which names the later of
      // two equal rows.
      EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
      EXPECT_EQ(rule.domain, c.domain) << rule.id;
      EXPECT_TRUE(sections.count(rule.category)) << rule.id << " names " << rule.category;
      if (!rule.gates.empty()) gated.push_back(rule.id);
      if (rule.varga != Varga::d1) divisional.push_back(rule.id);
      // Exactly two: a row with three variants would not be listed.
      if (rule.variants == 2) twoTexts.push_back(rule.id);
    }
    EXPECT_EQ(gated, c.gated);
    EXPECT_EQ(divisional, c.divisional);
    EXPECT_EQ(twoTexts, c.twoTexts);
  }
}

}  // namespace
}  // namespace report_test
