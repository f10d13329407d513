/*
 * Checks the great person, royal, reversal and wealth yogas, by catalogue id and in places by
 * calling the rule helpers directly. Several of these yogas share one mechanism: the lords of two
 * houses are paired and joined by conjunction, exchange or mutual aspect, and the reason key tells
 * which link was found. The tests therefore fix the order in which links and rescues are tried as
 * well as the result. They also make sure that a pair with a yoga of its own is not reported again
 * by the general kendra and trikona yoga.
 */
#include <gtest/gtest.h>

#include <random>

#include "catalog_helpers.h"
#include "features/yoga/rules/raja_dhana_yogas.h"
#include "features/yoga/rules/yoga_rule_support.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::detect;
using yoga_test::occ;
using yoga_test::Placements;

using Occurrences = std::vector<YogaOccurrence>;

// The expected list is complete: a second, unlisted occurrence fails the row as much as a missing
// one.
struct RuleCase {
  const char* name;
  const char* id;
  Placements chart;
  Occurrences expected;
};

// Continues past a failed row, so one broken rule does not hide the others.
void expectCases(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    EXPECT_EQ(detect(c.id, *chartOf(c.chart)), c.expected) << c.name;
  }
}

// Both conditions are needed, and the rows without a yoga each break one. Mars in Scorpio with
// lagna 1 is in its own sign but in the 8th; Mars in Aquarius with lagna 11 is in the 1st but in a
// foreign sign. Mercury's Virgo is both its own sign and its sign of exaltation, and the own-sign
// reason is the one expected. Jupiter in 4 shows the part of the lagna: lagna 7 puts it in the
// 10th, lagna 12 in the 5th.
TEST(GreatPersonYogas, OwnOrExaltedSignInAKendra) {
  expectCases({
      {"Mercury in Virgo rising", "bhadra",
       {.lagna = 6, .sun = 5, .moon = 1, .mars = 2, .mercury = 6, .jupiter = 3, .venus = 7, .saturn = 8, .rahu = 9},
       {occ("yoga_reason_mahapurusha_own", {{"planet", "Mercury"}, {"sign", "Virgo"}, {"house", "1st"}}, {"Mercury"})}},
      {"Jupiter in Cancer in the 10th", "hamsa",
       {.lagna = 7, .sun = 5, .moon = 1, .mars = 2, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 8, .rahu = 9},
       {occ("yoga_reason_mahapurusha_exalted", {{"planet", "Jupiter"}, {"sign", "Cancer"}, {"house", "10th"}},
            {"Jupiter"})}},
      {"Jupiter in Cancer in the 5th", "hamsa",
       {.lagna = 12, .sun = 5, .moon = 1, .mars = 2, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 8, .rahu = 9},
       {}},
      {"Saturn exalted in the 7th", "shasha",
       {.lagna = 1, .sun = 5, .moon = 1, .mars = 2, .mercury = 6, .jupiter = 4, .venus = 8, .saturn = 7, .rahu = 9},
       {occ("yoga_reason_mahapurusha_exalted", {{"planet", "Saturn"}, {"sign", "Libra"}, {"house", "7th"}},
            {"Saturn"})}},
      {"Venus in Libra in the 4th", "malavya",
       {.lagna = 4, .sun = 5, .moon = 1, .mars = 2, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 8, .rahu = 9},
       {occ("yoga_reason_mahapurusha_own", {{"planet", "Venus"}, {"sign", "Libra"}, {"house", "4th"}}, {"Venus"})}},
      {"Mars in Scorpio in the 8th", "ruchaka",
       {.lagna = 1, .sun = 5, .moon = 1, .mars = 8, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 2, .rahu = 9},
       {}},
      {"Mars in Aquarius in the 1st", "ruchaka",
       {.lagna = 11, .sun = 5, .moon = 1, .mars = 11, .mercury = 6, .jupiter = 4, .venus = 7, .saturn = 2, .rahu = 9},
       {}},
  });
}

