/*
 * Runs the detectors of the auspicious, exchange and challenging yogas on hand-built charts and
 * compares the whole list of occurrences with the expected one. A chart gives signs as numbers
 * from 1 for Aries to 12 for Pisces, while the expected reasons name houses counted from the
 * lagna. Rows of a table go through expectCases, which looks the yoga up by id and runs it. Many
 * rows share a base chart and shift one planet with moved, so a change to a base chart can alter
 * several results at once.
 */
#include <gtest/gtest.h>

#include "catalog_helpers.h"
#include "features/yoga/rules/auspicious_exchange_challenging_yogas.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::detect;
using yoga_test::moved;
using yoga_test::occ;
using yoga_test::Placements;

using Occurrences = std::vector<YogaOccurrence>;

// An empty expected list states that the yoga must not form. The unnamed namespace keeps this type
// apart from the types of the same name in the sibling tests.
struct RuleCase {
  const char* name;
  // Looked up in the catalogue by detect, which throws on an unknown id, so a mistyped id cannot
  // pass as a row that expects nothing.
  const char* id;
  Placements chart;
  Occurrences expected;
};

// EXPECT_EQ does not stop the loop, so one run reports every failing row, each labelled with its
// name.
void expectCases(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    EXPECT_EQ(detect(c.id, *chartOf(c.chart)), c.expected) << c.name;
  }
}

