#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/astrology_rule.h"
#include "features/reports/domain_registry.h"
#include "features/yoga/rules/yoga_rule_support.h"

// Small builders the catalogue files write their rows with, so a row reads as
// its table line: id, section, evidence, weights, predicate.
namespace tarvano::reports::rows {

using Match = std::optional<RuleMatch>;
using Context = AstrologyAnalysisContext;
using Weights = std::initializer_list<std::pair<std::string_view, int>>;

// Axis ids are looked up, so a misspelt one fails on first use.
inline std::map<ReportAxis, int> weights(Weights list) {
  std::map<ReportAxis, int> map;
  for (const auto& [id, weight] : list) map.emplace(axis(id), weight);
  return map;
}

inline AstrologyRule row(ReportDomain domain, std::string id, std::string section, EvidenceKind evidence, Weights w,
                         RulePredicate predicate) {
  return AstrologyRule{.id = std::move(id),
                       .domain = domain,
                       .category = std::move(section),
                       .evidence = evidence,
                       .weights = weights(w),
                       .predicate = std::move(predicate)};
}

inline AstrologyRule withVariants(AstrologyRule rule, int variants) {
  rule.variants = variants;
  return rule;
}

inline AstrologyRule gated(AstrologyRule rule, std::set<Activation> gates) {
  rule.gates = std::move(gates);
  return rule;
}

inline AstrologyRule onVarga(AstrologyRule rule, Varga varga) {
  rule.varga = varga;
  return rule;
}

// The D1 lords of houses a and b when they are two planets related by sign,
// aspect or exchange; none when one planet rules both.
inline std::optional<std::pair<std::string, std::string>> relatedLords(const Context& c, int a, int b) {
  auto lordA = c.d1().lordOfHouse(a);
  auto lordB = c.d1().lordOfHouse(b);
  if (lordA == lordB || !c.d1().related(lordA, lordB)) return std::nullopt;
  return std::pair{std::move(lordA), std::move(lordB)};
}

// relatedLords as a row: the lords under their keys, the houses ascending.
inline RulePredicate lordsRelated(int a, int b, std::string keyA, std::string keyB) {
  return [=](const Context& c) -> Match {
    const auto lords = relatedLords(c, a, b);
    if (!lords) return std::nullopt;
    return RuleMatch{.args = {{keyA, lords->first}, {keyB, lords->second}},
                     .planets = {lords->first, lords->second},
                     .houses = {std::min(a, b), std::max(a, b)}};
  };
}

inline bool among(int house, std::initializer_list<int> houses) {
  return std::find(houses.begin(), houses.end(), house) != houses.end();
}

// The view of the varga, D1 included; nullptr when the context lacks it.
inline const yoga::YogaChartView* viewOf(const Context& c, Varga varga) {
  return varga == Varga::d1 ? &c.d1() : c.chart(varga);
}

// The lord of a house of the varga's view passing test(view, lord), as
// "lord"; none without the view.
template <typename Test>
RulePredicate lordWhen(Varga varga, int house, Test test, std::vector<int> houses = {}) {
  return [=](const Context& c) -> Match {
    const auto* view = viewOf(c, varga);
    if (!view) return std::nullopt;
    const auto lord = view->lordOfHouse(house);
    if (!test(*view, lord)) return std::nullopt;
    return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}, .houses = houses};
  };
}

inline bool strongByDignity(const yoga::YogaChartView& view, const std::string& graha) {
  return view.isStrongByDignity(graha);
}
inline bool debilitatedOrInDusthana(const yoga::YogaChartView& view, const std::string& graha) {
  return view.isDebilitated(graha) || view.inDusthana(graha);
}

// The graha stands in the house or casts a sign aspect on it.
inline bool onHouse(const yoga::YogaChartView& view, std::string_view graha, int house) {
  return view.houseOf(graha) == house || view.aspectsHouse(graha, house);
}

// The lords of two houses of the view are two planets related by sign,
// aspect or exchange (relatedLords for any division).
inline bool lordsLinked(const yoga::YogaChartView& view, int a, int b) {
  const auto lordA = view.lordOfHouse(a);
  const auto lordB = view.lordOfHouse(b);
  return lordA != lordB && view.related(lordA, lordB);
}

// The grahas of a house, in graha order, that are (or are not) benefic.
inline std::vector<std::string> occupants(const yoga::YogaChartView& view, int house, bool benefic) {
  std::vector<std::string> names;
  for (const auto& graha : view.planetsInHouse(house)) {
    if (view.isBenefic(graha) == benefic) names.push_back(graha);
  }
  return names;
}

// The graha strong by dignity in D1.
inline RulePredicate dignified(std::string graha) {
  return [graha](const Context& c) -> Match {
    if (!c.d1().isStrongByDignity(graha)) return std::nullopt;
    return RuleMatch{.planets = {graha}};
  };
}

