#pragma once

// What the catalogue tests share: a chart stated in one line of sign
// placements (D1 and, when a rule reads them, other divisions), and the
// matches of catalogue rows on it.
//
//   const auto c = chartContext({.lagna = 10, .sun = 3, .moon = 4, .mars = 6, .mercury = 3,
//                                .jupiter = 12, .venus = 2, .saturn = 7, .rahu = 5},
//                               {.d10 = yoga_test::Placements{.lagna = 4, ...}});
//   EXPECT_TRUE(matchOf(kCareerRules(), "career_10th_lord_in_10th", *c));
//   EXPECT_EQ(matchingIds(kCareerRules(), *c), (Ids{"career_10th_lord_in_10th", ...}));
//
// Grahas stand at 15 degrees unless Placements::degrees says otherwise; Ketu
// opposite Rahu unless set. The context is built the way a report builds it,
// so its yogas, hora and chara karakas come from the same record.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "features/reports/astrology_rule.h"
#include "features/reports/rule_catalogues.h"
#include "report_fixture.h"

namespace report_test {

using Ids = std::vector<std::string>;

struct Divisions {
  std::optional<yoga_test::Placements> d4{};
  std::optional<yoga_test::Placements> d9{};
  std::optional<yoga_test::Placements> d10{};
  std::optional<yoga_test::Placements> d24{};
  std::optional<yoga_test::Placements> d30{};
  // Grahas whose D1 row has no longitude (the chara karakas and the hora
  // analysis then cannot be formed).
  std::vector<std::string> withoutLongitude{};
  // Anything else of the record (birth data, ...).
  std::function<void(models::KundaliModelFields&)> edit{};
};

inline models::PlanetsListPtr rowsOf(const yoga_test::Placements& placements) {
  return std::make_shared<const models::PlanetsList>(yoga_test::planetRows(placements));
}

// D1 from the placements, each given division from its own placements; the
// context asks for every division given. Throws when no context can be built.
inline AstrologyAnalysisContextPtr chartContext(const yoga_test::Placements& d1, const Divisions& more = {}) {
  models::KundaliModelFields f = *yoga_test::kundaliOf(yoga_test::planetRows(d1));
  std::vector<Varga> vargas;
  const std::tuple<Varga, const std::optional<yoga_test::Placements>*, models::PlanetsListPtr*> lists[] = {
      {Varga::d4, &more.d4, &f.d4Planets},    {Varga::d9, &more.d9, &f.d9Planets},
      {Varga::d10, &more.d10, &f.d10Planets}, {Varga::d24, &more.d24, &f.d24Planets},
      {Varga::d30, &more.d30, &f.d30Planets}};
  for (const auto& [varga, placements, list] : lists) {
    if (!*placements) continue;
    *list = rowsOf(**placements);
    vargas.push_back(varga);
  }
  if (!more.withoutLongitude.empty()) {
    models::PlanetsList rows;
    for (const auto& row : *f.ascendantPlanets) {
      models::PlanetsFields copy = *row;
      const auto& drop = more.withoutLongitude;
      if (std::find(drop.begin(), drop.end(), copy.name.value_or("")) != drop.end()) copy.rawPosition.reset();
      rows.push_back(models::Planets::create(std::move(copy)));
    }
    f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(rows));
  }
  if (more.edit) more.edit(f);
  const FixedClock clock{kNow};
  auto context = AstrologyAnalysisContext::build(models::KundaliModel::create(std::move(f)), nullptr, vargas, clock);
  if (!context) throw std::invalid_argument("no analysis context from the placements");
  return context;
}

// The row of the catalogue with that id; throws for an id it lacks, so a
// misspelt id fails the test instead of passing it.
inline const AstrologyRule& ruleIn(const std::vector<AstrologyRule>& catalogue, std::string_view id) {
  for (const auto& rule : catalogue) {
    if (rule.id == id) return rule;
  }
  throw std::invalid_argument("no rule " + std::string(id));
}

// The rule's match as the engine would see it: none when the context lacks
// the rule's division. Gates are not consulted.
inline std::optional<RuleMatch> matchOf(const AstrologyRule& rule, const AstrologyAnalysisContext& context) {
  if (rule.varga != Varga::d1 && !context.chart(rule.varga)) return std::nullopt;
  return rule.predicate(context);
}

inline std::optional<RuleMatch> matchOf(const std::vector<AstrologyRule>& catalogue, std::string_view id,
                                        const AstrologyAnalysisContext& context) {
  return matchOf(ruleIn(catalogue, id), context);
}

// The ids of the ungated rows that match, in catalogue order.
inline Ids matchingIds(const std::vector<AstrologyRule>& catalogue, const AstrologyAnalysisContext& context) {
  Ids ids;
  for (const auto& rule : catalogue) {
    if (rule.gates.empty() && matchOf(rule, context)) ids.push_back(rule.id);
  }
  return ids;
}

// The value of a match's argument, or "" when it has none.
inline std::string argIn(const RuleMatch& match, std::string_view name) {
  const std::string* value = argOf(match.args, name);
  return value ? *value : std::string();
}

// One row tried on one chart: whether it matches, and the value of one of
// its arguments.
struct RowCase {
  const char* what;
  yoga_test::Placements chart;
  const char* rule;
  const char* arg;    // "": only whether it matches
  const char* value;  // nullptr: no match
};

inline void expectRowCases(const std::vector<AstrologyRule>& catalogue, std::initializer_list<RowCase> cases) {
  for (const auto& c : cases) {
    const auto match = matchOf(catalogue, c.rule, *chartContext(c.chart));
    EXPECT_EQ(match.has_value(), c.value != nullptr) << c.what << ": " << c.rule;
    if (match && c.value && *c.arg) EXPECT_EQ(argIn(*match, c.arg), c.value) << c.what << ": " << c.rule;
  }
}

// Every catalogue of the registry, in registry order, with its name.
inline const std::vector<std::pair<std::string, const std::vector<AstrologyRule>*>>& allCatalogues() {
  static const std::vector<std::pair<std::string, const std::vector<AstrologyRule>*>> all = {
      {"career", &kCareerRules()},   {"job", &kJobRules()},         {"love", &kLoveRules()},
      {"health", &kHealthRules()},   {"property", &kPropertyRules()}, {"wealth", &kWealthRules()},
      {"business", &kBusinessRules()}, {"trading", &kTradingRules()}, {"foreign", &kForeignRules()},
      {"education", &kEducationRules()}};
  return all;
}

}  // namespace report_test