// Houses count from the lagna's sign as the 1st: with lagna 11, Jupiter in sign 2 stands in (2 -
// 11 + 12) % 12 + 1 = 4, the 4th house of the first reason. Venus in Libra rules the 9th from the
// 9th; moving it to Virgo, its sign of debilitation, takes the yoga away.
TEST(OtherAuspiciousYogas, RoyaltyAndWealthCombinations) {
  // Lagna Aquarius: Jupiter rules the 2nd and the 11th, Venus the 9th.
  const Placements samrajya{.lagna = 11, .sun = 1, .moon = 4, .mars = 3, .mercury = 1, .jupiter = 2, .venus = 7,
                            .saturn = 12, .rahu = 5};
  const Placements chamaraPair{.lagna = 1, .sun = 1, .moon = 4, .mars = 3, .mercury = 2, .jupiter = 7, .venus = 7,
                               .saturn = 12, .rahu = 5};
  // Jupiter in 1, Venus in 7, Mercury in 9 and the Moon in 10 leave no two benefics together. Mars
  // in Gemini is not exalted, so the route through the lagna lord stays shut as well.
  const Placements chamaraSpread{.lagna = 1, .sun = 3, .moon = 10, .mars = 3, .mercury = 9, .jupiter = 1, .venus = 7,
                                 .saturn = 12, .rahu = 5};
  // Mars is exalted in Capricorn, and Jupiter in 2 reaches it by its 9th aspect: the 9th sign
  // counted from 2 is 10.
  const Placements chamaraLord{.lagna = 1, .sun = 1, .moon = 4, .mars = 10, .mercury = 1, .jupiter = 2, .venus = 3,
                               .saturn = 12, .rahu = 5};
  // The houses of the second test are filled here too: Mars in the 1st, the Sun and Mercury in the
  // 2nd, Venus in the 7th, Saturn in the 12th. Only the kendra reason is expected, so that test
  // has to win.
  const Placements bheriKendras{.lagna = 1, .sun = 2, .moon = 3, .mars = 1, .mercury = 2, .jupiter = 4, .venus = 7,
                                .saturn = 12, .rahu = 5};
  // Jupiter in the 9th and Venus in the 2nd are outside the kendras, which leaves the second test
  // to find the yoga.
  const Placements bheriHouses{.lagna = 1, .sun = 3, .moon = 3, .mars = 1, .mercury = 12, .jupiter = 9, .venus = 2,
                               .saturn = 7, .rahu = 5};
  // Every house of the second test filled, but Jupiter weak in Gemini.
  const Placements bheriWeak{.lagna = 1, .sun = 1, .moon = 2, .mars = 7, .mercury = 12, .jupiter = 3, .venus = 7,
                             .saturn = 12, .rahu = 5};
  const Placements mridangaOne{.lagna = 1, .sun = 2, .moon = 3, .mars = 1, .mercury = 4, .jupiter = 6, .venus = 8,
                               .saturn = 12, .rahu = 5};
  expectCases({
      {"Jupiter rules the 2nd from a kendra", "akhanda_samrajya", samrajya,
       {occ("yoga_reason_akhanda_samrajya", {{"owned", "2nd"}, {"house", "4th"}}, {"Jupiter", "Jupiter", "Venus"})}},
      {"Venus weak", "akhanda_samrajya", moved(samrajya, "Venus", 6), {}},
      {"Jupiter and Venus together in the 7th", "chamara", chamaraPair,
       {occ("yoga_reason_chamara_benefics", {{"planets", "Jupiter, Venus"}, {"house", "7th"}},
            {"Jupiter", "Venus"})}},
      {"one benefic in each house", "chamara", chamaraSpread, {}},
      {"exalted lagna lord aspected by Jupiter", "chamara", chamaraLord,
       {occ("yoga_reason_chamara_lagna_lord", {{"planet", "Mars"}, {"house", "10th"}}, {"Mars", "Jupiter"})}},
      {"Venus, Jupiter and the lagna lord in kendras", "bheri", bheriKendras,
       {occ("yoga_reason_bheri_kendras", {{"lagnaLord", "Mars"}, {"ninthLord", "Jupiter"}},
            {"Venus", "Jupiter", "Mars", "Jupiter"})}},
      {"the 1st, 2nd, 7th and 12th occupied", "bheri", bheriHouses,
       {occ("yoga_reason_bheri_houses", {{"ninthLord", "Jupiter"}}, {"Jupiter"})}},
      {"ninth lord weak", "bheri", bheriWeak, {}},
      {"one planet in own sign in a kendra", "mridanga", mridangaOne, {}},
      {"two planets in own signs in kendras", "mridanga", moved(mridangaOne, "Saturn", 10),
       {occ("yoga_reason_mridanga", {{"planets", "Mars, Saturn"}, {"lagnaLord", "Mars"}}, {"Mars", "Saturn"})}},
  });
  // Lagna Aries: Jupiter rules the 9th and 12th only.
  Placements aries = samrajya;
  aries.lagna = 1;
  // Puts Jupiter in the 1st, still a kendra, while Venus stays in Libra, so the yoga fails for the
  // houses Jupiter rules and not for its place.
  aries.jupiter = 1;
  EXPECT_TRUE(detect("akhanda_samrajya", *chartOf(aries)).empty());
}

