#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

// Every catalogue's timing rows: a dasha row names the running lords (the
// health row only the mahadasha lord) and
// finds nothing outside the dasha timeline; a transit row leaves the decision
// to its gates. Both wait for the natal promise.
TEST(TimingRows, DashaRowsNameTheRunningLordsAndTransitRowsLeaveItToTheirGates) {
  const auto context = chartContext({.lagna = 1, .sun = 1, .moon = 4, .mars = 1, .mercury = 1, .jupiter = 12,
                                     .venus = 2, .saturn = 11, .rahu = 3});
  const auto running = mahadashaOf("Venus", kNow.subtract(Duration::days(400)), 20);
  const auto later = mahadashaOf("Venus", kNow.add(Duration::days(30)), 20);
  for (const auto& [name, catalogue] : allCatalogues()) {
    for (const auto& rule : *catalogue) {
      if (rule.gates.empty()) continue;
      SCOPED_TRACE(name + ": " + rule.id);
      EXPECT_TRUE(rule.gates.count(Activation::natalPromise));
      if (rule.evidence == EvidenceKind::mahadasha) {
        EXPECT_TRUE(rule.gates.count(Activation::dashaActivation));
        context->dashas = running;
        const auto match = matchOf(rule, *context);
        ASSERT_TRUE(match);
        EXPECT_EQ(argIn(*match, "maha"), "Venus");
        // The health care period names the mahadasha alone.
        const bool mahaOnly = rule.id == "health_dasha_care_period";
        EXPECT_EQ(argIn(*match, "antar"), mahaOnly ? "" : context->currentAntardasha()->lord);
        context->dashas = later;
        EXPECT_FALSE(matchOf(rule, *context));
      } else if (rule.evidence == EvidenceKind::transit) {
        EXPECT_TRUE(rule.gates.count(Activation::transitActivation));
        EXPECT_TRUE(matchOf(rule, *context));
      }
    }
  }
}

}  // namespace
}  // namespace report_test
