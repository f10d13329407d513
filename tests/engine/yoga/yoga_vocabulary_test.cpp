/*
 * Pins down the small strings from which rules and labels are put together: ordinals, lists, sign
 * names and enum names. Other code depends on their exact form, as translation keys contain the
 * enum names and reason parameters carry the ordinals and lists.
 */
#include <gtest/gtest.h>

#include "features/yoga/domain/yoga_types.h"
#include "features/yoga/rules/yoga_rule_support.h"

namespace {

using namespace tarvano::yoga;

TEST(YogaVocabulary, OrdinalsListsAndSignNames) {
  const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {10, "10th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
                                                  {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {0, "0th"}};
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
  // digit.
  for (const auto& [n, text] : ordinals) EXPECT_EQ(_ordinal(n), text);
  EXPECT_EQ(_list({}), "");
  EXPECT_EQ(_list({"Mars"}), "Mars");
  // The comma-separated form is what resolveYogaReason splits again to translate item by item.
  EXPECT_EQ(_list({"Mars", "Venus", "Saturn"}), "Mars, Venus, Saturn");
  EXPECT_EQ(signName(1), "Aries");
  EXPECT_EQ(signName(9), "Sagittarius");
  EXPECT_EQ(signName(12), "Pisces");
  // A number past the twelve signs gives a placeholder, not an error.
  EXPECT_EQ(signName(13), "---");
}

TEST(YogaVocabulary, EnumValueNamesAndTextualForms) {
  EXPECT_EQ(valueName(YogaGroup::panchaMahapurusha), "panchaMahapurusha");
  EXPECT_EQ(valueName(YogaGroup::challenging), "challenging");
  EXPECT_EQ(valueName(YogaCategory::career), "career");
  EXPECT_EQ(valueName(YogaCategory::generalProsperity), "generalProsperity");
  EXPECT_EQ(valueName(YogaSection::otherAuspicious), "otherAuspicious");
  EXPECT_EQ(toString(YogaGroup::raja), "YogaGroup.raja");
  EXPECT_EQ(toString(YogaNature::challenging), "YogaNature.challenging");
  EXPECT_EQ(toString(YogaSection::mostAuspicious), "YogaSection.mostAuspicious");
  EXPECT_EQ(toString(YogaCategory::spirituality), "YogaCategory.spirituality");

  const YogaReason reason{"yoga_reason_vish", {{"house", "4th"}}};
  // param returns a pointer that is null for an unknown name, so it is checked before it is read.
  ASSERT_NE(reason.param("house"), nullptr);
  EXPECT_EQ(*reason.param("house"), "4th");
  EXPECT_EQ(reason.param("planet"), nullptr);
}

}  // namespace