TEST(OtherAuspiciousYogas, LordChainsAndFigures) {
  // Mercury in 8 is 4th from the Sun in 5, a kendra; in 6 it would be only 2nd.
  const Placements shankha{.lagna = 1, .sun = 5, .moon = 3, .mars = 1, .mercury = 8, .jupiter = 6, .venus = 12,
                           .saturn = 12, .rahu = 4};
  const Placements pushkala{.lagna = 1, .sun = 5, .moon = 11, .mars = 10, .mercury = 6, .jupiter = 6, .venus = 12,
                            .saturn = 10, .rahu = 4};
  // The chain runs from Mars in Cancer to the Moon, and from the Moon in Leo to the Sun. Mars is
  // itself debilitated in Cancer, yet the yoga forms; the next row weakens the Sun at the end of
  // the chain and loses it.
  const Placements parijata{.lagna = 1, .sun = 5, .moon = 5, .mars = 4, .mercury = 6, .jupiter = 6, .venus = 12,
                            .saturn = 11, .rahu = 2};
  const Placements kusuma{.lagna = 2, .sun = 3, .moon = 2, .mars = 1, .mercury = 3, .jupiter = 9, .venus = 2,
                          .saturn = 11, .rahu = 4};
  const Placements matsya{.lagna = 1, .sun = 5, .moon = 9, .mars = 8, .mercury = 1, .jupiter = 4, .venus = 8,
                          .saturn = 4, .rahu = 5};
  // Both the Sun and Rahu have to leave the 5th, because either one left there would still be a
  // malefic in that house.
  Placements matsyaNoMalefic = moved(moved(matsya, "Sun", 6), "Rahu", 6);
  // Keeps Ketu opposite Rahu, which now stands in 6.
  matsyaNoMalefic.ketu = 12;
  // Saturn in Gemini is neither exalted nor in its own sign but still counts as dignified here, so
  // the test of dignity is wider than those two.
  const Placements kurmaMalefic{.lagna = 1, .sun = 2, .moon = 6, .mars = 1, .mercury = 10, .jupiter = 12, .venus = 2,
                                .saturn = 3, .rahu = 11};
  // Jupiter fills the 5th, Mercury the 6th and Venus the 7th. Moving Jupiter to its own
  // Sagittarius leaves the 5th empty, so strength does not make up for the missing house.
  const Placements kurmaBenefic{.lagna = 1, .sun = 1, .moon = 2, .mars = 3, .mercury = 6, .jupiter = 5, .venus = 7,
                                .saturn = 12, .rahu = 10};
  expectCases({
      {"5th and 6th lords in kendras from each other", "shankha", shankha,
       {occ("yoga_reason_shankha",
            {{"fifthLord", "Sun"}, {"fifthHouse", "5th"}, {"sixthLord", "Mercury"}, {"sixthHouse", "8th"}},
            {"Sun", "Mercury", "Mars"})}},
      {"6th lord next to the 5th lord", "shankha", moved(shankha, "Mercury", 6), {}},
      {"Moon's dispositor with the exalted lagna lord", "pushkala", pushkala,
       {occ("yoga_reason_pushkala", {{"moonLord", "Saturn"}, {"lagnaLord", "Mars"}, {"house", "10th"}},
            {"Saturn", "Mars"})}},
      {"the lagna lord is the Moon's dispositor", "pushkala", moved(pushkala, "Moon", 1), {}},
      {"dispositor chain ends in the Sun in Leo", "parijata", parijata,
       {occ("yoga_reason_parijata", {{"lagnaLord", "Mars"}, {"first", "Moon"}, {"second", "Sun"}, {"house", "5th"}},
            {"Mars", "Moon", "Sun"})}},
      {"the Sun weak in Virgo", "parijata", moved(parijata, "Sun", 6), {}},
      {"fixed lagna, Venus with the Moon rising, Saturn in the 10th", "kusuma", kusuma,
       {occ("yoga_reason_kusuma", {{"venusHouse", "1st"}, {"moonHouse", "1st"}, {"benefic", "Venus"}},
            {"Venus", "Moon", "Saturn", "Venus"})}},
      {"Saturn not in the 10th", "kusuma", moved(kusuma, "Saturn", 12), {}},
      {"benefics in 1 and 9, a malefic in 5, both in 4 and 8", "matsya", matsya,
       {occ("yoga_reason_matsya", {}, {"Mercury", "Moon"})}},
      {"no malefic in the 5th", "matsya", matsyaNoMalefic, {}},
      {"dignified malefics in 1, 3 and 11", "kurma", kurmaMalefic, {occ("yoga_reason_kurma_malefic", {}, {})}},
      {"dignified benefics in 5, 6 and 7", "kurma", kurmaBenefic, {occ("yoga_reason_kurma_benefic", {}, {})}},
      {"Jupiter gone from the 5th", "kurma", moved(kurmaBenefic, "Jupiter", 9), {}},
  });
}

