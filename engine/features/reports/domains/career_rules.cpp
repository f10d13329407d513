/*
 * Builds the table of career rules, each pairing fixed axis weights with a predicate that is run
 * later against one chart context. A predicate returns nothing when its condition fails, or a
 * match carrying the text arguments, planets and houses that the condition involved. Small
 * factories make the predicates that several rows share, and lambdas written in place cover the
 * single cases. The group functions return their rows in order, and kCareerRules joins them once
 * into a list that lives as long as the program.
 */
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domain_registry.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The career catalogue: the 10th lord and house, the planets in the 10th,
// yogas, the D10, employment against business, foreign work and timing.
// Rows keep this order; it is also the order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;

// Fixes the domain so that the rows below need not name it. The call has to be qualified, because
// a plain row here finds this five-argument function first. The weight list only refers to a
// temporary array, so it must be used during the call, as rows::row does by copying it into a map;
// do not store it or capture it in a predicate.
AstrologyRule row(std::string id, std::string section, EvidenceKind evidence, Weights w, RulePredicate predicate) {
  return rows::row(ReportDomain::career, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// A dignity test of the 10th lord of D1.
template <typename Test>
RulePredicate tenthLordWhen(Test test, bool withSun = false) {
  // The test and the flag are captured by value because the predicate outlives this call.
  return [test, withSun](const Context& c) -> Match {
    const auto lord = c.d1().lordOfHouse(10);
    if (!test(c.d1(), lord)) return std::nullopt;
    RuleMatch match{.args = {{"lord", lord}}, .planets = {lord}};
    // Used for combustion, where the Sun is a party to the condition as well as the lord.
    if (withSun) match.planets.push_back("Sun");
    return match;
  };
}

// The lords of two houses of D1 in each other's signs.
RulePredicate exchange(int a, int b, std::string keyA, std::string keyB) {
  return [=](const Context& c) -> Match {
    const auto lordA = c.d1().lordOfHouse(a);
    const auto lordB = c.d1().lordOfHouse(b);
    // One planet can rule both houses, and it cannot exchange signs with itself. With Virgo
    // rising, for example, Mercury rules both the 1st (Virgo) and the 10th (Gemini), so the lagna
    // and tenth exchange is ruled out before parivartana is asked.
    if (lordA == lordB || !c.d1().parivartana(lordA, lordB)) return std::nullopt;
    return RuleMatch{.args = {{keyA, lordA}, {keyB, lordB}}, .planets = {lordA, lordB}, .houses = {a, b}};
  };
}

// The grahas of the 10th of D1 that are, or are not, benefic.
RulePredicate tenthOccupants(bool benefic) {
  // Called once with true and once with false, this splits the occupants of the 10th into two
  // complementary lists. In a mixed house both rows match, each naming only its own planets; in an
  // empty house neither does, so the "planets" argument is never an empty list.
  return [benefic](const Context& c) -> Match {
    const auto names = occupants(c.d1(), 10, benefic);
    if (names.empty()) return std::nullopt;
    return RuleMatch{.args = {{"planets", yoga::_list(names)}}, .planets = names, .houses = {10}};
  };
}

// Carries no text arguments, since each row that uses it is written for one fixed graha.
RulePredicate aspectsTenth(std::string graha) {
  return [graha](const Context& c) -> Match {
    if (!c.d1().aspectsHouse(graha, 10)) return std::nullopt;
    return RuleMatch{.planets = {graha}, .houses = {10}};
  };
}

// Tests the placement alone, without regard to dignity. A planet found here is also listed by one
// of the two tenthOccupants rows, so a single occupant of the 10th matches at least two rows of
// the catalogue.
AstrologyRule _planetInTenth(const std::string& planet, std::string section, Weights w, std::string id) {
  return row(std::move(id), std::move(section), EvidenceKind::natalConfiguration, w,
             [planet](const Context& c) -> Match {
               if (c.d1().houseOf(planet) != 10) return std::nullopt;
               return RuleMatch{.args = {{"planet", planet}}, .planets = {planet}, .houses = {10}};
             });
}

// Every yoga match the chart's report files under the section, over all its
// groups in report order.
std::vector<yoga::YogaMatch> _yogasIn(const AstrologyAnalysisContext& context, yoga::YogaSection section) {
  std::vector<yoga::YogaMatch> matches;
  // A null pointer for the section leaves the list empty, which callers read as no yoga found.
  // Matches are copied as they come, without merging repeats across groups.
  if (const auto* groups = context.yogas.section(section)) {
    for (const auto& group : *groups) matches.insert(matches.end(), group.matches.begin(), group.matches.end());
  }
  return matches;
}

using E = EvidenceKind;

// The placement rows cover separate houses, so at most one of them matches: a lord in the 4th
// gives only the kendra row, and a lord in the 2nd or 3rd gives none. The 10th is left out of the
// kendra list because it has its own row; adding it there would make both match. Rows for a single
// house pass false to lordIn, which drops the "house" argument. The dignity and exchange rows are
// independent of placement and can match beside it.
std::vector<AstrologyRule> _tenthLordRules() {
  return {
      withVariants(row("career_10th_lord_in_10th", "career_tenth_lord", E::natalConfiguration,
                       {{"career_strength", 5}, {"career_stability", 4}, {"recognition", 3}, {"specialist_depth", 2}},
                       lordIn(10, {10}, false)),
                   2),
      withVariants(row("career_10th_lord_in_11th", "career_tenth_lord", E::natalConfiguration,
                       {{"career_growth", 3}, {"professional_income", 4}, {"network_support", 3}, {"career_strength", 2}},
                       lordIn(10, {11}, false)),
                   2),
      row("career_10th_lord_in_kendra", "career_tenth_lord", E::natalConfiguration,
          {{"career_strength", 3}, {"career_stability", 3}, {"recognition", 2}}, lordIn(10, {1, 4, 7})),
      row("career_10th_lord_in_trikona", "career_tenth_lord", E::natalConfiguration,
          {{"career_strength", 3}, {"career_growth", 2}, {"recognition", 2}}, lordIn(10, {5, 9})),
      row("career_10th_lord_in_6th", "career_tenth_lord", E::natalConfiguration,
          {{"employment_fit", 4}, {"career_strength", 1}, {"career_stability", -2}, {"entrepreneurship", -2}},
          lordIn(10, {6}, false)),
      row("career_10th_lord_in_8th", "career_challenges", E::natalConfiguration,
          {{"career_stability", -4}, {"career_strength", -2}, {"specialist_depth", 2}}, lordIn(10, {8}, false)),
      row("career_10th_lord_in_12th", "career_foreign", E::natalConfiguration,
          {{"foreign_career", 4}, {"career_stability", -2}, {"recognition", -1}}, lordIn(10, {12}, false)),
      row("career_10th_lord_exalted", "career_strengths", E::planetDignity,
          {{"career_strength", 4}, {"recognition", 3}, {"career_growth", 2}},
          tenthLordWhen([](const yoga::YogaChartView& d1, const std::string& l) { return d1.isExalted(l); })),
      row("career_10th_lord_own_sign", "career_strengths", E::planetDignity,
          {{"career_strength", 3}, {"career_stability", 3}},
          tenthLordWhen([](const yoga::YogaChartView& d1, const std::string& l) {
            // Moolatrikona is asked for separately because it need not fall in a sign the planet
            // owns: the Moon's is traditionally in Taurus, while its own sign is Cancer.
            return d1.inOwnSign(l) || d1.inMoolatrikona(l);
          })),
      row("career_10th_lord_debilitated", "career_challenges", E::planetDignity,
          {{"career_strength", -4}, {"recognition", -2}, {"career_stability", -2}},
          tenthLordWhen([](const yoga::YogaChartView& d1, const std::string& l) { return d1.isDebilitated(l); })),
      row("career_10th_lord_combust", "career_challenges", E::planetDignity,
          {{"recognition", -3}, {"career_strength", -2}},
          tenthLordWhen([](const yoga::YogaChartView& d1, const std::string& l) { return d1.isCombust(l); }, true)),
      row("career_lagna_tenth_exchange", "career_strengths", E::natalConfiguration,
          {{"career_strength", 5}, {"leadership", 4}, {"recognition", 4}, {"entrepreneurship", 2}},
          exchange(1, 10, "lagna_lord", "tenth_lord")),
      row("career_tenth_eleventh_exchange", "career_growth_potential", E::natalConfiguration,
          {{"professional_income", 4}, {"career_growth", 3}, {"network_support", 2}},
          exchange(10, 11, "tenth_lord", "eleventh_lord")),
  };
}

// The first two rows read the same strength from opposite ends and cannot both match, while a
// house from -2 to 3 inclusive gets neither. The remaining rows look at occupants and aspects on
// their own, so they can match whatever the strength is.
std::vector<AstrologyRule> _tenthHouseRules() {
  return {
      row("career_tenth_house_strong", "career_tenth_house", E::natalConfiguration,
          {{"career_strength", 3}, {"career_stability", 2}},
          [](const Context& c) -> Match {
            // The bound is strict: a strength of 3 is not enough here, although 3 is enough for
            // the 7th house in the business row of _directionRules.
            if (houseStrength(c.d1(), 10) <= 3) return std::nullopt;
            return RuleMatch{.houses = {10}};
          }),
      row("career_tenth_house_afflicted", "career_challenges", E::natalConfiguration,
          {{"career_strength", -3}, {"career_stability", -3}},
          [](const Context& c) -> Match {
            if (houseStrength(c.d1(), 10) >= -2) return std::nullopt;
            return RuleMatch{.houses = {10}};
          }),
      row("career_benefic_in_10th", "career_tenth_house", E::natalConfiguration,
          {{"career_strength", 2}, {"recognition", 2}, {"network_support", 1}}, tenthOccupants(true)),
      row("career_malefic_in_10th_upachaya", "career_tenth_house", E::natalConfiguration,
          {{"career_strength", 2}, {"career_growth", 2}, {"career_stability", -1}}, tenthOccupants(false)),
      row("career_jupiter_aspects_10th", "career_tenth_house", E::minorAspect,
          {{"career_strength", 2}, {"recognition", 2}, {"network_support", 2}}, aspectsTenth("Jupiter")),
      row("career_saturn_aspects_10th", "career_stability_analysis", E::minorAspect,
          {{"career_stability", 2}, {"career_growth", -1}, {"specialist_depth", 2}}, aspectsTenth("Saturn")),
  };
}

// Each of the nine grahas has one row for standing in the 10th, and several match together when
// the house is shared. The dignity rows that follow do not depend on the house, so a dignified Sun
// in the 10th matches both of its rows.
std::vector<AstrologyRule> _planetRules() {
  return {
      _planetInTenth("Sun", "career_leadership", {{"leadership", 4}, {"recognition", 4}, {"career_strength", 3}},
                     "career_sun_in_10th"),
      _planetInTenth("Saturn", "career_personality",
                     {{"career_stability", 3}, {"specialist_depth", 3}, {"employment_fit", 2}},
                     "career_saturn_in_10th"),
      _planetInTenth("Mercury", "career_skills",
                     {{"specialist_depth", 3}, {"network_support", 2}, {"entrepreneurship", 2}},
                     "career_mercury_in_10th"),
      _planetInTenth("Jupiter", "career_skills", {{"recognition", 3}, {"network_support", 3}, {"career_strength", 2}},
                     "career_jupiter_in_10th"),
      _planetInTenth("Mars", "career_personality", {{"leadership", 3}, {"career_growth", 2}, {"career_stability", -1}},
                     "career_mars_in_10th"),
      _planetInTenth("Venus", "career_skills", {{"network_support", 3}, {"recognition", 2}, {"specialist_depth", 1}},
                     "career_venus_in_10th"),
      _planetInTenth("Moon", "career_personality",
                     {{"network_support", 3}, {"career_stability", -1}, {"recognition", 2}}, "career_moon_in_10th"),
      _planetInTenth("Rahu", "career_personality",
                     {{"foreign_career", 4}, {"entrepreneurship", 3}, {"career_stability", -2}}, "career_rahu_in_10th"),
      _planetInTenth("Ketu", "career_personality",
                     {{"specialist_depth", 4}, {"recognition", -2}, {"entrepreneurship", -1}}, "career_ketu_in_10th"),
      row("career_sun_dignified", "career_planets", E::planetDignity, {{"leadership", 3}, {"recognition", 3}},
          dignified("Sun")),
      row("career_saturn_dignified", "career_planets", E::planetDignity,
          {{"career_stability", 3}, {"employment_fit", 2}, {"specialist_depth", 2}}, dignified("Saturn")),
      [] {
        // Built in a lambda that is called on the spot, because layerWeight is set on the finished
        // rule and none of the row builders takes it.
        auto rule = row("career_amatyakaraka_dignified", "career_planets", E::planetDignity,
                        {{"career_strength", 3}, {"network_support", 2}}, [](const Context& c) -> Match {
                          // The karakas are computed from the kundali, which a context may lack;
                          // this check has to come before the pointer is dereferenced.
                          if (!c.kundali) return std::nullopt;
                          const auto karakas = CharaKarakas::ofKundali(*c.kundali);
                          // Both checks guard the read of index 1 below: the karakas may not be
                          // formed at all, or the order may hold fewer than two names.
                          if (!karakas || karakas->order.size() < 2) return std::nullopt;
                          const std::string& amatya = karakas->order[1];
                          if (!c.d1().isStrongByDignity(amatya)) return std::nullopt;
                          return RuleMatch{.args = {{"planet", amatya}}, .planets = {amatya}};
                        });
        rule.layerWeight = 0.5;
        return rule;
      }(),
  };
}

// The match carries only the number of yogas as text and names no planets. Groups holding 2 and 1
// matches, for example, give a "count" of "3".
RulePredicate anyYogaIn(yoga::YogaSection section) {
  return [section](const Context& c) -> Match {
    const auto n = _yogasIn(c, section).size();
    if (n == 0) return std::nullopt;
    return RuleMatch{.args = {{"count", std::to_string(n)}}};
  };
}

// The two sections are looked up separately, so a chart with yogas in both matches both rows, and
// the weights for career_strength and career_stability then pull in different directions.
std::vector<AstrologyRule> _yogaRules() {
  return {
      row("career_raja_yoga_present", "career_strengths", E::yoga,
          {{"career_strength", 4}, {"recognition", 3}, {"leadership", 3}},
          anyYogaIn(yoga::YogaSection::mostAuspicious)),
      row("career_yoga_challenging_present", "career_cautions", E::yoga,
          {{"career_stability", -2}, {"career_strength", -1}}, anyYogaIn(yoga::YogaSection::challenging)),
  };
}

// onVarga only records the division on the rule and does not choose the chart the predicate reads,
// so each predicate must ask for D10 itself; change both together. Without a D10 view none of
// these rows match. The strong and weak rows for the tenth lord do not exclude each other: a lord
// that is strong by dignity but stands in a dusthana matches both.
std::vector<AstrologyRule> _dashamshaRules() {
  return {
      onVarga(row("career_d10_lagna_lord_strong", "career_dashamsha", E::divisionalConfirmation,
                  {{"career_strength", 3}, {"career_stability", 2}}, lordWhen(Varga::d10, 1, strongByDignity)),
              Varga::d10),
      onVarga(row("career_d10_tenth_lord_strong", "career_dashamsha", E::divisionalConfirmation,
                  {{"career_strength", 3}, {"career_growth", 2}, {"recognition", 2}},
                  lordWhen(Varga::d10, 10, strongByDignity)),
              Varga::d10),
      onVarga(row("career_d10_tenth_lord_weak", "career_challenges", E::divisionalConfirmation,
                  {{"career_strength", -3}, {"career_stability", -2}},
                  lordWhen(Varga::d10, 10, debilitatedOrInDusthana)),
              Varga::d10),
      // Names the D1 10th lord, found in the 10th of D10 or ruling it there.
      onVarga(row("career_d1_d10_agree", "career_dashamsha", E::divisionalConfirmation,
                  {{"career_strength", 3}, {"career_stability", 3}},
                  [](const Context& c) -> Match {
                    const auto* d10 = c.chart(Varga::d10);
                    if (!d10) return std::nullopt;
                    const auto lord = c.d1().lordOfHouse(10);
                    // Either link is enough, and the row is dropped only when both are absent. If
                    // Saturn rules the 10th of D1, it matches by standing in the 10th of D10 from
                    // any sign, or by ruling that house while placed elsewhere.
                    if (d10->houseOf(lord) != 10 && d10->lordOfHouse(10) != lord) return std::nullopt;
                    return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}};
                  }),
              Varga::d10),
  };
}