// The params houseA and houseB are the houses ruled, housePosA and housePosB the houses occupied;
// a conjunction has one shared house instead. With lagna Aries the 5th lord Sun in 9 and the 9th
// lord Jupiter in 5 exchange signs. Mars in 3 and Saturn in 9 are seven places apart, so each
// aspects the other. Mars in 3 and the Sun in 2 have no link, and the pair yields nothing.
TEST(RoyalYogas, NamedLordPairsJoinedByConjunctionExchangeOrAspect) {
  expectCases({
      {"9th and 10th lords together in the 5th", "dharma_karmadhipati",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 3, .mercury = 1, .jupiter = 5, .venus = 2, .saturn = 5, .rahu = 4},
       {occ("yoga_reason_lords_conjunct",
            {{"houseA", "9th"}, {"houseB", "10th"}, {"planetA", "Jupiter"}, {"planetB", "Saturn"}, {"house", "5th"}},
            {"Jupiter", "Saturn"})}},
      {"5th and 9th lords in each other's signs", "trikona_raja",
       {.lagna = 1, .sun = 9, .moon = 2, .mars = 3, .mercury = 8, .jupiter = 5, .venus = 10, .saturn = 11, .rahu = 4},
       {occ("yoga_reason_lords_exchange",
            {{"houseA", "5th"},
             {"houseB", "9th"},
             {"planetA", "Sun"},
             {"planetB", "Jupiter"},
             {"housePosA", "9th"},
             {"housePosB", "5th"}},
            {"Sun", "Jupiter"})}},
      {"1st and 10th lords facing each other", "lagna_dashama_raja",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 3, .mercury = 1, .jupiter = 5, .venus = 2, .saturn = 9, .rahu = 4},
       {occ("yoga_reason_lords_aspect",
            {{"houseA", "1st"},
             {"houseB", "10th"},
             {"planetA", "Mars"},
             {"planetB", "Saturn"},
             {"housePosA", "3rd"},
             {"housePosB", "9th"}},
            {"Mars", "Saturn"})}},
      {"1st and 5th lords apart", "lagna_panchama_raja",
       {.lagna = 1, .sun = 2, .moon = 2, .mars = 3, .mercury = 1, .jupiter = 5, .venus = 2, .saturn = 9, .rahu = 4},
       {}},
  });
}

TEST(RoyalYogas, OnePlanetRulingBothHousesIsNoPair) {
  // Lagna Taurus: Saturn rules the 9th and the 10th, so dharma_karmadhipati
  // never forms and Saturn is always yoga karaka, wherever it stands.
  for (int sign = 1; sign <= 12; ++sign) {
    // Only Saturn moves; the other planets stay put, so its sign is the one thing that differs
    // between rounds.
    const auto chart = chartOf(
        {.lagna = 2, .sun = 1, .moon = 4, .mars = 7, .mercury = 1, .jupiter = 11, .venus = 2, .saturn = sign, .rahu = 3});
    EXPECT_TRUE(detect("dharma_karmadhipati", *chart).empty()) << sign;
    // The house is read from the chart itself, so the check is that the reason follows Saturn
    // around the zodiac. With lagna 2, sign 2 is the 1st house and sign 1 the 12th; neither a good
    // nor a bad house changes the outcome.
    EXPECT_EQ(detect("yogakaraka", *chart),
              Occurrences{occ("yoga_reason_yogakaraka",
                              {{"planet", "Saturn"},
                               {"kendra", "10th"},
                               {"trikona", "9th"},
                               {"house", _ordinal(chart->houseOf("Saturn"))}},
                              {"Saturn"})})
        << sign;
  }
  // Lagna Libra: Saturn rules the 4th and the 5th.
  const auto libra = chartOf(
      {.lagna = 7, .sun = 1, .moon = 4, .mars = 7, .mercury = 1, .jupiter = 11, .venus = 2, .saturn = 10, .rahu = 3});
  // The shared helper itself refuses a pair with a single lord, whichever house is named first.
  EXPECT_EQ(lordPairOccurrence(*libra, 4, 5), std::nullopt);
  EXPECT_EQ(lordPairOccurrence(*libra, 5, 4), std::nullopt);
  // Lagna Aries: Mars owns the 1st and 8th, Jupiter the 9th and 12th, Saturn
  // the 10th and 11th: no yoga karaka.
  EXPECT_TRUE(detect("yogakaraka", *chartOf({.lagna = 1, .sun = 1, .moon = 4, .mars = 7, .mercury = 1, .jupiter = 11,
                                             .venus = 2, .saturn = 10, .rahu = 3}))
                  .empty());
  // Lagna Cancer: Mars rules the 5th and 10th.
  EXPECT_EQ(detect("yogakaraka", *chartOf({.lagna = 4, .sun = 1, .moon = 4, .mars = 7, .mercury = 1, .jupiter = 11,
                                           .venus = 2, .saturn = 10, .rahu = 3})),
            Occurrences{occ("yoga_reason_yogakaraka",
                            {{"planet", "Mars"}, {"kendra", "10th"}, {"trikona", "5th"}, {"house", "4th"}}, {"Mars"})});
}

