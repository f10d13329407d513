/*
 * Decides which life domains the current period activates, by testing running dasha lords and
 * transiting slow planets against two fixed tables. Each engine walks the requested domains, looks
 * up the domain's table entry, checks it against the charts of the context and records a reason
 * for each match. activationAt() runs both engines and merges their states, dasha side first. The
 * reasons are translation keys with arguments, so no display text is produced here. The order of
 * the reasons follows the order of the tables and of the checks.
 */
#include "features/reports/activation.h"

#include <algorithm>

#include "features/reports/analysis_context.h"
#include "features/yoga/rules/yoga_rule_support.h"

namespace tarvano::reports {

namespace {

using transits::TransitBody;
using D = ReportDomain;

// Each entry lists, in this order, houses to occupy or aspect, houses to rule, karakas, the
// divisional chart and the houses to rule in it. The first two lists can differ: for job, a lord
// ruling house 12 counts but one sitting in 12 does not, while for house 2 it is the other way
// round. Wealth and trading name no divisional chart, so their last list is not consulted. The
// braces are positional, so reordering the struct members would change their meaning.
const std::map<ReportDomain, DomainSignificators>& significatorTable() {
  static const std::map<ReportDomain, DomainSignificators> table = {
      {D::career, {{1, 2, 6, 10, 11}, {1, 2, 6, 10, 11}, {"Sun", "Saturn", "Mercury", "Jupiter"}, Varga::d10, {1, 10}}},
      {D::job, {{2, 3, 6, 10, 11}, {3, 6, 10, 11, 12}, {"Saturn", "Sun", "Mercury", "Mars"}, Varga::d10, {1, 10}}},
      {D::love, {{5, 7, 11}, {5, 7, 11}, {"Venus", "Moon"}, Varga::d9, {1, 7}}},
      {D::marriage, {{2, 7, 8}, {2, 7, 8}, {"Venus", "Jupiter"}, Varga::d9, {1, 7}}},
      {D::health, {{1, 6, 8, 12}, {1, 6, 8, 12}, {"Sun", "Moon", "Saturn", "Mars"}, Varga::d30, {1, 6}}},
      {D::property, {{2, 4, 8, 11}, {2, 4, 8, 11}, {"Mars", "Moon", "Venus", "Saturn"}, Varga::d4, {1, 4}}},
      {D::wealth, {{2, 5, 9, 11}, {2, 5, 9, 11}, {"Jupiter", "Venus", "Mercury"}, std::nullopt, {1}}},
      {D::business, {{3, 7, 10, 11}, {1, 3, 7, 10, 11}, {"Mercury", "Mars", "Rahu", "Jupiter"}, Varga::d10, {1, 7}}},
      {D::trading, {{2, 5, 8, 11}, {2, 5, 8, 11}, {"Mercury", "Moon", "Rahu", "Jupiter"}, std::nullopt, {1}}},
      {D::foreign, {{3, 4, 9, 12}, {1, 3, 4, 9, 12}, {"Rahu", "Moon", "Saturn", "Ketu"}, Varga::d4, {1, 4}}},
      {D::education, {{2, 4, 5, 9}, {2, 4, 5, 9}, {"Mercury", "Jupiter", "Moon"}, Varga::d24, {1, 4}}},
  };
  return table;
}

// Each row holds the transiting body, the houses it triggers from the lagna, the houses whose
// natal lord it may cross, the natal planets it may cross, and houses in divisional charts. An
// empty list switches that test off. Row order decides reason order, which is why health, where
// Saturn comes first, reports Saturn before Jupiter.
const std::map<ReportDomain, std::vector<TransitTrigger>>& triggerTable() {
  constexpr auto J = TransitBody::jupiter, S = TransitBody::saturn, R = TransitBody::rahu, K = TransitBody::ketu;
  static const std::map<ReportDomain, std::vector<TransitTrigger>> table = {
      {D::career,
       {{J, {6, 10, 11}, {10}, {}, {{Varga::d10, {1, 10}}}},
        {S, {6, 10, 11}, {10}, {}, {}},
        {R, {1, 4, 6, 7, 10, 12}, {}, {}, {}},
        {K, {1, 4, 6, 7, 10, 12}, {}, {}, {}}}},
      {D::job,
       {{J, {6, 10, 11}, {6, 10}, {}, {{Varga::d10, {1, 10}}}},
        {S, {3, 6, 10, 11, 12}, {6, 10}, {}, {}},
        {R, {3, 6, 10, 12}, {}, {}, {}},
        {K, {3, 6, 10, 12}, {}, {}, {}}}},
      {D::love,
       {{J, {5, 7}, {7}, {"Venus"}, {}},
        {S, {7}, {7}, {}, {}},
        {R, {1, 5, 7, 11}, {}, {}, {}},
        {K, {1, 5, 7, 11}, {}, {}, {}}}},
      {D::marriage,
       {{J, {2, 7}, {7}, {"Venus"}, {{Varga::d9, {1, 7}}}},
        {S, {7, 8}, {7}, {}, {}},
        {R, {1, 7}, {}, {}, {}},
        {K, {1, 7}, {}, {}, {}}}},
      {D::health,
       {{S, {1, 6, 8, 12}, {}, {"Sun", "Moon"}, {}},
        {J, {1, 6}, {}, {}, {}},
        {R, {1, 6, 8, 12}, {}, {}, {}},
        {K, {1, 6, 8, 12}, {}, {}, {}}}},
      {D::property,
       {{J, {2, 4, 11}, {4}, {}, {{Varga::d4, {1, 4}}}},
        {S, {4}, {4}, {}, {}},
        {R, {4, 8}, {}, {}, {}},
        {K, {4, 8}, {}, {}, {}}}},
      {D::wealth,
       {{J, {2, 5, 9, 11}, {2, 11}, {}, {}},
        {S, {2, 11}, {11}, {}, {}},
        {R, {2, 5, 8, 11}, {}, {}, {}},
        {K, {2, 5, 8, 11}, {}, {}, {}}}},
      {D::business,
       {{J, {3, 7, 10, 11}, {7, 10}, {}, {{Varga::d10, {1, 7}}}},
        {S, {3, 7, 10, 11}, {7}, {}, {}},
        {R, {3, 7, 10, 11}, {}, {}, {}},
        {K, {3, 7, 10, 11}, {}, {}, {}}}},
      {D::trading,
       {{J, {5, 11}, {5}, {}, {}},
        {S, {5, 8}, {}, {}, {}},
        {R, {5, 8, 11}, {}, {}, {}},
        {K, {5, 8, 11}, {}, {}, {}}}},
      {D::foreign,
       {{J, {4, 9, 12}, {12}, {}, {{Varga::d4, {1, 4}}}},
        {S, {4, 12}, {12}, {}, {}},
        {R, {1, 4, 7, 9, 12}, {}, {}, {}},
        {K, {1, 4, 7, 9, 12}, {}, {}, {}}}},
      {D::education,
       {{J, {2, 4, 5, 9}, {4, 5, 9}, {}, {{Varga::d24, {1, 4}}}},
        {S, {4, 5}, {5}, {}, {}},
        {R, {4, 5, 9}, {}, {}, {}},
        {K, {4, 5, 9}, {}, {}, {}}}},
  };
  return table;
}

bool isGraha(std::string_view name) {
  return std::find(yoga::kGrahaNames.begin(), yoga::kGrahaNames.end(), name) != yoga::kGrahaNames.end();
}

bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

ActivationReason reason(std::string key, ReportArgs args) { return ActivationReason{std::move(key), std::move(args)}; }

}  // namespace

// One shared empty object, so that a lookup without a match can still return a reference that
// stays valid.
const DomainActivation& DomainActivation::none() {
  static const DomainActivation empty;
  return empty;
}

const ActivationState& ActivationState::empty() {
  static const ActivationState state;
  return state;
}

// A linear scan in insertion order; if a domain were listed twice, the first entry would win.
const DomainActivation& ActivationState::of(ReportDomain domain) const& {
  for (const auto& [d, activation] : byDomain_) {
    if (d == domain) return activation;
  }
  return DomainActivation::none();
}

// Works on a copy, so neither input changes. Merging {career, love} with {love, health} gives
// career, love, health, with the reasons of both love entries joined. Equal reasons are not
// removed.
ActivationState ActivationState::merge(const ActivationState& other) const {
  std::vector<std::pair<ReportDomain, DomainActivation>> merged = byDomain_;
  for (const auto& [domain, activation] : other.byDomain_) {
    // The search covers entries appended by this loop too, so a domain repeated in the other state
    // is folded into one entry.
    auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& p) { return p.first == domain; });
    if (it == merged.end()) {
      merged.emplace_back(domain, activation);
      continue;
    }
    auto& mine = it->second;
    mine.dashaReasons.insert(mine.dashaReasons.end(), activation.dashaReasons.begin(), activation.dashaReasons.end());
    mine.transitReasons.insert(mine.transitReasons.end(), activation.transitReasons.begin(),
                               activation.transitReasons.end());
  }
  return ActivationState(std::move(merged));
}

