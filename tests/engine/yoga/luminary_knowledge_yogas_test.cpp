/*
 * Checks the yogas formed around the Moon and the Sun and the knowledge yogas by running catalogue
 * detectors on small charts and comparing complete occurrences. Signs are numbered from Aries as
 * 1, and with lagna 1, used in all but one chart here, sign and house numbers agree. Tables go
 * through expectCases; the loops and single checks outside them cover charts on which several
 * yogas, or one yoga in many positions, must give the same answer.
 */
#include <gtest/gtest.h>

#include "catalog_helpers.h"
#include "features/yoga/rules/luminary_knowledge_yogas.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::detect;
using yoga_test::occ;
using yoga_test::Placements;

using Occurrences = std::vector<YogaOccurrence>;

struct RuleCase {
  const char* name;
  const char* id;
  Placements chart;
  Occurrences expected;
};

// The row's name is attached to the failure, since the line number is the same for the whole
// table.
void expectCases(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    EXPECT_EQ(detect(c.id, *chartOf(c.chart)), c.expected) << c.name;
  }
}

// The true marks a full cancellation, the kind each kemadruma rescue below expects.
YogaCancellation fullyBy(std::string key, YogaParams params) {
  return YogaCancellation{YogaReason{std::move(key), std::move(params)}, true};
}

// Lagna Aries, the Moon in Gemini with nothing beside it and nothing to
// rescue it: Mercury with the Sun in Virgo, Venus in Leo, Jupiter in Scorpio,
// Mars in Pisces, Saturn in Aquarius, the nodes across the 1st and 7th.
const Placements kLonelyMoon{.lagna = 1, .sun = 6, .moon = 3, .mars = 12, .mercury = 6, .jupiter = 8, .venus = 5,
                             .saturn = 11, .rahu = 1};

TEST(MoonYogas, PlanetsAroundTheMoon) {
  // The Sun and Rahu share sign 6 with Mars, 2nd from the Moon, but the expected sunapha names
  // Mars alone.
  const Placements flanked{.lagna = 1, .sun = 6, .moon = 5, .mars = 6, .mercury = 8, .jupiter = 9, .venus = 10,
                           .saturn = 4, .rahu = 6};
  // Places from the Moon count its own sign as the 1st, so Jupiter beside it is in a kendra and
  // gives gajakesari, while the next sign is the 2nd and gives nothing. For adhi with the Moon in
  // 2, Jupiter in 7, Venus in 8 and Mercury in 9 are 6th, 7th and 8th; Mercury in 10 is 9th and
  // the yoga is gone. Durudhara lists the planet of the 12th side before that of the 2nd.
  expectCases({
      {"Jupiter with the Moon", "gajakesari",
       {.lagna = 1, .sun = 1, .moon = 3, .mars = 12, .mercury = 1, .jupiter = 3, .venus = 2, .saturn = 11, .rahu = 4},
       {occ("yoga_reason_gajakesari", {{"fromMoon", "1st"}, {"jupiterHouse", "3rd"}, {"moonHouse", "3rd"}},
            {"Jupiter", "Moon"})}},
      {"Jupiter 2nd from the Moon", "gajakesari",
       {.lagna = 1, .sun = 1, .moon = 3, .mars = 12, .mercury = 1, .jupiter = 4, .venus = 2, .saturn = 11, .rahu = 4},
       {}},
      {"Mars 2nd from the Moon", "sunapha", flanked, {occ("yoga_reason_sunapha", {{"planets", "Mars"}}, {"Mars"})}},
      {"Saturn 12th from the Moon", "anapha", flanked,
       {occ("yoga_reason_anapha", {{"planets", "Saturn"}}, {"Saturn"})}},
      {"both sides", "durudhara", flanked,
       {occ("yoga_reason_durudhara", {{"second", "Mars"}, {"twelfth", "Saturn"}}, {"Saturn", "Mars"})}},
      {"two planets in the 2nd", "sunapha", yoga_test::moved(flanked, "Venus", 6),
       {occ("yoga_reason_sunapha", {{"planets", "Mars, Venus"}}, {"Mars", "Venus"})}},
      {"Jupiter, Venus and Mercury 6th to 8th from the Moon", "adhi",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 12, .mercury = 9, .jupiter = 7, .venus = 8, .saturn = 11, .rahu = 4},
       {occ("yoga_reason_adhi", {{"jupiter", "6th"}, {"venus", "7th"}, {"mercury", "8th"}},
            {"Jupiter", "Venus", "Mercury"})}},
      {"Mercury 9th from the Moon", "adhi",
       {.lagna = 1, .sun = 1, .moon = 2, .mars = 12, .mercury = 10, .jupiter = 7, .venus = 8, .saturn = 11, .rahu = 4},
       {}},
  });

  // Only the Sun and the nodes beside the Moon do not count.
  const auto luminousOnly = chartOf(
      {.lagna = 1, .sun = 6, .moon = 5, .mars = 8, .mercury = 7, .jupiter = 9, .venus = 10, .saturn = 11, .rahu = 4});
  for (const char* id : {"sunapha", "anapha", "durudhara"}) EXPECT_TRUE(detect(id, *luminousOnly).empty()) << id;
  // Here the Sun is 2nd and Rahu 12th from the Moon, and kemadruma still forms. Only the count is
  // checked, not the cancellation.
  EXPECT_EQ(detect("kemadruma", *luminousOnly).size(), 1u);
  EXPECT_TRUE(detect("kemadruma", *chartOf(flanked)).empty());
}