TEST(ExchangeYogas, KindByTheHousesOfTheExchange) {
  const Placements oneMaha{.lagna = 1, .sun = 3, .moon = 6, .mars = 10, .mercury = 2, .jupiter = 4, .venus = 12,
                           .saturn = 1, .rahu = 5};
  // The Sun and Venus exchange between the 2nd and 5th, Mars and Saturn between the 1st and 10th.
  // The Sun's pair comes first although the other one touches the 1st house.
  const Placements twoMaha{.lagna = 1, .sun = 2, .moon = 6, .mars = 10, .mercury = 3, .jupiter = 4, .venus = 5,
                           .saturn = 1, .rahu = 7};
  // Mars also rules the 8th and Mercury the 6th, yet this exchange is expected as khala and not as
  // dainya: the kind follows the houses the two planets stand in, here the 3rd and 1st.
  const Placements khala{.lagna = 1, .sun = 5, .moon = 4, .mars = 3, .mercury = 1, .jupiter = 9, .venus = 2,
                         .saturn = 11, .rahu = 6};
  // Lagna Taurus: the Moon in Libra (6th), Venus in Cancer (3rd).
  const Placements dainya{.lagna = 2, .sun = 5, .moon = 7, .mars = 1, .mercury = 3, .jupiter = 9, .venus = 4,
                          .saturn = 10, .rahu = 6};
  // The house given with each planet is the one it occupies, not the one it rules.
  const auto exchange = [](const char* a, const char* houseA, const char* b, const char* houseB) {
    return occ("yoga_reason_parivartana", {{"planetA", a}, {"houseA", houseA}, {"planetB", b}, {"houseB", houseB}},
               {a, b});
  };
  // A chart is also run against another kind, since one exchange must not be reported twice. With
  // the 3rd and 6th together, the 6th decides and khala stays empty.
  expectCases({
      {"1st and 10th", "maha_parivartana", oneMaha, {exchange("Mars", "10th", "Saturn", "1st")}},
      {"two exchanges in pair order", "maha_parivartana", twoMaha,
       {exchange("Sun", "2nd", "Venus", "5th"), exchange("Mars", "10th", "Saturn", "1st")}},
      {"1st and 10th is not khala", "khala_parivartana", oneMaha, {}},
      {"1st and 3rd", "khala_parivartana", khala, {exchange("Mars", "3rd", "Mercury", "1st")}},
      {"3rd and 6th", "dainya_parivartana", dainya, {exchange("Moon", "6th", "Venus", "3rd")}},
      {"3rd and 6th is not khala", "khala_parivartana", dainya, {}},
      {"no exchange", "dainya_parivartana", khala, {}},
  });
}