// Throws std::out_of_range for a domain without a table entry, unlike TransitTrigger::of, which
// answers with an empty list. A new domain therefore needs a row in significatorTable() before the
// dasha engine is asked about it.
const DomainSignificators& DomainSignificators::of(ReportDomain domain) { return significatorTable().at(domain); }

const std::vector<TransitTrigger>& TransitTrigger::of(ReportDomain domain) {
  static const std::vector<TransitTrigger> none;
  const auto& table = triggerTable();
  const auto it = table.find(domain);
  return it == table.end() ? none : it->second;
}

// Runs five checks in a fixed order: rulership, occupation, aspect, karaka and divisional
// rulership. Each match adds its own reason, so one lord can give several: for career, a lord that
// rules houses 10 and 11 and sits in 10 yields two "lord" reasons and one "occupies" reason before
// the later checks.
std::vector<ActivationReason> DashaActivationEngine::_reasons(const AstrologyAnalysisContext& context,
                                                              ReportDomain domain, const std::string& lord,
                                                              std::string_view level) {
  std::vector<ActivationReason> reasons;
  // Names outside the graha list end here, before any table or chart is consulted.
  if (!isGraha(lord)) return reasons;
  const auto& s = DomainSignificators::of(domain);
  const auto& d1 = context.d1();
  // Puts planet and level in front of the arguments of the single check, so these two lead in
  // every dasha reason.
  const auto withArgs = [&](std::string_view kind, ReportArgs own) {
    ReportArgs args{{"planet", lord}, {"level", std::string(level)}};
    args.insert(args.end(), own.begin(), own.end());
    reasons.push_back(reason("report_activation_dasha_" + std::string(kind), std::move(args)));
  };
  for (int h : s.lordHouses) {
    if (d1.lordOfHouse(h) == lord) withArgs("lord", {{"house", yoga::_ordinal(h)}});
  }
  const int house = d1.houseOf(lord);
  if (contains(s.houses, house)) withArgs("occupies", {{"house", yoga::_ordinal(house)}});
  for (int h : s.houses) {
    if (d1.aspectsHouse(lord, h)) withArgs("aspects", {{"house", yoga::_ordinal(h)}});
  }
  if (std::find(s.karakas.begin(), s.karakas.end(), lord) != s.karakas.end()) withArgs("karaka", {});
  if (s.varga) {
    // The context may not hold this chart, in which case the divisional check adds nothing and the
    // other reasons stand.
    if (const auto* chart = context.chart(*s.varga)) {
      for (int h : s.vargaHouses) {
        if (chart->lordOfHouse(h) == lord) {
          withArgs("varga_lord", {{"house", yoga::_ordinal(h)}, {"varga", upperCode(*s.varga)}});
        }
      }
    }
  }
  return reasons;
}

