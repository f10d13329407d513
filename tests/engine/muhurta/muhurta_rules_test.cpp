#include <gtest/gtest.h>

#include <string>

#include "features/muhurta/muhurta_rules.h"
#include "features/muhurta/muhurta_scanner.h"
#include "muhurta_fixture.h"

namespace tarvano::muhurta {
namespace {

using E = MuhurtaEventType;
using test::snapshot;

bool rejects(E event, const std::string& nakshatra, int tithi, const std::string& karana = "Bava") {
  return MuhurtaScanner::_rejectsAtSunrise(*muhurtaRuleFor(event), snapshot(nakshatra, tithi, karana));
}

TEST(MuhurtaRuleBook, EveryEventHasARowInEnumOrder) {
  const auto& book = muhurtaRuleBook();
  ASSERT_EQ(book.size(), allMuhurtaEventTypes.size());
  auto it = book.begin();
  for (E e : allMuhurtaEventTypes) {
    EXPECT_EQ((it++)->first, e);
    const MuhurtaRule* rule = muhurtaRuleFor(e);
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->avoidNakshatras.empty());
    EXPECT_TRUE(rule->allowedTithis.empty());
  }
  EXPECT_EQ(label(E::grahaPravesh), "Graha Pravesh");
  EXPECT_EQ(label(E::officeOpening), "Office Opening");
  EXPECT_EQ(name(E::vehiclePurchase), "vehiclePurchase");
  EXPECT_EQ(muhurtaRuleFor(E::shopOpening)->preferredWeekdays, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(muhurtaRuleFor(E::vastuShanti)->allowedNakshatras.size(), 10u);
  EXPECT_EQ(muhurtaRuleFor(E::vehiclePurchase)->allowedNakshatras.size(), 13u);
}

TEST(MuhurtaRuleBook, PanchakaRejectsOnlyWhereTheFlagIsSet) {
  struct Case {
    E event;
    const char* nakshatra;
    bool rejected;
  };
  const Case cases[] = {
      // Allowed, but a Panchaka nakshatra under a set flag.
      {E::grahaPravesh, "Revati", true},      {E::grahaPravesh, "Uttara Bhadrapada", true},
      {E::vastuShanti, "Revati", true},       {E::vastuShanti, "Uttara Bhadrapada", true},
      {E::bhoomiPujan, "Revati", true},       {E::bhoomiPujan, "Uttara Bhadrapada", true},
      {E::marriage, "Revati", true},          {E::marriage, "Uttara Bhadrapada", true},
      {E::namingCeremony, "Revati", true},
      // The flag is off.
      {E::engagement, "Revati", false},       {E::engagement, "Uttara Bhadrapada", false},
      {E::vehiclePurchase, "Dhanishta", false}, {E::shopOpening, "Revati", false},
      // Allowed and not Panchaka.
      {E::grahaPravesh, "Rohini", false},     {E::marriage, "Magha", false},
      // Not allowed at all.
      {E::grahaPravesh, "Ashwini", true},     {E::mundan, "Rohini", true},
      {E::engagement, "---", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.event)) + " " + c.nakshatra);
    EXPECT_EQ(rejects(c.event, c.nakshatra, 2), c.rejected);
  }
}

TEST(MuhurtaRuleBook, RiktaTithisAndBhadra) {
  // Tithi 19 (dark-half Chaturthi) is in the full rikta set only.
  EXPECT_TRUE(rejects(E::grahaPravesh, "Rohini", 19));
  EXPECT_FALSE(rejects(E::mundan, "Pushya", 19));
  EXPECT_FALSE(rejects(E::vehiclePurchase, "Rohini", 19));
  EXPECT_FALSE(rejects(E::namingCeremony, "Rohini", 19));
  EXPECT_FALSE(rejects(E::annaprashan, "Rohini", 19));
  for (int t : {4, 9, 14, 30}) {
    EXPECT_TRUE(rejects(E::mundan, "Pushya", t)) << t;
    EXPECT_TRUE(rejects(E::marriage, "Rohini", t)) << t;
  }
  for (int t : {24, 29}) {
    EXPECT_TRUE(rejects(E::officeOpening, "Rohini", t)) << t;
    EXPECT_FALSE(rejects(E::mundan, "Pushya", t)) << t;
  }
  // Bhadra rejects every event; only the exact karana name counts.
  for (E e : allMuhurtaEventTypes) EXPECT_TRUE(rejects(e, "Hasta", 2, "Vishti")) << name(e);
  EXPECT_FALSE(rejects(E::marriage, "Hasta", 2, "vishti"));
}

TEST(MuhurtaRuleBook, AvoidedWeekdays) {
  EXPECT_TRUE(muhurtaRuleFor(E::grahaPravesh)->avoidsWeekday(2));
  EXPECT_TRUE(muhurtaRuleFor(E::grahaPravesh)->avoidsWeekday(7));
  EXPECT_FALSE(muhurtaRuleFor(E::grahaPravesh)->avoidsWeekday(6));
  EXPECT_TRUE(muhurtaRuleFor(E::mundan)->avoidsWeekday(6));
  EXPECT_TRUE(muhurtaRuleFor(E::shopOpening)->avoidsWeekday(2));
  for (int w = 1; w <= 7; ++w) {
    EXPECT_FALSE(muhurtaRuleFor(E::marriage)->avoidsWeekday(w));
    EXPECT_FALSE(muhurtaRuleFor(E::namingCeremony)->avoidsWeekday(w));
  }
}

}  // namespace
}  // namespace tarvano::muhurta