TEST(ChallengingYogas, AfflictionsOfLuminariesAndLords) {
  const Placements base{.lagna = 1, .sun = 1, .moon = 4, .mars = 3, .mercury = 1, .jupiter = 9, .venus = 2,
                        .saturn = 11, .rahu = 6};
  Placements moonWithKetu = moved(base, "Moon", 12);  // Ketu opposite Rahu in Virgo
  Placements marsWithKetu = moved(base, "Mars", 12);
  // Saturn moved to 6 serves two yogas: it is the 11th lord in the 6th for daridra and it joins
  // Rahu for shrapit. Angaraka accepts either node, while shrapit expects nothing from Saturn with
  // Ketu.
  expectCases({
      {"11th lord in the 6th", "daridra", moved(base, "Saturn", 6),
       {occ("yoga_reason_daridra", {{"planet", "Saturn"}, {"house", "6th"}}, {"Saturn"})}},
      {"11th lord in its own sign", "daridra", base, {}},
      {"Sun with Rahu", "grahana_surya", moved(base, "Sun", 6),
       {occ("yoga_reason_grahana", {{"luminary", "Sun"}, {"node", "Rahu"}, {"house", "6th"}}, {"Sun", "Rahu"})}},
      {"Moon with Ketu", "grahana_chandra", moonWithKetu,
       {occ("yoga_reason_grahana", {{"luminary", "Moon"}, {"node", "Ketu"}, {"house", "12th"}}, {"Moon", "Ketu"})}},
      {"Moon clear of the nodes", "grahana_chandra", base, {}},
      {"Jupiter with Rahu", "guru_chandala", moved(base, "Jupiter", 6),
       {occ("yoga_reason_guru_chandala", {{"node", "Rahu"}, {"house", "6th"}}, {"Jupiter", "Rahu"})}},
      {"Mars with Rahu", "angaraka", moved(base, "Mars", 6),
       {occ("yoga_reason_angaraka", {{"node", "Rahu"}, {"house", "6th"}}, {"Mars", "Rahu"})}},
      {"Mars with Ketu", "angaraka", marsWithKetu,
       {occ("yoga_reason_angaraka", {{"node", "Ketu"}, {"house", "12th"}}, {"Mars", "Ketu"})}},
      {"Moon with Saturn", "vish", moved(base, "Saturn", 4),
       {occ("yoga_reason_vish", {{"house", "4th"}}, {"Moon", "Saturn"})}},
      {"Saturn with Rahu", "shrapit", moved(base, "Saturn", 6),
       {occ("yoga_reason_shrapit", {{"house", "6th"}}, {"Saturn", "Rahu"})}},
      {"Saturn with Ketu", "shrapit", moved(base, "Saturn", 12), {}},
  });
}

TEST(ChallengingYogas, ShakataAndArishtaLagneshaCarryTheirCancellations) {
  const Placements base{.lagna = 1, .sun = 1, .moon = 4, .mars = 3, .mercury = 1, .jupiter = 9, .venus = 2,
                        .saturn = 11, .rahu = 6};
  // The Moon 8th from Jupiter: in the 7th (a kendra) and in the 5th.
  const Placements shakataKendra = moved(moved(base, "Jupiter", 12), "Moon", 7);
  const Placements shakata = moved(moved(base, "Jupiter", 10), "Moon", 5);
  // The last argument of a cancellation tells a full one (true) from a mere softening (false).
  // Jupiter in 12 and the Moon in 7 give the 8th place, (7 - 12 + 12) % 12 + 1 = 8, and the 7th
  // house is a kendra, which cancels in full. A row without that argument expects the yoga to
  // stand uncancelled.
  expectCases({
      {"Moon in a kendra", "shakata", shakataKendra,
       {occ("yoga_reason_shakata", {{"fromJupiter", "8th"}, {"moonHouse", "7th"}}, {"Moon", "Jupiter"},
            YogaCancellation{YogaReason{"yoga_reason_shakata_bhanga", {{"house", "7th"}}}, true})}},
      {"Moon in the 5th", "shakata", shakata,
       {occ("yoga_reason_shakata", {{"fromJupiter", "8th"}, {"moonHouse", "5th"}}, {"Moon", "Jupiter"})}},
      {"Moon 2nd from Jupiter", "shakata", moved(base, "Moon", 10), {}},
      {"lagna lord in its own sign in the 8th", "arishta_lagnesha", moved(base, "Mars", 8),
       {occ("yoga_reason_arishta_lagnesha", {{"planet", "Mars"}, {"house", "8th"}}, {"Mars"},
            YogaCancellation{YogaReason{"yoga_reason_arishta_lagnesha_softened", {{"planet", "Mars"}}}, false})}},
      {"lagna lord weak in the 6th", "arishta_lagnesha", moved(base, "Mars", 6),
       {occ("yoga_reason_arishta_lagnesha", {{"planet", "Mars"}, {"house", "6th"}}, {"Mars"})}},
      {"lagna lord in the 5th", "arishta_lagnesha", moved(base, "Mars", 5), {}},
  });
}

}  // namespace