TEST(RoyalYogas, KendraTrikonaPairsBesideTheNamedOnes) {
  // The four kendras 1, 4, 7, 10 crossed with the three trikonas 1, 5, 9 give 12 pairs, and
  // dropping 1 with itself leaves 11. They run kendra by kendra, with the smaller house written
  // first, so 4 with 1 appears as {1, 4}. This order is also the order of the occurrences below.
  EXPECT_EQ(_allKendraTrikonaPairs(), (std::vector<std::pair<int, int>>{
                                          {1, 5}, {1, 9}, {1, 4}, {4, 5}, {4, 9}, {1, 7}, {5, 7}, {7, 9}, {1, 10},
                                          {5, 10}, {9, 10}}));
  // The order of the two houses does not matter to the lookup. The 5-9 pair counts as named
  // although it joins two trikonas and is not in the list above.
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{9, 10}, {10, 9}, {1, 5}, {1, 9}, {10, 1}, {5, 9}}) {
    EXPECT_TRUE(_isNamed(a, b)) << a << "," << b;
  }
  EXPECT_FALSE(_isNamed(1, 4));
  EXPECT_FALSE(_isNamed(5, 10));

  // Lagna Aries: the Moon (4th) with the Sun (5th) and Venus (7th) with
  // Jupiter (9th): two pairs, in pair order. Jupiter with Saturn would be the
  // named 9-10 pair and is left to its own yoga.
  const auto chart = chartOf(
      {.lagna = 1, .sun = 3, .moon = 3, .mars = 11, .mercury = 2, .jupiter = 6, .venus = 6, .saturn = 12, .rahu = 4});
  // Jupiter in 6 and Saturn in 12 do face each other here, so the named pair is linked and still
  // has to be absent. Mars in 11 casts its 8th aspect on Venus and Jupiter in 6, but neither looks
  // back at it, and a one-sided aspect joins no lords.
  EXPECT_EQ(detect("kendra_trikona_raja", *chart),
            (Occurrences{occ("yoga_reason_lords_conjunct",
                             {{"houseA", "4th"}, {"houseB", "5th"}, {"planetA", "Moon"}, {"planetB", "Sun"},
                              {"house", "3rd"}},
                             {"Moon", "Sun"}),
                         occ("yoga_reason_lords_conjunct",
                             {{"houseA", "7th"}, {"houseB", "9th"}, {"planetA", "Venus"}, {"planetB", "Jupiter"},
                              {"house", "6th"}},
                             {"Venus", "Jupiter"})}));
  const auto named = chartOf(
      {.lagna = 1, .sun = 3, .moon = 4, .mars = 11, .mercury = 2, .jupiter = 6, .venus = 8, .saturn = 6, .rahu = 4});
  // Jupiter and Saturn share sign 6. The two checks together show that the pair is reported once,
  // by its own yoga.
  EXPECT_TRUE(detect("kendra_trikona_raja", *named).empty());
  EXPECT_EQ(detect("dharma_karmadhipati", *named).size(), 1u);
}