// The base chart holds near misses. Mars, Mercury and the Sun are in kendras from the Moon but not
// from the lagna, the nodes are in kendras from the lagna, and Mars aspects the Moon by its 4th
// aspect. None of these may rescue it, so the variants have to add a real cause.
TEST(MoonYogas, KemadrumaAndItsCancellations) {
  Placements moonInKendra = kLonelyMoon;
  moonInKendra.moon = 4;
  // Venus in 5 would be 2nd from the Moon's new place in 4 and would prevent kemadruma itself.
  // Jupiter in Scorpio also aspects Cancer by its 9th, but the kendra reason is the one expected.
  moonInKendra.venus = 6;
  Placements sunInKendra = kLonelyMoon;
  sunInKendra.sun = 10;
  Placements beneficNear = kLonelyMoon;
  beneficNear.jupiter = 9;  // aspects Gemini by its 7th
  beneficNear.venus = 3;    // with the Moon
  // Keeps the other rescues away: no planet stands in 1, 4, 7 or 10, and Jupiter in 11 aspects 3,
  // 5 and 7, not the Moon in 2.
  const Placements exaltedMoon{.lagna = 1, .sun = 5, .moon = 2, .mars = 9, .mercury = 5, .jupiter = 11, .venus = 6,
                               .saturn = 12, .rahu = 6};
  expectCases({
      {"nothing rescues it", "kemadruma", kLonelyMoon,
       {occ("yoga_reason_kemadruma", {{"house", "3rd"}}, {"Moon"})}},
      {"Moon in a kendra", "kemadruma", moonInKendra,
       {occ("yoga_reason_kemadruma", {{"house", "4th"}}, {"Moon"},
            fullyBy("yoga_reason_kemadruma_bhanga_moon_kendra", {{"house", "4th"}}))}},
      {"the Sun in a kendra", "kemadruma", sunInKendra,
       {occ("yoga_reason_kemadruma", {{"house", "3rd"}}, {"Moon"},
            fullyBy("yoga_reason_kemadruma_bhanga_planet_kendra", {{"planets", "Sun"}}))}},
      {"benefics with or aspecting the Moon", "kemadruma", beneficNear,
       {occ("yoga_reason_kemadruma", {{"house", "3rd"}}, {"Moon"},
            fullyBy("yoga_reason_kemadruma_bhanga_benefic", {{"planets", "Jupiter, Venus"}}))}},
      {"Moon exalted", "kemadruma", exaltedMoon,
       {occ("yoga_reason_kemadruma", {{"house", "2nd"}}, {"Moon"},
            fullyBy("yoga_reason_kemadruma_bhanga_moon_strong", {}))}},
  });
}

