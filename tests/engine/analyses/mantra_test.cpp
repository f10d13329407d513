/*
 * Checks the mantra data of the grahas, the lookups that lead to a graha or a script, and the
 * remedy steps built for a graha. An entry holds translation keys made from the graha's name, plus
 * its beej and stotra texts in arrays indexed by the numeric value of MantraScript. Readers go
 * through beejIn and stotraIn, which fall back to another script when a text is blank.
 */
#include <gtest/gtest.h>

#include "utils/mantra.h"
#include "utils/remedy.h"

namespace tarvano::utils {
namespace {

TEST(MantraTable, EveryGrahaHasItsEntryInEveryScript) {
  for (Graha g : kAllGrahas) {
    const MantraEntry& e = mantraForGraha(g);
    const std::string key(valueName(g));
    // The entry must name the graha it was asked for, which catches table rows that are out of
    // order.
    EXPECT_EQ(e.graha, g);
    EXPECT_EQ(e.key, key);
    EXPECT_EQ(e.sanskritKey, "graha_sanskrit_" + key);
    EXPECT_EQ(e.meaningKey, "mantra_meaning_" + key);
    EXPECT_EQ(e.benefitKey, "mantra_benefit_" + key);
    EXPECT_EQ(e.count, 108);
    // A beej is required in every script, whereas a stotra is checked in two, since the rest can
    // fall back to those.
    for (std::string_view beej : e.beej) EXPECT_FALSE(beej.empty()) << key;
    // Two verse lines in each of the two stotra scripts.
    EXPECT_NE(e.stotra[static_cast<int>(MantraScript::latin)].find(" |\n"), std::string_view::npos) << key;
    // The Devanagari verse is divided by the danda, a different character from the ASCII bar of
    // the Latin text.
    EXPECT_NE(e.stotra[static_cast<int>(MantraScript::devanagari)].find(" ।\n"), std::string_view::npos) << key;
  }
  const MantraEntry& sun = mantraForGraha(Graha::sun);
  EXPECT_EQ(sun.day, "sunday");
  EXPECT_EQ(sun.timeKey, "mantra_time_sunrise");
  EXPECT_EQ(sun.beejIn(MantraScript::latin), "Om Hraam Hreem Hraum Sah Suryaya Namah");
  EXPECT_EQ(mantraForGraha(Graha::ketu).beejIn(MantraScript::kannada), "ಓಂ ಸ್ರಾಂ ಸ್ರೀಂ ಸ್ರೌಂ ಸಃ ಕೇತವೇ ನಮಃ");
  EXPECT_EQ(mantraForGraha(Graha::saturn).stotraIn(MantraScript::latin),
            "Nilanjana-samabhasam ravi-putram yamagrajam |\nChhaya-martanda-sambhutam tam namami shanaishcharam ||");
}

TEST(MantraTable, StotraFallsBackToDevanagariThenLatin) {
  // This is a copy, so blanking its texts leaves the shared table as it was for other tests.
  MantraEntry e = mantraForGraha(Graha::moon);
  EXPECT_EQ(e.stotraIn(MantraScript::tamil), e.stotra[static_cast<int>(MantraScript::devanagari)]);
  e.stotra[static_cast<int>(MantraScript::devanagari)] = {};
  EXPECT_EQ(e.stotraIn(MantraScript::tamil), e.stotra[static_cast<int>(MantraScript::latin)]);
  // With no stotra left in either fallback script the result is an empty string, not a failure.
  e.stotra = {};
  EXPECT_EQ(e.stotraIn(MantraScript::tamil), "");
  e.beej[static_cast<int>(MantraScript::gujarati)] = {};
  EXPECT_EQ(e.beejIn(MantraScript::gujarati), e.beej[static_cast<int>(MantraScript::devanagari)]);
}

TEST(MantraLookups, NamesLocalesAndSignLords) {
  EXPECT_EQ(grahaNamed("Sun"), Graha::sun);
  EXPECT_EQ(grahaNamed("Ketu"), Graha::ketu);
  // Graha names must match in case, unlike the sign names below, which are trimmed and match in
  // any case.
  EXPECT_EQ(grahaNamed("sun"), std::nullopt);
  EXPECT_EQ(grahaNamed("Ascendant"), std::nullopt);

  // Locale codes are case-sensitive: "HI" gets Latin while "hi" gets Devanagari. Unknown and empty
  // codes get Latin too.
  for (const char* code : {"en", "de", "", "HI"}) EXPECT_EQ(defaultScriptForLocale(code), MantraScript::latin) << code;
  EXPECT_EQ(defaultScriptForLocale("mr"), MantraScript::devanagari);
  EXPECT_EQ(defaultScriptForLocale("hi"), MantraScript::devanagari);
  EXPECT_EQ(defaultScriptForLocale("ta"), MantraScript::tamil);
  EXPECT_EQ(defaultScriptForLocale("kn"), MantraScript::kannada);

  EXPECT_EQ(lordOfSign("  Leo "), Graha::sun);
  EXPECT_EQ(lordOfSign("SCORPIO"), Graha::mars);
  EXPECT_EQ(lordOfSign("aquarius"), Graha::saturn);
  EXPECT_EQ(lordOfSign("Ophiuchus"), std::nullopt);
  EXPECT_EQ(lordOfSign(""), std::nullopt);
  EXPECT_EQ(lordOfSign(std::nullopt), std::nullopt);

  EXPECT_EQ(toString(Graha::rahu), "Graha.rahu");
  EXPECT_EQ(toString(MantraScript::telugu), "MantraScript.telugu");
}

TEST(GrahaRemedyActions, MantraAlmsAndShantiSteps) {
  const std::vector<RemedyAction> moon = grahaRemedyActions(Graha::moon);
  ASSERT_EQ(moon.size(), 3u);
  // The time parameter is itself a translation key. Of the three steps, the mantra is the one that
  // carries a count and a graha; the other two leave both unset.
  EXPECT_EQ(moon[0], (RemedyAction{"remedy_graha_mantra_title",
                                   "remedy_graha_mantra_detail",
                                   RemedyCadence::daily,
                                   {{"planet", "moon"}, {"day", "monday"}, {"time", "mantra_time_moonrise"}},
                                   108,
                                   Graha::moon}));
  EXPECT_EQ(moon[1], (RemedyAction{"remedy_graha_daan_title", "remedy_graha_daan_detail_moon",
                                   RemedyCadence::everyMonday, {{"planet", "moon"}}, std::nullopt, std::nullopt}));
  // The shanti step names its parameter "graha" and passes the Sanskrit key.
  EXPECT_EQ(moon[2], (RemedyAction{"remedy_graha_shanti_title", "remedy_graha_shanti_detail_moon",
                                   RemedyCadence::oneTime, {{"graha", "graha_sanskrit_moon"}}, std::nullopt,
                                   std::nullopt}));
  // Rahu and Ketu rule no weekday of their own, so the days chosen for their alms are pinned here.
  EXPECT_EQ(grahaDaanAction(Graha::rahu).cadence, RemedyCadence::everySaturday);
  EXPECT_EQ(grahaDaanAction(Graha::ketu).cadence, RemedyCadence::everyTuesday);
  EXPECT_EQ(grahaDaanAction(Graha::jupiter).cadence, RemedyCadence::everyThursday);
}

}  // namespace
}  // namespace tarvano::utils