ActivationState DashaActivationEngine::at(const AstrologyAnalysisContext& context,
                                          const std::vector<ReportDomain>& domains, std::optional<DateTime> at) const {
  const DateTime t = at.value_or(context.now);
  if (!context.dashas || context.dashas->isEmpty()) return ActivationState::empty();
  // The levels are string literals, so the views stored here remain valid. A planet running at two
  // levels is kept twice and gives its reasons once per level, told apart by the "level" argument.
  std::vector<std::pair<dashas::DashaPeriod, std::string_view>> running;
  if (auto p = context.dashas->mahaAt(t)) running.emplace_back(*p, "maha");
  if (auto p = context.dashas->antarAt(t)) running.emplace_back(*p, "antar");
  if (auto p = context.dashas->pratyantarAt(t)) running.emplace_back(*p, "pratyantar");
  if (running.empty()) return ActivationState::empty();
  std::vector<std::pair<ReportDomain, DomainActivation>> byDomain;
  for (auto domain : domains) {
    DomainActivation activation;
    for (const auto& [period, level] : running) {
      auto found = _reasons(context, domain, period.lord, level);
      activation.dashaReasons.insert(activation.dashaReasons.end(), found.begin(), found.end());
    }
    // A domain without reasons is still listed, as a dormant entry. An empty state therefore means
    // that no period was found or no domain was asked for, not that nothing matched.
    byDomain.emplace_back(domain, std::move(activation));
  }
  return ActivationState(std::move(byDomain));
}