TEST(SunYogas, MercuryWithTheSunAndPlanetsAroundIt) {
  const Placements flanked{.lagna = 1, .sun = 5, .moon = 6, .mars = 6, .mercury = 5, .jupiter = 9, .venus = 7,
                           .saturn = 4, .rahu = 8};
  // The distance decides the reason, not whether the yoga forms: 13 - 10 = 3 degrees gives the
  // combust key, 18 - 10 = 8 the plain one. Mercury in the next sign forms none.
  Placements close{.lagna = 1, .sun = 4, .moon = 6, .mars = 6, .mercury = 4, .jupiter = 9, .venus = 7, .saturn = 4,
                   .rahu = 8, .degrees = {{"Sun", 10.0}, {"Mercury", 13.0}}};
  Placements apart = close;
  apart.degrees["Mercury"] = 18.0;
  expectCases({
      {"Mercury 3 degrees from the Sun", "budha_aditya", close,
       {occ("yoga_reason_budha_aditya_combust", {{"house", "4th"}}, {"Sun", "Mercury"})}},
      {"Mercury 8 degrees from the Sun", "budha_aditya", apart,
       {occ("yoga_reason_budha_aditya", {{"house", "4th"}}, {"Sun", "Mercury"})}},
      {"Mercury in the next sign", "budha_aditya", yoga_test::moved(close, "Mercury", 5), {}},
      {"Mars 2nd from the Sun", "vesi", flanked, {occ("yoga_reason_vesi", {{"planets", "Mars"}}, {"Mars"})}},
      {"Saturn 12th from the Sun", "vasi", flanked, {occ("yoga_reason_vasi", {{"planets", "Saturn"}}, {"Saturn"})}},
      {"both sides", "ubhayachari", flanked,
       {occ("yoga_reason_ubhayachari", {{"second", "Mars"}, {"twelfth", "Saturn"}}, {"Saturn", "Mars"})}},
  });
  // The Moon and the nodes beside the Sun do not count.
  const auto moonBeside = chartOf(
      {.lagna = 1, .sun = 5, .moon = 6, .mars = 8, .mercury = 5, .jupiter = 9, .venus = 7, .saturn = 10, .rahu = 4});
  // Moon 2nd and Rahu 12th from the Sun; Mercury shares the Sun's own sign and so is on neither
  // side.
  for (const char* id : {"vesi", "vasi", "ubhayachari"}) EXPECT_TRUE(detect(id, *moonBeside).empty()) << id;
}

