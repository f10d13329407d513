/*
 * Builds the job rules, from the strength of service and position to pay, colleagues, change and
 * sector, as rows that a chart either matches or not. Shared helpers supply most predicates;
 * lambdas cover the cases that combine several conditions or name a house in the text. Positive
 * and negative rows are independent, so one chart can collect both for the same score. kJobRules
 * joins the topic builders into one list on first use.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The job catalogue: the 6th house of service, position, pay, people,
// change, sector, the D10 and timing. Rows keep this order; it is also the
// order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;
using View = const yoga::YogaChartView&;

// Binds the job domain, so the rows below state only what differs between them.
AstrologyRule job(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::job, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// A strong 6th lord standing in the 6th earns the first two rows together, 4 and 2 for
// employment_strength. The affliction row starts at a house strength of -3, so -2 does not trigger
// it.
std::vector<AstrologyRule> _sixthHouseRules() {
  return {
      withVariants(job("job_6th_lord_strong", "job_current_strength", E::natalConfiguration,
                       {{"employment_strength", 4}, {"job_stability", 3}}, lordWhen(Varga::d1, 6, strongByDignity, {6})),
                   2),
      job("job_6th_lord_in_6th", "job_stability_analysis", E::natalConfiguration,
          {{"job_stability", 4}, {"employment_strength", 2}},
          lordWhen(Varga::d1, 6, [](View v, const std::string& p) { return v.houseOf(p) == 6; }, {6})),
      job("job_6th_house_afflicted", "job_workplace_challenges", E::natalConfiguration,
          {{"job_stability", -3}, {"colleague_relations", -2}},
          houseStrengthAtMost(6, -3)),
      job("job_saturn_supports_service", "job_current_strength", E::natalConfiguration,
          {{"employment_strength", 3}, {"job_stability", 3}},
          [](const Context& c) -> Match {
            // Saturn counts in the 6th, in the 10th, or anywhere it aspects the 10th. The text
            // names the house it stands in, not the one it reaches: from the 4th it aspects the
            // 10th, and the match reports the 4th.
            const int house = c.d1().houseOf("Saturn");
            if (house != 6 && house != 10 && !c.d1().aspectsHouse("Saturn", 10)) return std::nullopt;
            return RuleMatch{.args = {{"house", yoga::_ordinal(house)}}, .planets = {"Saturn"}};
          }),
  };
}

// Strength and placement of the 10th lord are scored apart, so a strong lord in the 11th adds 3
// for promotion_potential from each of two rows.
std::vector<AstrologyRule> _positionRules() {
  return {
      job("job_10th_lord_strong", "job_current_strength", E::natalConfiguration,
          {{"employment_strength", 3}, {"promotion_potential", 3}}, lordWhen(Varga::d1, 10, strongByDignity)),
      job("job_10th_lord_upachaya", "job_promotion", E::natalConfiguration,
          {{"promotion_potential", 3}, {"workplace_recognition", 2}},
          lordIn(10, {3, 6, 10, 11})),
      job("job_sun_recognition", "job_recognition", E::planetDignity,
          {{"workplace_recognition", 3}, {"senior_relations", 3}},
          dignified("Sun")),
      job("job_sun_afflicted_recognition", "job_workplace_challenges", E::planetDignity,
          {{"workplace_recognition", -3}, {"senior_relations", -2}},
          [](const Context& c) -> Match {
            if (!debilitatedOrInDusthana(c.d1(), "Sun")) return std::nullopt;
            return RuleMatch{.args = {{"house", yoga::_ordinal(c.d1().houseOf("Sun"))}}, .planets = {"Sun"}};
          }),
  };
}

// The strings given to lordsRelated label the two lords in the order of the house numbers; swap
// both or neither. A 2nd house of strength 4 qualifies, one of 3 does not.
std::vector<AstrologyRule> _payRules() {
  return {
      job("job_11th_lord_strong", "job_salary", E::natalConfiguration,
          {{"salary_growth", 4}, {"employment_strength", 1}}, lordWhen(Varga::d1, 11, strongByDignity)),
      job("job_tenth_eleventh_linked", "job_salary", E::natalConfiguration,
          {{"salary_growth", 4}, {"promotion_potential", 2}}, lordsRelated(10, 11, "tenth_lord", "eleventh_lord")),
      job("job_second_house_strong", "job_salary", E::natalConfiguration, {{"salary_growth", 2}},
          houseStrengthAtLeast(2, 4)),
  };
}

// Jupiter and Mars may act by aspect as well as by standing in the house: Mars in the 12th aspects
// the 6th and earns the friction row.
std::vector<AstrologyRule> _peopleRules() {
  return {
      job("job_benefic_on_10th_seniors", "job_seniors", E::minorAspect,
          {{"senior_relations", 3}, {"workplace_recognition", 2}},
          when([](View d1) { return onHouse(d1, "Jupiter", 10); }, {"Jupiter"}, {10})),
      job("job_eleventh_house_colleagues", "job_colleagues", E::natalConfiguration, {{"colleague_relations", 3}},
          houseStrengthAtLeast(11, 3)),
      job("job_mars_workplace_friction", "job_workplace_challenges", E::natalConfiguration,
          {{"colleague_relations", -3}, {"job_change", 2}},
          when([](View d1) { return onHouse(d1, "Mars", 6); }, {"Mars"}, {6})),
  };
}

// All four rows raise job_change, and they add up when several match. Only the Rahu and
// unsettled-lord rows also lower job_stability.
std::vector<AstrologyRule> _changeRules() {
  return {
      job("job_change_third_house", "job_change_analysis", E::natalConfiguration, {{"job_change", 3}},
          lordsRelated(3, 10, "third_lord", "tenth_lord")),
      job("job_change_twelfth_house", "job_change_analysis", E::natalConfiguration,
          {{"job_change", 3}, {"foreign_employment", 2}}, lordsRelated(12, 10, "twelfth_lord", "tenth_lord")),
      job("job_change_rahu_professional", "job_change_analysis", E::natalConfiguration,
          {{"job_change", 3}, {"job_stability", -2}, {"foreign_employment", 2}},
          grahaIn("Rahu", {3, 6, 10})),
      job("job_change_tenth_lord_unsettled", "job_change_analysis", E::natalConfiguration,
          {{"job_change", 2}, {"job_stability", -3}}, lordWhen(Varga::d1, 10, debilitatedOrInDusthana)),
  };
}

std::vector<AstrologyRule> _sectorRules() {
  return {
      job("job_government_indication", "job_sector", E::natalConfiguration, {{"government_service", 4}},
          [](const Context& c) -> Match {
            const auto& d1 = c.d1();
            // Standing in or aspecting the 10th is enough alone, while ruling the 10th or 6th
            // counts only for a strong Sun. With Scorpio rising the Sun rules the 10th: in the 6th
            // it is exalted in Aries and matches, in the 11th in Virgo it does not.
            const bool tenth = onHouse(d1, "Sun", 10);
            const bool rules = d1.lordOfHouse(10) == "Sun" || d1.lordOfHouse(6) == "Sun";
            if (!tenth && !(rules && d1.isStrongByDignity("Sun"))) return std::nullopt;
            return RuleMatch{.planets = {"Sun"}, .houses = {10}};
          }),
      job("job_foreign_indication", "job_foreign", E::natalConfiguration, {{"foreign_employment", 3}},
          [](const Context& c) -> Match {
            const auto& d1 = c.d1();
            // Holds a house number, not a planet. The row fails only if all four signs are absent:
            // 12th lord in the 10th, 12th lord in the 6th, 9th lord in the 10th, Rahu in the 12th.
            // The match lists the same four houses whichever sign was found.
            const int twelfthLord = d1.houseOf(d1.lordOfHouse(12));
            if (twelfthLord != 10 && twelfthLord != 6 && d1.houseOf(d1.lordOfHouse(9)) != 10 &&
                d1.houseOf("Rahu") != 12)
              return std::nullopt;
            return RuleMatch{.houses = {6, 9, 10, 12}};
          }),
  };
}

// The "afflicted" row judges the lord of the 10th in D10, not the planets in that house.
std::vector<AstrologyRule> _dashamshaRules() {
  return {
      onVarga(job("job_d10_sixth_lord_strong", "job_dashamsha", E::divisionalConfirmation,
                  {{"employment_strength", 3}, {"job_stability", 2}}, lordWhen(Varga::d10, 6, strongByDignity)),
              Varga::d10),
      onVarga(job("job_d10_eleventh_lord_strong", "job_dashamsha", E::divisionalConfirmation,
                  {{"salary_growth", 3}, {"promotion_potential", 2}}, lordWhen(Varga::d10, 11, strongByDignity)),
              Varga::d10),
      onVarga(job("job_d10_tenth_afflicted", "job_workplace_challenges", E::divisionalConfirmation,
                  {{"employment_strength", -3}, {"job_change", 2}}, lordWhen(Varga::d10, 10, debilitatedOrInDusthana)),
              Varga::d10),
  };
}

// The transit row's predicate accepts any chart, so its gate alone decides when it applies;
// removing the gate would make it permanent.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(job("job_dasha_activation", "job_recommended_actions", E::mahadasha,
                {{"promotion_potential", 2}, {"job_change", 2}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(job("job_transit_activation", "job_recommended_actions", E::transit,
                {{"promotion_potential", 2}, {"job_change", 2}}, always),
            {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kJobRules() {
  // Initialised once, even when several threads make the first call together. Later calls return
  // the same vector.
  static const std::vector<AstrologyRule> rules = joined({_sixthHouseRules, _positionRules, _payRules, _peopleRules,
                                                          _changeRules, _sectorRules, _dashamshaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