// Replays the sign changes on top of the start signs, later ones overwriting earlier ones. If
// Saturn starts in sign 11 and enters 12 at some instant, any earlier t gives 11 and that instant
// itself already gives 12.
std::map<transits::TransitBody, int> TransitActivationEngine::_signsAt(const transits::TransitTimeline& timeline,
                                                                      const DateTime& t) {
  std::map<transits::TransitBody, int> signs;
  for (const auto& [body, start] : timeline.startSigns) signs[body] = start.signNumber;
  for (const auto& ingress : timeline.ingresses) {
    // Stopping at the first later ingress relies on the list being sorted by time; with unsorted
    // entries, valid changes behind it would be missed.
    if (ingress.time.isAfter(t)) break;
    signs[ingress.body] = ingress.signNumber;
  }
  return signs;
}

// Tests each trigger row against the sign its body occupies at the chosen time. Positions are
// compared by whole sign, so crossing a natal planet means sharing its sign, with no limit in
// degrees.
std::vector<ActivationReason> TransitActivationEngine::_reasons(const AstrologyAnalysisContext& context,
                                                                ReportDomain domain,
                                                                const std::map<transits::TransitBody, int>& signs) {
  std::vector<ActivationReason> reasons;
  const auto& d1 = context.d1();
  const int lagna = d1.lagnaSign();
  for (const auto& row : TransitTrigger::of(domain)) {
    const auto found = signs.find(row.body);
    // A body without a known sign skips only its own row.
    if (found == signs.end()) continue;
    const int s = found->second;
    const std::string planet(transits::planet(row.body));
    const auto add = [&](std::string_view kind, ReportArgs own) {
      ReportArgs args{{"planet", planet}};
      args.insert(args.end(), own.begin(), own.end());
      reasons.push_back(reason("report_activation_transit_" + std::string(kind), std::move(args)));
    };
    for (int h : row.houses) {
      if (transits::houseFrom(s, lagna) == h) add("house", {{"house", yoga::_ordinal(h)}});
    }
    // The house number only selects the lord; what counts is the natal sign of that lord. In the
    // Jupiter row for career, if the lord of house 10 stands natally in sign 11, Jupiter
    // transiting sign 11 adds "over_lord". A planet ruling two listed houses adds one reason for
    // each.
    for (int h : row.lordHouses) {
      const std::string lord = d1.lordOfHouse(h);
      if (d1.has(lord) && d1.signOf(lord) == s) add("over_lord", {{"house", yoga::_ordinal(h)}, {"lord", lord}});
    }
    for (const auto& natal : row.natalPlanets) {
      if (isGraha(natal) && d1.has(natal) && d1.signOf(natal) == s) add("over_planet", {{"natal", natal}});
    }
    // Here houses are counted from the lagna of the divisional chart, not from the D1 lagna used
    // above, so the same transit sign can fall in different houses in the two tests.
    for (const auto& [varga, houses] : row.vargaHouses) {
      const auto* chart = context.chart(varga);
      if (!chart) continue;
      for (int h : houses) {
        if (transits::houseFrom(s, chart->lagnaSign()) == h) {
          add("varga_house", {{"house", yoga::_ordinal(h)}, {"varga", upperCode(varga)}});
        }
      }
    }
  }
  return reasons;
}

ActivationState TransitActivationEngine::at(const AstrologyAnalysisContext& context,
                                            const std::vector<ReportDomain>& domains,
                                            std::optional<DateTime> at) const {
  if (!context.transits || context.transits->isEmpty()) return ActivationState::empty();
  const DateTime t = at.value_or(context.now);
  // The signs depend only on the time, so they are worked out once and shared by all domains.
  const auto signs = _signsAt(*context.transits, t);
  if (signs.empty()) return ActivationState::empty();
  std::vector<std::pair<ReportDomain, DomainActivation>> byDomain;
  for (auto domain : domains) {
    DomainActivation activation;
    activation.transitReasons = _reasons(context, domain, signs);
    byDomain.emplace_back(domain, std::move(activation));
  }
  return ActivationState(std::move(byDomain));
}

// Without a given time both engines fall back to the same stored context.now, so they describe one
// instant. If one side returns the empty state, the merge leaves the entries of the other as they
// are.
ActivationState activationAt(const AstrologyAnalysisContext& context, const std::vector<ReportDomain>& domains,
                             std::optional<DateTime> at) {
  return DashaActivationEngine().at(context, domains, at).merge(TransitActivationEngine().at(context, domains, at));
}

}  // namespace tarvano::reports