TEST(KnowledgeYogas, SaraswatiAmalaParvataKahala) {
  const Placements saraswati{.lagna = 1, .sun = 1, .moon = 4, .mars = 3, .mercury = 1, .jupiter = 9, .venus = 2,
                             .saturn = 11, .rahu = 6};
  // Jupiter in Libra: well placed but neither dignified nor with a friend.
  const Placements jupiterInLibra = yoga_test::moved(saraswati, "Jupiter", 7);
  // Jupiter is debilitated in Capricorn and still forms amala, so no dignity is asked of it. It is
  // 10th from both lagna and Moon, and the lagna reason is the single one expected.
  const Placements amalaBoth{.lagna = 1, .sun = 4, .moon = 1, .mars = 3, .mercury = 5, .jupiter = 10, .venus = 2,
                             .saturn = 11, .rahu = 6};
  // Venus 10th from the Moon in Gemini; Jupiter in the 10th is found first.
  const Placements amalaFirst{.lagna = 1, .sun = 4, .moon = 3, .mars = 3, .mercury = 5, .jupiter = 10, .venus = 12,
                              .saturn = 11, .rahu = 6};
  // A Moon beside the Sun in the 10th is no benefic.
  const Placements darkMoon{.lagna = 1, .sun = 10, .moon = 10, .mars = 3, .mercury = 11, .jupiter = 5, .venus = 9,
                            .saturn = 11, .rahu = 2};
  // Both houses are empty of the nodes too, as Rahu in 5 puts Ketu in 11. The later row moves Rahu
  // into the 6th, which is enough to spoil the yoga.
  const Placements parvata{.lagna = 1, .sun = 3, .moon = 3, .mars = 3, .mercury = 2, .jupiter = 1, .venus = 12,
                           .saturn = 11, .rahu = 5};
  // The Moon rules the 4th and Jupiter the 9th; from 2 to 5 is the 4th place, a kendra. Mars in
  // Aries is the strong lagna lord the yoga also needs.
  const Placements kahala{.lagna = 1, .sun = 3, .moon = 2, .mars = 1, .mercury = 2, .jupiter = 5, .venus = 12,
                          .saturn = 11, .rahu = 4};
  expectCases({
      {"Jupiter in own sign with Venus and Mercury well placed", "saraswati", saraswati,
       {occ("yoga_reason_saraswati", {{"jupiter", "9th"}, {"venus", "2nd"}, {"mercury", "1st"}},
            {"Jupiter", "Venus", "Mercury"})}},
      {"Jupiter in the 3rd", "saraswati", yoga_test::moved(saraswati, "Jupiter", 3), {}},
      {"Jupiter without dignity", "saraswati", jupiterInLibra, {}},
      {"Jupiter 10th from lagna and Moon", "amala", amalaBoth,
       {occ("yoga_reason_amala_lagna", {{"planet", "Jupiter"}}, {"Jupiter"})}},
      {"Jupiter before Venus", "amala", amalaFirst,
       {occ("yoga_reason_amala_lagna", {{"planet", "Jupiter"}}, {"Jupiter"})}},
      {"Venus 10th from the Moon", "amala", yoga_test::moved(amalaFirst, "Jupiter", 5),
       {occ("yoga_reason_amala_moon", {{"planet", "Venus"}}, {"Venus"})}},
      {"dark Moon in the 10th", "amala", darkMoon, {}},
      {"Jupiter rising, 6th and 8th empty", "parvata", parvata,
       {occ("yoga_reason_parvata", {{"planets", "Jupiter"}}, {"Jupiter"})}},
      {"Rahu in the 6th", "parvata", yoga_test::moved(parvata, "Rahu", 6), {}},
      {"4th and 9th lords in kendras from each other", "kahala", kahala,
       {occ("yoga_reason_kahala",
            {{"fourthLord", "Moon"},
             {"fourthHouse", "2nd"},
             {"ninthLord", "Jupiter"},
             {"ninthHouse", "5th"},
             {"lagnaLord", "Mars"}},
            {"Moon", "Jupiter", "Mars"})}},
      {"lagna lord weak", "kahala", yoga_test::moved(kahala, "Mars", 6), {}},
  });
  // Lagna Aquarius: Venus rules the 4th and the 9th.
  for (int sign = 1; sign <= 12; ++sign) {
    // A planet is always 1st from itself, which is a kendra, and Saturn as lagna lord is strong in
    // its own sign. Without a rule against one planet holding both lordships, kahala could form
    // here wherever Venus stands.
    EXPECT_TRUE(detect("kahala", *chartOf(yoga_test::moved({.lagna = 11, .sun = 3, .moon = 2, .mars = 1, .mercury = 2,
                                                            .jupiter = 5, .venus = 12, .saturn = 11, .rahu = 4},
                                                           "Venus", sign)))
                    .empty());
  }
}

}  // namespace