// The business and service rows are separate tests and not a choice between two outcomes, so one
// chart can match both, or neither.
std::vector<AstrologyRule> _directionRules() {
  return {
      row("career_business_indication", "career_employment_vs_business", E::natalConfiguration,
          {{"entrepreneurship", 4}, {"employment_fit", -2}},
          [](const Context& c) -> Match {
            const auto& d1 = c.d1();
            const auto lord7 = d1.lordOfHouse(7);
            // Rejects only when both signs are missing. A 7th house of strength 1 still matches if
            // the 10th lord stands in it, while strength 2 with the 10th lord in the 4th does not.
            // The match names the 7th lord in either case, even when the 10th lord was the reason.
            if (houseStrength(d1, 7) < 3 && d1.houseOf(d1.lordOfHouse(10)) != 7) return std::nullopt;
            return RuleMatch{.args = {{"lord", lord7}}, .planets = {lord7}, .houses = {7, 10}};
          }),
      row("career_service_indication", "career_employment_vs_business", E::natalConfiguration,
          {{"employment_fit", 4}, {"entrepreneurship", -1}},
          [](const Context& c) -> Match {
            const auto& d1 = c.d1();
            const auto lord6 = d1.lordOfHouse(6);
            // onHouse accepts an aspect as well as presence, so Saturn need not occupy the 10th.
            // The 6th lord is reported even when Saturn alone met the condition, and planets is
            // left empty.
            if (!onHouse(d1, "Saturn", 10) && !onHouse(d1, lord6, 10)) return std::nullopt;
            return RuleMatch{.args = {{"lord", lord6}}, .houses = {6, 10}};
          }),
      row("career_foreign_indication", "career_foreign", E::natalConfiguration, {{"foreign_career", 3}},
          [](const Context& c) -> Match {
            const auto& d1 = c.d1();
            const int rahu = d1.houseOf("Rahu");
            const bool rahuAngular = rahu == 1 || rahu == 4 || rahu == 7 || rahu == 10;
            // One of three signs is enough, and they are not equally strict: the 12th lord may
            // stand in the 10th or only aspect it, while the 9th lord must stand there. The match
            // lists houses 9, 10 and 12 whichever sign was found.
            if (!rahuAngular && !onHouse(d1, d1.lordOfHouse(12), 10) && d1.houseOf(d1.lordOfHouse(9)) != 10) {
              return std::nullopt;
            }
            return RuleMatch{.houses = {9, 10, 12}};
          }),
      row("career_lagna_lord_strong", "career_personality", E::planetDignity,
          {{"career_strength", 2}, {"leadership", 2}, {"entrepreneurship", 2}},
          [](const Context& c) -> Match {
            const auto lord = c.d1().lordOfHouse(1);
            if (!c.d1().isStrongByDignity(lord)) return std::nullopt;
            return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}};
          }),
  };
}

// The transit row's predicate is always, which returns an empty match for any context, so the
// condition in its name rests entirely on its gates; removing them would leave a row that tests
// nothing. The dasha row also tests for itself: currentDasha gives no match without a running
// mahadasha, and adds "antar" only when there is an antardasha.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(row("career_jupiter_transit_10th", "career_growth_potential", E::transit,
                {{"career_opportunity", 3}, {"career_growth", 2}}, always),
            {Activation::natalPromise, Activation::transitActivation}),
      gated(row("career_dasha_activation", "career_growth_potential", E::mahadasha,
                {{"career_opportunity", 3}, {"career_growth", 2}, {"career_strength", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kCareerRules() {
  // Built on the first call and shared by later ones, so callers may keep the reference. The
  // predicates hold no chart data and take the context as an argument, which lets one list serve
  // every chart. A new group has to be added here, at the place where its paragraphs should
  // appear.
  static const std::vector<AstrologyRule> rules = joined(
      {_tenthLordRules, _tenthHouseRules, _planetRules, _yogaRules, _dashamshaRules, _directionRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
