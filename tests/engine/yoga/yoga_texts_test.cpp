/*
 * Holds the yoga code and the English translations together. The first test walks the catalogue
 * and the label enums and asks for a text for each key. The second runs the rules over many charts
 * and compares the reasons they give with the reason texts in both directions: a reason needs a
 * fitting text, and a reason text needs a chart that produces it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "features/yoga/presentation/yoga_presentation.h"
#include "features/yoga/rules/yoga_catalog.h"
#include "english_texts.h"
#include "sandbox.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;

using tarvano::test::english;
using tarvano::test::englishTexts;
using tarvano::test::placeholdersOf;

TEST(YogaTexts, EveryKeyOfTheCatalogueAndTheSectionHasAnEnglishText) {
  for (const YogaDefinitionPtr& d : kYogaCatalog()) {
    for (const std::string& key :
         {d->nameKey(), d->explanationKey(), d->predictionKey(), d->potentialKey(), d->cautionKey()}) {
      EXPECT_FALSE(english(key).empty()) << key;
    }
  }
  // The bounds here and in the loops below are written out by hand, and the numbers are cast to
  // enum values. An enum that grows needs its bound raised, or the new value's text is not looked
  // at.
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(english(YogaSectionLabel::headingKey(YogaSection(s))).empty()) << s;
  for (int g = 0; g < 10; ++g) {
    EXPECT_FALSE(english(YogaGroupLabel::headingKey(YogaGroup(g))).empty()) << g;
    // The count text must have {count} as its only placeholder, since that is the one withCount
    // fills.
    EXPECT_EQ(placeholdersOf(english(YogaGroupLabel::countKey(YogaGroup(g)))), std::set<std::string>{"count"}) << g;
  }
  for (int c = 0; c < 17; ++c) EXPECT_FALSE(english(categoryLabelKey(YogaCategory(c))).empty()) << c;
  for (const char* key : {"yogas", "yoga_none", "yoga_intro", "yoga_disclaimer", "yoga_challenging_remedy_note",
                          "yoga_why_forms", "yoga_modified", "yoga_about", "yoga_prediction", "yoga_potential",
                          "yoga_watch_for"}) {
    EXPECT_FALSE(english(key).empty()) << key;
  }
}

// Over many charts, every reason a rule gives has an English text whose
// placeholders are exactly the reason's parameters.
TEST(YogaTexts, ReasonTextsUseTheReasonsParameters) {
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> sign(1, 12);
  std::uniform_real_distribution<double> degree(0.0, 29.99);
  std::map<std::string, std::set<std::string>> seen;
  const auto check = [&](const YogaReason& reason) {
    std::set<std::string> params;
    for (const auto& [name, value] : reason.params) params.insert(name);
    // emplace succeeds only for a new key, so a text is compared once, with the first reason that
    // uses it, and a bad one is not reported thousands of times.
    const auto [it, first] = seen.emplace(reason.key, params);
    if (!first) return;
    const std::string text = english(reason.key);
    EXPECT_FALSE(text.empty()) << reason.key;
    EXPECT_EQ(placeholdersOf(text), params) << reason.key;
  };
  // Random charts, after two that hold rare figures (matsya, kusuma).
  std::vector<yoga_test::Placements> charts = {
      {.lagna = 1, .sun = 5, .moon = 9, .mars = 8, .mercury = 1, .jupiter = 4, .venus = 8, .saturn = 4, .rahu = 5},
      {.lagna = 2, .sun = 3, .moon = 2, .mars = 1, .mercury = 3, .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 4}};
  for (int n = 0; n < 2000; ++n) {
    // The nine values fill the fields in order from lagna to rahu. Ketu keeps its 0 and is placed
    // opposite Rahu.
    yoga_test::Placements p{sign(random), sign(random), sign(random), sign(random), sign(random),
                            sign(random), sign(random), sign(random), sign(random)};
    // Only these three get random degrees; the others stand at 15.
    p.degrees = {{"Sun", degree(random)}, {"Moon", degree(random)}, {"Mercury", degree(random)}};
    charts.push_back(p);
  }
  for (const yoga_test::Placements& p : charts) {
    const auto chart = yoga_test::chartOf(p);
    for (const YogaDefinitionPtr& d : kYogaCatalog()) {
      for (const YogaOccurrence& o : d->detect(*chart)) {
        check(o.reason);
        // Cancellations have reason texts of their own, which would otherwise count as unseen
        // below.
        if (o.cancellation) check(o.cancellation->reason);
      }
    }
  }
  std::set<std::string> unseen;
  for (const auto& [key, value] : englishTexts().items()) {
    // rfind from position 0 tests for the prefix. A text that no chart above has used lands in the
    // set, so a new rule that rarely applies may need a chart of its own beside the two fixed
    // ones.
    if (key.rfind("yoga_reason_", 0) == 0 && !seen.count(key)) unseen.insert(key);
  }
  EXPECT_TRUE(unseen.empty()) << testing::PrintToString(unseen);
}

}  // namespace