// The first test that passes gives the reason. In the first row Mars is in the 1st and would pass
// the second test, but Saturn in the 4th is named. A kendra for the dispositor counts from the
// Moon as well as from the lagna: debilitated Mars is rescued by the Moon in the 2nd house, which
// is 1st from itself. The planet's own kendra is not taken that way, or the Moon in Scorpio would
// rescue itself. Mars in 7 reaches Jupiter in 10 by its 4th aspect. Each debilitated planet gets
// its own occurrence, the Sun before Mars.
TEST(RoyalYogas, NeechaBhangaTriesItsTestsInOrder) {
  // Jupiter debilitated in Capricorn; Saturn is its dispositor, Mars is
  // exalted there.
  expectCases({
      {"dispositor in a kendra", "neecha_bhanga_raja",
       {.lagna = 2, .sun = 1, .moon = 3, .mars = 2, .mercury = 2, .jupiter = 10, .venus = 3, .saturn = 5, .rahu = 1},
       {occ("yoga_reason_neecha_bhanga_dispositor_kendra",
            {{"planet", "Jupiter"}, {"dispositor", "Saturn"}, {"house", "4th"}}, {"Jupiter"})}},
      {"exalted planet in a kendra", "neecha_bhanga_raja",
       {.lagna = 2, .sun = 2, .moon = 1, .mars = 5, .mercury = 2, .jupiter = 10, .venus = 3, .saturn = 3, .rahu = 6},
       {occ("yoga_reason_neecha_bhanga_exalted_kendra", {{"planet", "Jupiter"}, {"other", "Mars"}, {"house", "4th"}},
            {"Jupiter"})}},
      {"dispositor with the planet", "neecha_bhanga_raja",
       {.lagna = 2, .sun = 2, .moon = 6, .mars = 1, .mercury = 2, .jupiter = 10, .venus = 3, .saturn = 10, .rahu = 4},
       {occ("yoga_reason_neecha_bhanga_dispositor_linked", {{"planet", "Jupiter"}, {"dispositor", "Saturn"}},
            {"Jupiter"})}},
      {"the planet itself in a kendra", "neecha_bhanga_raja",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 6, .mercury = 1, .jupiter = 10, .venus = 2, .saturn = 3, .rahu = 5},
       {occ("yoga_reason_neecha_bhanga_own_kendra", {{"planet", "Jupiter"}, {"house", "10th"}}, {"Jupiter"})}},
      {"aspected by the exalted planet", "neecha_bhanga_raja",
       {.lagna = 2, .sun = 2, .moon = 6, .mars = 7, .mercury = 2, .jupiter = 10, .venus = 3, .saturn = 7, .rahu = 4},
       {occ("yoga_reason_neecha_bhanga_exalted_aspect", {{"planet", "Jupiter"}, {"other", "Mars"}}, {"Jupiter"})}},
      {"Sun and Mars both debilitated and both cancelled", "neecha_bhanga_raja",
       {.lagna = 1, .sun = 7, .moon = 2, .mars = 4, .mercury = 1, .jupiter = 9, .venus = 10, .saturn = 11, .rahu = 3},
       {occ("yoga_reason_neecha_bhanga_dispositor_kendra",
            {{"planet", "Sun"}, {"dispositor", "Venus"}, {"house", "10th"}}, {"Sun"}),
        occ("yoga_reason_neecha_bhanga_dispositor_kendra",
            {{"planet", "Mars"}, {"dispositor", "Moon"}, {"house", "2nd"}}, {"Mars"})}},
      // No planet of the seven is exalted in Scorpio.
      {"Moon in Scorpio left alone", "neecha_bhanga_raja",
       {.lagna = 1, .sun = 1, .moon = 8, .mars = 3, .mercury = 1, .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 5},
       {}},
  });
}

TEST(ReversalRoyalYogas, DusthanaLordInADusthana) {
  // With lagna 1 the sign passed in is also Mercury's house. Mercury rules the 3rd and the 6th
  // there, and only the 6th matters to harsha.
  const auto mercuryIn = [](int sign) {
    return Placements{.lagna = 1, .sun = 1, .moon = 2, .mars = 3, .mercury = sign, .jupiter = 9, .venus = 2,
                      .saturn = 11, .rahu = 5};
  };
  // The key tells whether the lord sits in the very house it rules or in another of the 6th, 8th
  // and 12th. Each lord here also rules a house outside that group, Mars the 1st and Jupiter the
  // 9th for example, and this does not prevent the yoga.
  expectCases({
      {"6th lord in the 6th", "harsha", mercuryIn(6),
       {occ("yoga_reason_vipareeta_own_house", {{"planet", "Mercury"}, {"owned", "6th"}, {"house", "6th"}},
            {"Mercury"})}},
      {"6th lord in the 12th", "harsha", mercuryIn(12),
       {occ("yoga_reason_vipareeta_other_house", {{"planet", "Mercury"}, {"owned", "6th"}, {"house", "12th"}},
            {"Mercury"})}},
      {"6th lord in the 7th", "harsha", mercuryIn(7), {}},
      {"8th lord in the 12th", "sarala",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 12, .mercury = 1, .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 5},
       {occ("yoga_reason_vipareeta_other_house", {{"planet", "Mars"}, {"owned", "8th"}, {"house", "12th"}},
            {"Mars"})}},
      {"12th lord in the 8th", "vimala",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 12, .mercury = 1, .jupiter = 8, .venus = 2, .saturn = 11, .rahu = 5},
       {occ("yoga_reason_vipareeta_other_house", {{"planet", "Jupiter"}, {"owned", "12th"}, {"house", "8th"}},
            {"Jupiter"})}},
  });
}