// The graha of D1 standing in one of the houses, with "house" its ordinal.
inline RulePredicate grahaIn(std::string graha, std::initializer_list<int> houses) {
  return [graha, wanted = std::vector<int>(houses)](const Context& c) -> Match {
    const int house = c.d1().houseOf(graha);
    if (std::find(wanted.begin(), wanted.end(), house) == wanted.end()) return std::nullopt;
    return RuleMatch{.args = {{"house", yoga::_ordinal(house)}}, .planets = {graha}, .houses = {house}};
  };
}

// The lord of a house of D1 standing in one of the houses, as "lord", with
// "house" its ordinal when asked.
inline RulePredicate lordIn(int of, std::initializer_list<int> houses, bool withHouseArg = true) {
  return [of, withHouseArg, wanted = std::vector<int>(houses)](const Context& c) -> Match {
    const auto lord = c.d1().lordOfHouse(of);
    const int house = c.d1().houseOf(lord);
    if (std::find(wanted.begin(), wanted.end(), house) == wanted.end()) return std::nullopt;
    RuleMatch match{.args = {{"lord", lord}}, .planets = {lord}, .houses = {house}};
    if (withHouseArg) match.args.emplace_back("house", yoga::_ordinal(house));
    return match;
  };
}

// The house of D1 has a strength of at least `least`.
inline RulePredicate houseStrengthAtLeast(int house, int least) {
  return [=](const Context& c) -> Match {
    if (houseStrength(c.d1(), house) < least) return std::nullopt;
    return RuleMatch{.houses = {house}};
  };
}

// The house of D1 has a strength of at most `most`.
inline RulePredicate houseStrengthAtMost(int house, int most) {
  return [=](const Context& c) -> Match {
    if (houseStrength(c.d1(), house) > most) return std::nullopt;
    return RuleMatch{.houses = {house}};
  };
}

// The lord of a house of D1 strong by dignity, or else the house of
// strength 3 or more; the lord as "lord".
inline RulePredicate lordOrHouseStrong(int house) {
  return [house](const Context& c) -> Match {
    const auto lord = c.d1().lordOfHouse(house);
    if (!c.d1().isStrongByDignity(lord) && houseStrength(c.d1(), house) < 3) return std::nullopt;
    return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}, .houses = {house}};
  };
}

// A test of the D1 view carried without arguments.
template <typename Test>
RulePredicate when(Test test, std::vector<std::string> planets = {}, std::vector<int> houses = {}) {
  return [=](const Context& c) -> Match {
    if (!test(c.d1())) return std::nullopt;
    return RuleMatch{.planets = planets, .houses = houses};
  };
}

// Tries the pairs of houses in order for relatedLords; on the first that
// holds, carries the lord of lordHouse as "lord".
inline RulePredicate firstLink(std::initializer_list<std::pair<int, int>> links, int lordHouse,
                               std::vector<int> houses) {
  const std::vector<std::pair<int, int>> tried(links);
  return [=](const Context& c) -> Match {
    for (const auto& [a, b] : tried) {
      if (relatedLords(c, a, b)) return RuleMatch{.args = {{"lord", c.d1().lordOfHouse(lordHouse)}}, .houses = houses};
    }
    return std::nullopt;
  };
}

// Six or more of the nine grahas in one hora (a concentration of a third):
// their number as "count", and the grahas themselves when asked for.
inline RulePredicate horaLeaning(Hora hora, bool namesGrahas = false) {
  return [=](const Context& c) -> Match {
    const auto analysis = HoraAnalysis::of(*c.kundali);
    if (!analysis || analysis->dominant() != hora || analysis->concentration() < 0.33) return std::nullopt;
    auto grahas = analysis->grahasIn(hora);
    RuleMatch match{.args = {{"count", std::to_string(grahas.size())}}};
    if (namesGrahas) match.planets = std::move(grahas);
    return match;
  };
}

// The display names of detected yogas joined by ", ".
inline std::string yogaNames(const std::vector<yoga::YogaMatch>& yogas) {
  std::vector<std::string> names;
  for (const auto& m : yogas) names.push_back(m.definition->hindiName);
  return yoga::_list(names);
}

// The current mahadasha lord as "maha", and the antardasha lord as "antar"
// when there is one; none without a running mahadasha.
inline Match currentDasha(const Context& c) {
  const auto maha = c.currentMahadasha();
  if (!maha) return std::nullopt;
  RuleMatch match{.args = {{"maha", maha->lord}}};
  if (const auto antar = c.currentAntardasha()) match.args.emplace_back("antar", antar->lord);
  return match;
}

inline Match always(const Context&) { return RuleMatch{}; }

// A catalogue: its groups' rows joined in the order given.
inline std::vector<AstrologyRule> joined(std::initializer_list<std::vector<AstrologyRule> (*)()> groups) {
  std::vector<AstrologyRule> all;
  for (auto group : groups) {
    auto rows = group();
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return all;
}

}  // namespace tarvano::reports::rows
