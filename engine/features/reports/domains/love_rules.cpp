/*
 * Builds the rules on love and marriage, from the sign on the 7th house to timing. The baseline
 * builder generates whole families of rows in loops, one row for each sign, house, element or
 * class, and the predicate of each row accepts just its own value. The other builders add weighted
 * rows that match only when a placement is present and can overlap freely. Small helpers above
 * them turn house and sign numbers into the keys that the families compare with. kLoveRules joins
 * everything into one list on first use, with the rows of both domains mixed.
 */
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The love and marriage catalogue. It serves two domains: each row carries
// love or marriage, and the registry hands each domain its own rows in this
// order (which is also the order of paragraphs in a section). The baseline
// families come first: of each family exactly one row matches any chart, so
// every report has a paragraph on the 7th sign, the Moon's element and so on.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;
using View = yoga::YogaChartView;

// The ids and sections of both domains start with "love_", so the choice between this function and
// marriage() is what sets the domain of a row, not its name.
AstrologyRule love(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::love, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

AstrologyRule marriage(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::marriage, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// Signs are numbered from 1 and this table from 0, so sign 1 is "aries" at index 0. The keys
// become part of row ids; the text takes its sign names from yoga::signName instead.
constexpr std::array<std::string_view, 12> kSignKeys = {"aries", "taurus",  "gemini",      "cancer",    "leo",
                                                         "virgo", "libra",   "scorpio",     "sagittarius", "capricorn",
                                                         "aquarius", "pisces"};
// Listed in zodiac order from Aries, because elementOf indexes this table by sign; sorting it
// otherwise would give signs the wrong element.
constexpr std::array<std::string_view, 4> kElements = {"fire", "earth", "air", "water"};
// These words are compared with what placementClass returns. A word spelled differently in one of
// the two places would leave its rows without a match.
constexpr std::array<std::string_view, 4> kPlacementClasses = {"trikona", "kendra", "dusthana", "other"};
constexpr std::array<std::string_view, 3> kModalities = {"movable", "fixed", "dual"};
// Must hold the same three words that pressureOnSeventh assigns, since the stability rows compare
// them as text.
constexpr std::array<std::string_view, 3> kPressureLevels = {"clear", "mixed", "heavy"};

// Elements repeat after four signs: sign 4 gives index 3, water, and sign 5 gives index 0, fire.
// The sign must be at least 1, as 0 would give a negative remainder and an index far outside the
// table.
std::string_view elementOf(int sign) { return kElements[static_cast<std::size_t>((sign - 1) % 4)]; }
// Modalities repeat after three signs: sign 8, Scorpio, gives 7 % 3 = 1, fixed. The same lower
// limit of 1 applies.
std::string_view modalityOf(int sign) { return kModalities[static_cast<std::size_t>((sign - 1) % 3)]; }

// House 1 is a trikona before it is a kendra.
std::string_view placementClass(int house) {
  if (yoga::isTrikonaHouse(house)) return "trikona";
  if (yoga::isKendraHouse(house)) return "kendra";
  if (yoga::isDusthanaHouse(house)) return "dusthana";
  // Houses 2, 3 and 11 end up here. With this fallback each house has exactly one class, which the
  // families built on it rely on.
  return "other";
}

// Counts six signs on from the lagna and wraps within 1 to 12. Lagna 1 gives 6 % 12 + 1 = 7; lagna
// 8 gives 13 % 12 + 1 = 2. Adding 5 first and 1 last keeps the result from becoming 0, as lagna 7
// shows: 12 % 12 + 1 = 1.
int seventhSign(const View& chart) { return ((chart.lagnaSign() + 5) % 12) + 1; }

std::string lord7(const Context& c) { return c.d1().lordOfHouse(7); }

// The 7th lord of D1 and the house it stands in.
Match seventhLordPlace(const Context& c) {
  // Has no condition of its own, so it matches whenever it is called; love_7th_empty puts its own
  // test in front. The house in the text is where the lord stands, while the houses field keeps
  // the 7th, which the row is about.
  const auto lord = lord7(c);
  return RuleMatch{.args = {{"lord", lord}, {"house", yoga::_ordinal(c.d1().houseOf(lord))}},
                   .planets = {lord},
                   .houses = {7}};
}

// Every graha standing in the 7th of D1.
Match planetsInSeventh(const Context& c) {
  const auto planets = c.d1().planetsInHouse(7);
  // No match for an empty 7th, which is the case love_7th_empty takes over.
  if (planets.empty()) return std::nullopt;
  return RuleMatch{.args = {{"planets", yoga::_list(planets)}}, .planets = planets, .houses = {7}};
}

// How hard the malefics press on the 7th of D1 against the benefics there.
struct Pressure {
  // A view is enough here because the level is only ever set to a string literal, which outlives
  // every Pressure.
  std::string_view level;
  std::vector<std::string> influences, malefics, benefics;
};

Pressure pressureOnSeventh(const View& d1) {
  Pressure p;
  p.influences = influencesOn(d1, 7);
  // Splits the influences into two lists without losing their order. Whatever is not benefic
  // counts as malefic, so the two lists together hold each influence once.
  for (const auto& graha : p.influences) (d1.isBenefic(graha) ? p.benefics : p.malefics).push_back(graha);
  if (p.malefics.empty()) {
    p.level = "clear";
  } else if (p.malefics.size() >= 2 && p.malefics.size() > p.benefics.size()) {
    p.level = "heavy";
  } else {
    p.level = "mixed";
  }
  return p;
}

// The sign a graha of D1 stands in is of the element; names the sign.
RulePredicate elementOfGraha(std::string graha, std::string_view element) {
  // The element is captured as a view, so it must point to text that lasts as long as the rule;
  // the literals in kElements do. The graha is copied because the argument is gone once this
  // function returns.
  return [graha, element](const Context& c) -> Match {
    // The sign is asked for only if the chart has the graha. A chart without it matches none of
    // the four element rows.
    if (!c.d1().has(graha)) return std::nullopt;
    const int sign = c.d1().signOf(graha);
    if (elementOf(sign) != element) return std::nullopt;
    return RuleMatch{.args = {{"sign", yoga::signName(sign)}}, .planets = {graha}};
  };
}

// Most of these rows have empty weights: they contribute a paragraph and no score. The last two,
// on Venus with a node and on the 7th lord with malefics, are ordinary weighted rows and may both
// be absent.
std::vector<AstrologyRule> _baselineRules() {
  std::vector<AstrologyRule> rules;
  for (int sign = 1; sign <= 12; ++sign) {
    // The loop variable is captured by value, so each of the twelve predicates keeps its own sign.
    // A reference would dangle once the loop ends.
    rules.push_back(marriage("love_7th_sign_" + std::string(kSignKeys[sign - 1]), "love_relationship_nature",
                             E::natalConfiguration, {}, [sign](const Context& c) -> Match {
                               if (seventhSign(c.d1()) != sign) return std::nullopt;
                               const auto lord = lord7(c);
                               return RuleMatch{.args = {{"sign", yoga::signName(sign)}, {"lord", lord}},
                                                .planets = {lord},
                                                .houses = {7}};
                             }));
  }
  for (auto element : kElements) {
    rules.push_back(love("love_moon_element_" + std::string(element), "love_emotional_style", E::natalConfiguration,
                         {}, elementOfGraha("Moon", element)));
  }
  for (int house = 1; house <= 12; ++house) {
    // One row for each house, with the plain number in the id, from love_venus_house_1 to
    // love_venus_house_12. The has test comes first, so houseOf is not asked about a Venus the
    // chart lacks.
    rules.push_back(love("love_venus_house_" + std::to_string(house), "love_venus", E::natalConfiguration, {},
                         [house](const Context& c) -> Match {
                           if (!c.d1().has("Venus") || c.d1().houseOf("Venus") != house) return std::nullopt;
                           return RuleMatch{.args = {{"house", yoga::_ordinal(house)}},
                                            .planets = {"Venus"},
                                            .houses = {house}};
                         }));
  }
  for (auto element : kElements) {
    rules.push_back(love("love_venus_element_" + std::string(element), "love_romantic_strengths",
                         E::natalConfiguration, {}, elementOfGraha("Venus", element)));
  }
  // The lord of a house of the varga, placed by the class of the house it stands in.
  const auto lordInClass = [](Varga varga, int house, std::string_view placement) -> RulePredicate {
    return [=](const Context& c) -> Match {
      // The varga may be absent from the context; the null pointer then means no match instead of
      // a crash.
      const View* chart = viewOf(c, varga);
      if (!chart) return std::nullopt;
      const auto lord = chart->lordOfHouse(house);
      const int standing = chart->houseOf(lord);
      if (placementClass(standing) != placement) return std::nullopt;
      // Reports the house the lord stands in, both in the text and in the houses field, not the
      // house it rules. A 5th lord in the 9th gives 9.
      return RuleMatch{.args = {{"lord", lord}, {"house", yoga::_ordinal(standing)}},
                       .planets = {lord},
                       .houses = {standing}};
    };
  };
  for (auto placement : kPlacementClasses) {
    rules.push_back(love("love_5th_lord_" + std::string(placement), "love_fifth_house", E::natalConfiguration, {},
                         lordInClass(Varga::d1, 5, placement)));
  }
  rules.push_back(marriage("love_7th_occupied", "love_seventh_house", E::natalConfiguration, {}, planetsInSeventh));
  // The counterpart of love_7th_occupied. Both ask planetsInHouse(7), one for something and one
  // for nothing, so exactly one of them matches; a change to either test has to be made in both.
  rules.push_back(marriage("love_7th_empty", "love_seventh_house", E::natalConfiguration, {},
                           [](const Context& c) -> Match {
                             if (!c.d1().planetsInHouse(7).empty()) return std::nullopt;
                             return seventhLordPlace(c);
                           }));
  for (auto placement : kPlacementClasses) {
    // The rows must carry the D9 mark as well as a predicate that reads D9, since lordInClass does
    // not mark the row itself.
    rules.push_back(onVarga(marriage("love_d9_7th_lord_" + std::string(placement), "love_navamsha",
                                     E::divisionalConfirmation, {}, lordInClass(Varga::d9, 7, placement)),
                            Varga::d9));
  }
  for (auto modality : kModalities) {
    // Each sign has one modality, so one of the three rows matches. It reads the sign on the 7th,
    // not the planets there.
    rules.push_back(marriage("love_7th_modality_" + std::string(modality), "love_marriage_potential",
                             E::natalConfiguration, {}, [modality](const Context& c) -> Match {
                               const int sign = seventhSign(c.d1());
                               if (modalityOf(sign) != modality) return std::nullopt;
                               return RuleMatch{.args = {{"sign", yoga::signName(sign)}}, .houses = {7}};
                             }));
  }
  for (auto level : kPressureLevels) {
    rules.push_back(marriage("love_7th_pressure_" + std::string(level), "love_stability", E::natalConfiguration, {},
                             [level](const Context& c) -> Match {
                               const auto p = pressureOnSeventh(c.d1());
                               if (p.level != level) return std::nullopt;
                               // The text names the side that explains the level: benefics when it
                               // is clear, malefics when it is mixed or heavy. With a clear 7th
                               // that nothing touches, the list is empty. The planets field keeps
                               // all influences in each case.
                               const auto& named = level == "clear" ? p.benefics : p.malefics;
                               return RuleMatch{.args = {{"planets", yoga::_list(named)}},
                                                .planets = p.influences,
                                                .houses = {7}};
                             }));
  }
  rules.push_back(marriage("love_route_unmarked", "love_marriage_route", E::natalConfiguration, {},
                           [](const Context& c) -> Match {
                             // Speaks up only when the 7th lord is linked with neither the 5th nor
                             // the 2nd lord. The route rows further down cover the same two pairs
                             // through lordsRelated, so a change in what counts as a link concerns
                             // both places.
                             if (lordsLinked(c.d1(), 5, 7) || lordsLinked(c.d1(), 2, 7)) return std::nullopt;
                             const auto lord = lord7(c);
                             return RuleMatch{.args = {{"seventh_lord", lord}}, .planets = {lord}, .houses = {2, 5, 7}};
                           }));
  rules.push_back(love("love_venus_with_node", "love_challenges", E::natalConfiguration,
                       {{"romantic_expression", -2}, {"emotional_harmony", -3}}, [](const Context& c) -> Match {
                         const auto& d1 = c.d1();
                         if (!d1.has("Venus")) return std::nullopt;
                         // Returns at the first node found, so there is one match with one name.
                         // Rahu and Ketu stand opposite each other and do not both join Venus.
                         for (const char* node : {"Rahu", "Ketu"}) {
                           if (d1.has(node) && d1.conjunct("Venus", node)) {
                             return RuleMatch{.args = {{"node", node}}, .planets = {"Venus", node}};
                           }
                         }
                         return std::nullopt;
                       }));
  rules.push_back(marriage("love_7th_lord_with_malefic", "love_challenges", E::natalConfiguration,
                           {{"marriage_stability", -3}, {"marriage_potential", -2}}, [](const Context& c) -> Match {
                             const auto& d1 = c.d1();
                             const auto lord = lord7(c);
                             std::vector<std::string> malefics;
                             for (auto graha : yoga::kGrahaNames) {
                               // The lord is left out because it would otherwise count as its own
                               // companion, even when it is a malefic such as Saturn or Mars.
                               // Grahas the chart lacks are skipped before any question about
                               // them.
                               if (graha == lord || !d1.has(graha) || d1.isBenefic(graha)) continue;
                               if (d1.conjunct(graha, lord)) malefics.emplace_back(graha);
                             }
                             if (malefics.empty()) return std::nullopt;
                             // The houses field gives the place where the lord and the malefics
                             // meet, not the 7th.
                             RuleMatch match{.args = {{"lord", lord}, {"planets", yoga::_list(malefics)}},
                                             .planets = {lord},
                                             .houses = {d1.houseOf(lord)}};
                             // Appended after the lord, so the lord stays first in the planets
                             // list.
                             match.planets.insert(match.planets.end(), malefics.begin(), malefics.end());
                             return match;
                           }));
  return rules;
}

// Gives the chart's method the two-argument form that lordWhen calls, so it can be passed by name.
bool debilitated(const View& view, const std::string& graha) { return view.isDebilitated(graha); }

// The 7th lord of D1 combust, with the Sun named beside it.
Match seventhLordCombust(const Context& c) {
  const auto lord = lord7(c);
  if (!c.d1().isCombust(lord)) return std::nullopt;
  // The Sun belongs in the list because combustion means being too close to it, though the test
  // asks about the lord alone.
  return RuleMatch{.args = {{"lord", lord}}, .planets = {lord, "Sun"}};
}

// Placement, dignity, combustion and house strength are scored one by one. A debilitated 7th lord
// in the 8th earns two rows with -3 each for marriage_potential. A house strength above -3 and
// below 4 earns neither strength row, and a lord in the 2nd, 3rd or 11th earns neither placement
// row.
std::vector<AstrologyRule> _seventhLordRules() {
  return {
      withVariants(marriage("love_7th_lord_kendra_trikona", "love_seventh_house", E::natalConfiguration,
                            {{"marriage_potential", 4}, {"marriage_stability", 3}, {"relationship_potential", 3}},
                            lordIn(7, {1, 4, 5, 7, 9, 10})),
                   2),
      marriage("love_7th_lord_dusthana", "love_challenges", E::natalConfiguration,
               {{"marriage_potential", -3}, {"marriage_stability", -3}, {"relationship_potential", -2}},
               lordIn(7, {6, 8, 12})),
      marriage("love_7th_lord_dignified", "love_romantic_strengths", E::planetDignity,
               {{"marriage_potential", 4}, {"spouse_support", 3}, {"marriage_stability", 2}},
               lordWhen(Varga::d1, 7, strongByDignity)),
      marriage("love_7th_lord_debilitated", "love_challenges", E::planetDignity,
               {{"marriage_potential", -3}, {"spouse_support", -2}}, lordWhen(Varga::d1, 7, debilitated)),
      marriage("love_7th_lord_combust", "love_challenges", E::planetDignity,
               {{"marriage_stability", -2}, {"emotional_harmony", -2}}, seventhLordCombust),
      marriage("love_seventh_house_strong", "love_seventh_house", E::natalConfiguration,
               {{"marriage_potential", 3}, {"marriage_stability", 2}}, houseStrengthAtLeast(7, 4)),
      marriage("love_seventh_house_afflicted", "love_challenges", E::natalConfiguration,
               {{"marriage_stability", -3}, {"marriage_potential", -2}}, houseStrengthAtMost(7, -3)),
  };
}

RulePredicate inSeventh(std::string graha) {
  // Requires the graha to stand in the 7th; an aspect is not enough, unlike the Saturn row below.
  // The name is needed twice, copied into the test and listed as the planet of the match.
  return when([graha](const View& d1) { return d1.houseOf(graha) == 7; }, {graha}, {7});
}

// These rows overlap on purpose of their tests: a benefic Jupiter in the 7th earns
// love_benefic_in_7th, while love_jupiter_aspects_7th asks for its aspect on that house.
std::vector<AstrologyRule> _seventhHouseRules() {
  return {
      marriage("love_jupiter_aspects_7th", "love_seventh_house", E::minorAspect,
               {{"marriage_potential", 3}, {"marriage_stability", 3}, {"spouse_support", 2}},
               when([](const View& d1) { return d1.aspectsHouse("Jupiter", 7); }, {"Jupiter"}, {7})),
      marriage("love_saturn_touches_7th", "love_stability", E::natalConfiguration,
               {{"marriage_stability", 3},
                {"commitment_depth", 3},
                {"relationship_opportunity", -2},
                {"romantic_expression", -2}},
               [](const Context& c) -> Match {
                 // onHouse lets Saturn through whether it stands in the 7th or aspects it, and the
                 // next step tells the two apart for the text. Saturn in the 1st aspects the 7th
                 // and gives "aspects".
                 if (!onHouse(c.d1(), "Saturn", 7)) return std::nullopt;
                 const bool occupies = c.d1().houseOf("Saturn") == 7;
                 return RuleMatch{.args = {{"placement", occupies ? "occupies" : "aspects"}},
                                  .planets = {"Saturn"},
                                  .houses = {7}};
               }),
      marriage("love_rahu_in_7th", "love_relationship_nature", E::natalConfiguration,
               {{"marriage_stability", -2}, {"love_marriage_tendency", 3}}, inSeventh("Rahu")),
      marriage("love_ketu_in_7th", "love_challenges", E::natalConfiguration,
               {{"emotional_harmony", -2}, {"commitment_depth", -2}}, inSeventh("Ketu")),
      marriage("love_benefic_in_7th", "love_seventh_house", E::natalConfiguration,
               {{"marriage_potential", 3}, {"spouse_support", 2}, {"emotional_harmony", 2}},
               [](const Context& c) -> Match {
                 // The true flag selects benefics. Several may stand there together, but they
                 // share one match and its weights are not multiplied.
                 const auto benefics = occupants(c.d1(), 7, true);
                 if (benefics.empty()) return std::nullopt;
                 return RuleMatch{.args = {{"planets", yoga::_list(benefics)}}, .planets = benefics, .houses = {7}};
               }),
      marriage("love_manglik", "love_manglik", E::natalConfiguration,
               {{"marriage_stability", -2}, {"romantic_expression", 2}}, grahaIn("Mars", {1, 4, 7, 8, 12})),
  };
}

// The Moon's house of D1, when the Moon stands in (or out of) a dusthana.
RulePredicate moonPlaced(bool wellPlaced) {
  return [wellPlaced](const Context& c) -> Match {
    const auto& d1 = c.d1();
    // The two settings are not exact opposites. Well placed means benefic and outside a dusthana,
    // while the other setting asks only for a dusthana. A Moon in the 5th that is not benefic
    // therefore earns neither row, and no Moon earns both.
    const bool fits = wellPlaced ? d1.isBenefic("Moon") && !d1.inDusthana("Moon") : d1.inDusthana("Moon");
    if (!fits) return std::nullopt;
    return RuleMatch{.args = {{"house", yoga::_ordinal(d1.houseOf("Moon"))}}, .planets = {"Moon"}};
  };
}

RulePredicate venusWith(std::string graha) {
  // The graha is copied into the test and also listed beside Venus, so the match names the pair
  // that was tested.
  return when([graha](const View& d1) { return d1.conjunct("Venus", graha); }, {"Venus", graha});
}

// Dignity, combustion and company are independent. Venus with both Mars and Saturn earns 4 and -3
// for romantic_expression from the two rows.
std::vector<AstrologyRule> _venusRules() {
  return {
      withVariants(love("love_venus_dignified", "love_venus", E::planetDignity,
                        {{"relationship_potential", 4}, {"romantic_expression", 3}, {"emotional_harmony", 2}},
                        dignified("Venus")),
                   2),
      love("love_venus_debilitated", "love_challenges", E::planetDignity,
           {{"relationship_potential", -3}, {"romantic_expression", -2}},
           when([](const View& d1) { return d1.isDebilitated("Venus"); }, {"Venus"})),
      love("love_venus_combust", "love_challenges", E::planetDignity,
           {{"romantic_expression", -3}, {"relationship_potential", -1}},
           when([](const View& d1) { return d1.isCombust("Venus"); }, {"Venus", "Sun"})),
      love("love_venus_mars_together", "love_relationship_nature", E::natalConfiguration,
           {{"romantic_expression", 4}, {"emotional_harmony", -1}}, venusWith("Mars")),
      love("love_venus_saturn_together", "love_relationship_nature", E::natalConfiguration,
           {{"commitment_depth", 3}, {"romantic_expression", -3}}, venusWith("Saturn")),
      love("love_moon_wellplaced", "love_emotional_style", E::natalConfiguration,
           {{"emotional_harmony", 3}, {"relationship_potential", 2}}, moonPlaced(true)),
      love("love_moon_afflicted", "love_emotional_style", E::natalConfiguration, {{"emotional_harmony", -3}},
           moonPlaced(false)),
  };
}

// The first row accepts a strong lord or a strong house, so despite its id it can match through
// the house alone. A strong lord of a house at -3 earns both rows, and their romantic_expression
// weights of 3 and -3 face each other.
std::vector<AstrologyRule> _fifthHouseRules() {
  return {
      love("love_5th_lord_strong", "love_fifth_house", E::natalConfiguration,
           {{"romantic_expression", 3}, {"relationship_potential", 3}}, lordOrHouseStrong(5)),
      love("love_5th_house_afflicted", "love_challenges", E::natalConfiguration,
           {{"romantic_expression", -3}, {"relationship_potential", -2}}, houseStrengthAtMost(5, -3)),
  };
}

// The routes do not exclude one another: a 7th lord tied to both the 5th and the 2nd lord brings 4
// for each tendency. Jupiter adds to the arranged side only when it is strong and also stands in
// or aspects the 7th.
std::vector<AstrologyRule> _routeRules() {
  return {
      withVariants(marriage("love_fifth_seventh_connected", "love_marriage_route", E::natalConfiguration,
                            {{"love_marriage_tendency", 4}, {"relationship_potential", 2}},
                            lordsRelated(5, 7, "fifth_lord", "seventh_lord")),
                   2),
      marriage("love_second_seventh_connected", "love_marriage_route", E::natalConfiguration,
               {{"arranged_marriage_tendency", 4}, {"marriage_stability", 2}},
               lordsRelated(2, 7, "second_lord", "seventh_lord")),
      marriage("love_jupiter_guides_marriage", "love_marriage_route", E::natalConfiguration,
               {{"arranged_marriage_tendency", 2}, {"marriage_stability", 2}},
               when([](const View& d1) { return d1.isStrongByDignity("Jupiter") && onHouse(d1, "Jupiter", 7); },
                    {"Jupiter"}, {7})),
  };
}

std::vector<AstrologyRule> _navamshaRules() {
  // Marks a finished row as belonging to D9. It does not touch the predicate, so each row still
  // has to read D9 by itself.
  const auto d9 = [](AstrologyRule rule) { return onVarga(std::move(rule), Varga::d9); };
  return {
      d9(marriage("love_d9_lagna_lord_strong", "love_navamsha", E::divisionalConfirmation,
                  {{"marriage_potential", 3}, {"marriage_stability", 3}}, lordWhen(Varga::d9, 1, strongByDignity))),
      d9(marriage("love_d9_7th_lord_strong", "love_navamsha", E::divisionalConfirmation,
                  {{"marriage_potential", 4}, {"spouse_support", 3}, {"marriage_stability", 2}},
                  lordWhen(Varga::d9, 7, strongByDignity))),
      d9(marriage("love_d9_7th_lord_weak", "love_challenges", E::divisionalConfirmation,
                  {{"marriage_potential", -3}, {"marriage_stability", -2}},
                  lordWhen(Varga::d9, 7, debilitatedOrInDusthana))),
      d9(marriage("love_d9_venus_strong", "love_navamsha", E::divisionalConfirmation,
                  {{"marriage_potential", 3}, {"emotional_harmony", 2}}, [](const Context& c) -> Match {
                    const auto* view = c.chart(Varga::d9);
                    // The null test must come first, because the chart is a pointer that can be
                    // empty when D9 is not available.
                    if (!view || !view->isStrongByDignity("Venus")) return std::nullopt;
                    return RuleMatch{.planets = {"Venus"}};
                  })),
  };
}

std::vector<AstrologyRule> _spouseRules() {
  auto darakaraka = marriage("love_darakaraka", "love_spouse", E::natalConfiguration, {{"spouse_support", 2}},
                             [](const Context& c) -> Match {
                               // The karakas are worked out from the kundali, so a context without
                               // one gives no match.
                               if (!c.kundali) return std::nullopt;
                               const auto karakas = CharaKarakas::ofKundali(*c.kundali);
                               // Fewer than seven karakas is treated as no result. The size test
                               // also protects back(), which must not be called on an empty list.
                               if (!karakas || karakas->order.size() < 7) return std::nullopt;
                               // The last in the order is the one taken, whether the list holds
                               // seven entries or more. Its house is then read from D1.
                               const std::string& dara = karakas->order.back();
                               return RuleMatch{
                                   .args = {{"planet", dara}, {"house", yoga::_ordinal(c.d1().houseOf(dara))}},
                                   .planets = {dara}};
                             });
  // This row is built outside the list so that its layer weight can be set before it is moved in;
  // moving it first would leave the change on an emptied object.
  darakaraka.layerWeight = 0.5;
  return {
      marriage("love_spouse_from_7th_sign", "love_spouse", E::natalConfiguration, {{"spouse_support", 1}},
               seventhLordPlace),
      marriage("love_spouse_planets_in_7th", "love_spouse", E::natalConfiguration, {{"spouse_support", 1}},
               planetsInSeventh),
      std::move(darakaraka),
  };
}

// Saturn, Mars and the nodes each earn a word of advice when they stand in
// or aspect the 7th; the general advice is always given.
std::vector<AstrologyRule> _adviceRules() {
  std::vector<AstrologyRule> rules;
  // Only the first entry spells out std::pair; it fixes the element type, and the remaining braces
  // are converted to it.
  for (const auto& [key, graha] : {std::pair{"saturn", "Saturn"}, {"mars", "Mars"}, {"rahu", "Rahu"}, {"ketu", "Ketu"}}) {
    // The capture turns the name into a string owned by the predicate. Each planet is tested
    // alone, so a chart may earn several of these rows or none.
    rules.push_back(marriage(std::string("love_advice_") + key, "love_advice", E::natalConfiguration, {},
                             [graha = std::string(graha)](const Context& c) -> Match {
                               if (!c.d1().has(graha) || !onHouse(c.d1(), graha, 7)) return std::nullopt;
                               return RuleMatch{.planets = {graha}, .houses = {7}};
                             }));
  }
  // Has no condition, so the section gets this row even when none of the four planets touches the
  // 7th.
  rules.push_back(withVariants(marriage("love_advice_general", "love_advice", E::natalConfiguration, {},
                                        [](const Context& c) -> Match {
                                          return RuleMatch{.args = {{"lord", lord7(c)}}, .houses = {7}};
                                        }),
                               2));
  return rules;
}

std::vector<AstrologyRule> _timingRules() {
  // The predicate accepts any chart; the gate carries the whole condition. The dasha row below has
  // a predicate of its own besides its gate.
  return {
      gated(love("love_transit_activation", "love_advice", E::transit, {{"relationship_opportunity", 3}}, always),
            {Activation::natalPromise, Activation::transitActivation}),
      gated(love("love_dasha_activation", "love_advice", E::mahadasha,
                 {{"relationship_opportunity", 3}, {"marriage_potential", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kLoveRules() {
  // The builders are listed, not called, here; joined receives them in the order the rows must
  // have. The baseline rows have to stay first, so that a section opens with its general
  // paragraph. The vector is made once, and all callers share it by const reference.
  static const std::vector<AstrologyRule> rules =
      joined({_baselineRules, _seventhLordRules, _seventhHouseRules, _venusRules, _fifthHouseRules, _routeRules,
              _navamshaRules, _spouseRules, _adviceRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