// Chandra_mangala needs the Moon and Mars together or facing each other, so a one-sided aspect of
// Mars is not enough. For vasumati each benefic must be 3rd, 6th, 10th or 11th from the lagna or
// from the Moon, and the reference may differ between them. With the Moon in 2, Jupiter in 3 and
// Mercury in 11 qualify from the lagna, while Venus in 7 is 7th from the lagna but 6th from the
// Moon. Moved to 8 it is 8th and 7th, and the yoga fails.
TEST(WealthYogas, LordPairsLakshmiChandraMangalaVasumati) {
  // For lakshmi Jupiter stays in its own sign in the 9th in both rows; only Mars changes, from
  // exalted in the 10th to the 6th, so a strong ninth lord alone is not enough.
  expectCases({
      // Mars and Venus in each other's signs also face each other: the
      // exchange is named, being tested first.
      {"1st and 2nd lords exchanged", "dhana_1_2",
       {.lagna = 1, .sun = 5, .moon = 4, .mars = 7, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {occ("yoga_reason_lords_exchange",
            {{"houseA", "1st"},
             {"houseB", "2nd"},
             {"planetA", "Mars"},
             {"planetB", "Venus"},
             {"housePosA", "7th"},
             {"housePosB", "1st"}},
            {"Mars", "Venus"})}},
      {"1st and 11th lords facing each other", "dhana_1_11",
       {.lagna = 1, .sun = 5, .moon = 4, .mars = 3, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 9, .rahu = 3},
       {occ("yoga_reason_lords_aspect",
            {{"houseA", "1st"},
             {"houseB", "11th"},
             {"planetA", "Mars"},
             {"planetB", "Saturn"},
             {"housePosA", "3rd"},
             {"housePosB", "9th"}},
            {"Mars", "Saturn"})}},
      {"9th lord own sign in a trikona, lagna lord exalted", "lakshmi",
       {.lagna = 1, .sun = 5, .moon = 4, .mars = 10, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {occ("yoga_reason_lakshmi",
            {{"ninthLord", "Jupiter"}, {"house", "9th"}, {"lagnaLord", "Mars"}, {"lagnaLordHouse", "10th"}},
            {"Jupiter", "Mars"})}},
      {"lagna lord weak in the 6th", "lakshmi",
       {.lagna = 1, .sun = 5, .moon = 4, .mars = 6, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {}},
      {"Moon with Mars", "chandra_mangala",
       {.lagna = 1, .sun = 5, .moon = 4, .mars = 4, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {occ("yoga_reason_chandra_mangala_conjunct", {{"house", "4th"}}, {"Moon", "Mars"})}},
      {"Moon opposite Mars", "chandra_mangala",
       {.lagna = 1, .sun = 5, .moon = 1, .mars = 7, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {occ("yoga_reason_chandra_mangala_aspect", {{"moonHouse", "1st"}, {"marsHouse", "7th"}}, {"Moon", "Mars"})}},
      // Mars aspects the Moon by its 4th aspect; the Moon sees only its 7th.
      {"Mars 10th from the Moon", "chandra_mangala",
       {.lagna = 1, .sun = 5, .moon = 1, .mars = 10, .mercury = 6, .jupiter = 9, .venus = 1, .saturn = 11, .rahu = 3},
       {}},
      {"Venus an upachaya from the Moon only", "vasumati",
       {.lagna = 1, .sun = 5, .moon = 2, .mars = 10, .mercury = 11, .jupiter = 3, .venus = 7, .saturn = 11, .rahu = 4},
       {occ("yoga_reason_vasumati", {{"jupiter", "3rd"}, {"venus", "7th"}, {"mercury", "11th"}},
            {"Jupiter", "Venus", "Mercury"})}},
      {"Venus in no upachaya", "vasumati",
       {.lagna = 1, .sun = 5, .moon = 2, .mars = 10, .mercury = 11, .jupiter = 3, .venus = 8, .saturn = 11, .rahu = 4},
       {}},
  });
}

}  // namespace
