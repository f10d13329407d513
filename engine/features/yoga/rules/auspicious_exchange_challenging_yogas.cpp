/*
 * Detects a set of auspicious, exchange and challenging yogas in a chart and offers them as lists
 * of catalogue definitions. A detector reads the chart view, returns an empty list when its
 * conditions do not hold, and otherwise reports occurrences carrying a reason key, its parameters
 * and the grahas involved. Detectors change no shared state; the ones that serve several
 * definitions get their setting by capture when the definition is built. Small predicates for
 * strength, benefics, malefics and nodes are shared, so changing one shifts several yogas at once.
 */
#include "features/yoga/rules/auspicious_exchange_challenging_yogas.h"

#include <algorithm>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/rules/yoga_rule_support.h"

namespace tarvano::yoga {

namespace {

using C = YogaCategory;
using Occurrences = std::vector<YogaOccurrence>;
constexpr YogaNature kAuspicious = YogaNature::auspicious;
constexpr YogaNature kChallenging = YogaNature::challenging;

std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The kind of a sign exchange.
enum class ParivartanaKind { maha, khala, dainya };

// Signs are numbered from 1, so these are Taurus, Leo, Scorpio and Aquarius.
bool isFixedSign(int sign) { return sign == 2 || sign == 5 || sign == 8 || sign == 11; }

// Akhanda samrajya: Jupiter ruling the 2nd, 5th or 11th and in a kendra, with
// the lords of the 2nd, 9th and 11th strong.
Occurrences _akhandaSamrajya(const YogaChartView& view) {
  const std::vector<int> owned = view.housesOwnedBy("Jupiter");
  // Takes the first matching house in the order housesOwnedBy gives them; that one alone appears
  // in the reason as "owned", even if Jupiter rules two of the three.
  const auto first = std::find_if(owned.begin(), owned.end(), [](int h) { return h == 2 || h == 5 || h == 11; });
  if (first == owned.end()) return {};
  if (!view.inKendra("Jupiter")) return {};
  std::vector<std::string> lords;
  for (int house : {2, 9, 11}) {
    std::string lord = view.lordOfHouse(house);
    // One planet can rule two of these houses, so a lord already listed is skipped and its
    // strength is tested once.
    if (std::find(lords.begin(), lords.end(), lord) == lords.end()) lords.push_back(std::move(lord));
  }
  for (const std::string& lord : lords) {
    if (!_strong(view, lord)) return {};
  }
  return {occurrence("yoga_reason_akhanda_samrajya",
                     {{"owned", _ordinal(*first)}, {"house", _ordinal(view.houseOf("Jupiter"))}},
                     concat({"Jupiter"}, lords))};
}

// Chamara: an exalted lagna lord in a kendra aspected by Jupiter, or two
// benefics together in the 1st, 7th, 9th or 10th.
Occurrences _chamara(const YogaChartView& view) {
  // In this and the later rules the variable lagna holds the name of the lord of the 1st house,
  // not a sign.
  const std::string lagna = view.lordOfHouse(1);
  if (view.isExalted(lagna) && view.inKendra(lagna) && view.aspects("Jupiter", lagna)) {
    return {occurrence("yoga_reason_chamara_lagna_lord", {{"planet", lagna}, {"house", _ordinal(view.houseOf(lagna))}},
                       {lagna, "Jupiter"})};
  }
  // Reached only when the lagna lord form fails, so a chart gives at most one occurrence. The
  // first house in this order with two benefics is the one reported.
  for (int house : {1, 7, 9, 10}) {
    std::vector<std::string> benefics = _beneficsIn(view, house);
    if (benefics.size() >= 2) {
      return {occurrence("yoga_reason_chamara_benefics", {{"planets", _list(benefics)}, {"house", _ordinal(house)}},
                         benefics)};
    }
  }
  return {};
}

// Bheri: a strong ninth lord, with Venus, Jupiter and the lagna lord in
// kendras, or with the 1st, 2nd, 7th and 12th all occupied.
Occurrences _bheri(const YogaChartView& view) {
  const std::string ninth = view.lordOfHouse(9);
  // Both forms need the strong ninth lord, so it is checked before either of them.
  if (!_strong(view, ninth)) return {};
  const std::string lagna = view.lordOfHouse(1);
  if (view.inKendra("Venus") && view.inKendra("Jupiter") && view.inKendra(lagna)) {
    return {occurrence("yoga_reason_bheri_kendras", {{"lagnaLord", lagna}, {"ninthLord", ninth}},
                       {"Venus", "Jupiter", lagna, ninth})};
  }
  // One empty house is enough to fail. Any graha that planetsInHouse returns counts as an
  // occupant, whatever its nature or dignity.
  for (int house : {1, 2, 7, 12}) {
    if (view.planetsInHouse(house).empty()) return {};
  }
  return {occurrence("yoga_reason_bheri_houses", {{"ninthLord", ninth}}, {ninth})};
}

// Mridanga: two or more dignified planets in kendras or trikonas, with a
// strong lagna lord.
Occurrences _mridanga(const YogaChartView& view) {
  std::vector<std::string> planets;
  for (std::string_view planet : kSevenPlanets) {
    // Dignity is spelled out here because _strong would also accept a planet for its house alone,
    // and the rule asks for dignity and placement together.
    const bool dignified = view.inOwnSign(planet) || view.isExalted(planet) || view.inMoolatrikona(planet);
    if (dignified && (view.inKendra(planet) || view.inTrikona(planet))) planets.emplace_back(planet);
  }
  if (planets.size() < 2) return {};
  const std::string lagna = view.lordOfHouse(1);
  if (!_strong(view, lagna)) return {};
  return {occurrence("yoga_reason_mridanga", {{"planets", _list(planets)}, {"lagnaLord", lagna}}, planets)};
}

// Shankha: the lords of the 5th and 6th in kendras from each other, with a
// strong lagna lord.
Occurrences _shankha(const YogaChartView& view) {
  const std::string fifth = view.lordOfHouse(5);
  const std::string sixth = view.lordOfHouse(6);
  // One planet can rule both houses: counting houses by whole signs, Saturn rules Capricorn and
  // Aquarius, the 5th and 6th from Virgo. There is then no pair to relate.
  if (fifth == sixth) return {};
  // Testing one direction is enough, since the kendra relation is mutual: if the sixth lord is 4th
  // from the fifth lord, the fifth lord is 10th from the sixth, and 1 and 7 mirror themselves.
  if (!isKendraHouse(view.houseFrom(fifth, sixth))) return {};
  const std::string lagna = view.lordOfHouse(1);
  if (!_strong(view, lagna)) return {};
  return {occurrence("yoga_reason_shankha",
                     {{"fifthLord", fifth},
                      {"fifthHouse", _ordinal(view.houseOf(fifth))},
                      {"sixthLord", sixth},
                      {"sixthHouse", _ordinal(view.houseOf(sixth))}},
                     {fifth, sixth, lagna})};
}

// Pushkala: the Moon's dispositor with the lagna lord in a kendra, the lagna
// lord aspecting the lagna from a dignified or friendly sign.
Occurrences _pushkala(const YogaChartView& view) {
  const std::string moonLord = view.dispositorOf("Moon");
  const std::string lagna = view.lordOfHouse(1);
  // The rule needs two planets; a lagna lord that is also the Moon's dispositor cannot join
  // itself.
  if (moonLord == lagna) return {};
  if (!view.conjunct(moonLord, lagna) || !view.inKendra(lagna) || !view.aspectsHouse(lagna, 1)) return {};
  // _strong would be no test here, because the lagna lord has already been found in a kendra and
  // that alone satisfies it. Dignity or a friendly sign must therefore be asked for directly.
  if (!view.isStrongByDignity(lagna) && !view.inFriendlySign(lagna)) return {};
  return {occurrence("yoga_reason_pushkala",
                     {{"moonLord", moonLord}, {"lagnaLord", lagna}, {"house", _ordinal(view.houseOf(lagna))}},
                     {moonLord, lagna})};
}

// Parijata: the dispositor of the lagna lord's dispositor dignified in a
// kendra or trikona.
Occurrences _parijata(const YogaChartView& view) {
  const std::string lagna = view.lordOfHouse(1);
  const std::string first = view.dispositorOf(lagna);
  // A planet in its own sign is its own dispositor, which ends the chain. A lagna lord Mars in
  // Taurus leads to Venus, and Venus in Cancer leads on to the Moon; only the Moon's dignity and
  // house are then tested.
  if (first == lagna) return {};
  const std::string second = view.dispositorOf(first);
  if (second == first) return {};
  if (!view.isStrongByDignity(second) || !(view.inKendra(second) || view.inTrikona(second))) return {};
  return {occurrence(
      "yoga_reason_parijata",
      {{"lagnaLord", lagna}, {"first", first}, {"second", second}, {"house", _ordinal(view.houseOf(second))}},
      {lagna, first, second})};
}

// Kusuma: a fixed lagna, Venus in a kendra in a fixed sign, Saturn in the
// 10th, the Moon in a trikona joined by a benefic.
Occurrences _kusuma(const YogaChartView& view) {
  if (!isFixedSign(view.lagnaSign())) return {};
  if (!view.inKendra("Venus") || !isFixedSign(view.signOf("Venus"))) return {};
  if (view.houseOf("Saturn") != 10 || !view.inTrikona("Moon")) return {};
  std::vector<std::string> benefics;
  // Candidates are listed here instead of calling _beneficsIn, whose list includes the Moon; the
  // Moon always shares its own sign and could satisfy the test by itself.
  for (const char* graha : {"Jupiter", "Venus", "Mercury"}) {
    if (view.signOf(graha) == view.signOf("Moon") && view.isBenefic(graha)) benefics.emplace_back(graha);
  }
  if (benefics.empty()) return {};
  return {occurrence("yoga_reason_kusuma",
                     {{"venusHouse", _ordinal(view.houseOf("Venus"))},
                      {"moonHouse", _ordinal(view.houseOf("Moon"))},
                      {"benefic", _list(benefics)}},
                     concat({"Venus", "Moon", "Saturn"}, benefics))};
}

// Matsya: benefics in the 1st and 9th, a malefic in the 5th, and benefics
// with malefics in the 4th and 8th.
Occurrences _matsya(const YogaChartView& view) {
  const std::vector<std::string> first = _beneficsIn(view, 1);
  const std::vector<std::string> ninth = _beneficsIn(view, 9);
  if (first.empty() || ninth.empty() || _maleficsIn(view, 5).empty()) return {};
  // With the 1st and 9th, benefics are now needed in four different houses, and _beneficsIn knows
  // only four candidates. The yoga therefore forms only when Jupiter, Venus, Mercury and the Moon
  // all count as benefic and each stands in a different one of these houses.
  for (int house : {4, 8}) {
    if (_beneficsIn(view, house).empty() || _maleficsIn(view, house).empty()) return {};
  }
  return {occurrence("yoga_reason_matsya", {}, concat(first, ninth))};
}

// Kurma: dignified benefics in the 5th, 6th and 7th, or dignified malefics in
// the 1st, 3rd and 11th.
Occurrences _kurma(const YogaChartView& view) {
  const auto dignified = [&](const std::string& graha) {
    return view.isStrongByDignity(graha) || view.inFriendlySign(graha);
  };
  // any_of is false for an empty list, so a house without a benefic or malefic of the wanted kind
  // fails its side. One dignified graha per house is enough, even beside undignified ones.
  const auto holdsDignified = [&](const std::vector<std::string>& grahas) {
    return std::any_of(grahas.begin(), grahas.end(), dignified);
  };
  bool beneficSide = true;
  for (int house : {5, 6, 7}) beneficSide = beneficSide && holdsDignified(_beneficsIn(view, house));
  bool maleficSide = true;
  for (int house : {1, 3, 11}) maleficSide = maleficSide && holdsDignified(_maleficsIn(view, house));
  if (!beneficSide && !maleficSide) return {};
  // The benefic form is named when both sides hold. No grahas are listed, so users of the
  // occurrence must cope with an empty list.
  return {occurrence(beneficSide ? "yoga_reason_kurma_benefic" : "yoga_reason_kurma_malefic", {}, {})};
}

// Dainya when either planet stands in a dusthana, else khala when either
// stands in the 3rd, else maha.
ParivartanaKind kindOf(const Exchange& exchange) {
  // The dusthana test comes first and outranks the 3rd house: houses 3 and 8 give dainya, 3 and 10
  // khala, 2 and 11 maha.
  if (isDusthanaHouse(exchange.houseA) || isDusthanaHouse(exchange.houseB)) return ParivartanaKind::dainya;
  if (exchange.houseA == 3 || exchange.houseB == 3) return ParivartanaKind::khala;
  return ParivartanaKind::maha;
}

// Parivartana: two planets in each other's signs, by the houses involved.
Occurrences _parivartanaOf(const YogaChartView& view, ParivartanaKind kind) {
  // kindOf gives each exchange exactly one kind, so the three parivartana yogas never report the
  // same exchange. Several exchanges of one kind become several occurrences of one yoga.
  Occurrences found;
  for (const Exchange& exchange : _exchanges(view)) {
    if (kindOf(exchange) != kind) continue;
    found.push_back(occurrence("yoga_reason_parivartana",
                               {{"planetA", exchange.planetA},
                                {"houseA", _ordinal(exchange.houseA)},
                                {"planetB", exchange.planetB},
                                {"houseB", _ordinal(exchange.houseB)}},
                               {exchange.planetA, exchange.planetB}));
  }
  return found;
}

YogaDetector parivartanaFor(ParivartanaKind kind) {
  // Captured by value, because the detector outlives this call.
  return [kind](const YogaChartView& view) { return _parivartanaOf(view, kind); };
}

// Daridra: the lord of the 11th in a dusthana.
Occurrences _daridra(const YogaChartView& view) {
  const std::string lord = view.lordOfHouse(11);
  if (!view.inDusthana(lord)) return {};
  return {occurrence("yoga_reason_daridra", {{"planet", lord}, {"house", _ordinal(view.houseOf(lord))}}, {lord})};
}

// Grahana: a luminary sharing its sign with a node.
Occurrences _grahana(const YogaChartView& view, const std::string& luminary) {
  const std::optional<std::string> node = _nodeWith(view, luminary);
  if (!node) return {};
  return {occurrence("yoga_reason_grahana",
                     {{"luminary", luminary}, {"node", *node}, {"house", _ordinal(view.houseOf(luminary))}},
                     {luminary, *node})};
}

YogaDetector grahanaFor(std::string luminary) {
  // The name is moved into the closure, so the detector owns its string. Both eclipse yogas run
  // the same rule and differ only in this captured name.
  return [luminary = std::move(luminary)](const YogaChartView& view) { return _grahana(view, luminary); };
}

// Guru chandala: Jupiter with a node.
Occurrences _guruChandala(const YogaChartView& view) {
  const std::optional<std::string> node = _nodeWith(view, "Jupiter");
  if (!node) return {};
  return {occurrence("yoga_reason_guru_chandala", {{"node", *node}, {"house", _ordinal(view.houseOf("Jupiter"))}},
                     {"Jupiter", *node})};
}

// Shakata: the Moon in the 6th, 8th or 12th from Jupiter; void when the Moon
// stands in a kendra.
Occurrences _shakata(const YogaChartView& view) {
  // Counted from Jupiter, with Jupiter's own house as 1: Jupiter in the 5th and the Moon in the
  // 10th give 6, so the yoga forms. The 10th is also a kendra, so the same chart cancels it.
  const int fromJupiter = view.houseFrom("Jupiter", "Moon");
  if (!isDusthanaHouse(fromJupiter)) return {};
  const std::string moonHouse = _ordinal(view.houseOf("Moon"));
  std::optional<YogaCancellation> cancellation;
  if (view.inKendra("Moon")) {
    cancellation = YogaCancellation{YogaReason{"yoga_reason_shakata_bhanga", {{"house", moonHouse}}}, true};
  }
  // A voided occurrence is returned with its cancellation attached instead of being left out, so
  // the caller can tell a cancelled yoga from one that never formed.
  return {occurrence("yoga_reason_shakata", {{"fromJupiter", _ordinal(fromJupiter)}, {"moonHouse", moonHouse}},
                     {"Moon", "Jupiter"}, std::move(cancellation))};
}

// Angaraka: Mars with a node.
Occurrences _angaraka(const YogaChartView& view) {
  const std::optional<std::string> node = _nodeWith(view, "Mars");
  if (!node) return {};
  return {occurrence("yoga_reason_angaraka", {{"node", *node}, {"house", _ordinal(view.houseOf("Mars"))}},
                     {"Mars", *node})};
}

// Vish: the Moon with Saturn.
Occurrences _vish(const YogaChartView& view) {
  if (!view.conjunct("Moon", "Saturn")) return {};
  return {occurrence("yoga_reason_vish", {{"house", _ordinal(view.houseOf("Moon"))}}, {"Moon", "Saturn"})};
}

// Shrapit: Saturn with Rahu.
Occurrences _shrapit(const YogaChartView& view) {
  // Only Rahu counts here, so _nodeWith, which also accepts Ketu, would widen the rule.
  if (!view.conjunct("Saturn", "Rahu")) return {};
  return {occurrence("yoga_reason_shrapit", {{"house", _ordinal(view.houseOf("Saturn"))}}, {"Saturn", "Rahu"})};
}

// Arishta lagnesha: the lagna lord in a dusthana; softened when it is
// dignified there.
Occurrences _arishtaLagnesha(const YogaChartView& view) {
  const std::string lagna = view.lordOfHouse(1);
  if (!view.inDusthana(lagna)) return {};
  std::optional<YogaCancellation> cancellation;
  if (view.isStrongByDignity(lagna)) {
    // The false marks a partial cancellation: the occurrence stands, and buildYogaCardText shows
    // this reason among the card's modifiers.
    cancellation = YogaCancellation{YogaReason{"yoga_reason_arishta_lagnesha_softened", {{"planet", lagna}}}, false};
  }
  return {occurrence("yoga_reason_arishta_lagnesha", {{"planet", lagna}, {"house", _ordinal(view.houseOf(lagna))}},
                     {lagna}, std::move(cancellation))};
}

}  // namespace

// Only these four can be listed, and each must still be judged benefic by the view for this chart.
// The fixed order is also the order of the names in reasons and graha lists.
std::vector<std::string> _beneficsIn(const YogaChartView& view, int house) {
  std::vector<std::string> found;
  for (const char* graha : {"Jupiter", "Venus", "Mercury", "Moon"}) {
    if (view.houseOf(graha) == house && view.isBenefic(graha)) found.emplace_back(graha);
  }
  return found;
}

// Goes through all of kGrahaNames and takes whatever the view does not call benefic, so one of the
// four candidates of _beneficsIn appears here when it is judged malefic.
std::vector<std::string> _maleficsIn(const YogaChartView& view, int house) {
  std::vector<std::string> found;
  for (std::string_view graha : kGrahaNames) {
    if (view.houseOf(graha) == house && !view.isBenefic(graha)) found.emplace_back(graha);
  }
  return found;
}

// Any one of the three is enough: a planet without dignity is strong in the 4th, while in the 3rd
// it needs dignity.
bool _strong(const YogaChartView& view, const std::string& graha) {
  return view.isStrongByDignity(graha) || view.inKendra(graha) || view.inTrikona(graha);
}

std::vector<Exchange> _exchanges(const YogaChartView& view) {
  std::vector<Exchange> found;
  for (std::size_t i = 0; i < kSevenPlanets.size(); ++i) {
    // Starting at i + 1 visits each pair once and never pairs a planet with itself. planetA is
    // thus the one that comes earlier in kSevenPlanets, and houseA belongs to it.
    for (std::size_t j = i + 1; j < kSevenPlanets.size(); ++j) {
      const std::string_view a = kSevenPlanets[i];
      const std::string_view b = kSevenPlanets[j];
      if (view.parivartana(a, b)) {
        found.push_back(Exchange{std::string(a), std::string(b), view.houseOf(a), view.houseOf(b)});
      }
    }
  }
  return found;
}

// Rahu and Ketu stand opposite each other in the zodiac, so at most one can share the graha's sign
// and the order of the tests does not affect the result.
std::optional<std::string> _nodeWith(const YogaChartView& view, const std::string& graha) {
  if (view.conjunct(graha, "Rahu")) return "Rahu";
  if (view.conjunct(graha, "Ketu")) return "Ketu";
  return std::nullopt;
}

const YogaDefinitionList& kOtherAuspiciousYogas() {
  constexpr YogaGroup g = YogaGroup::auspicious;
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid; C++ makes this initialization thread-safe. The ids feed the translation keys, so
  // renaming "bheri" would change "yoga_bheri_name" and its companions.
  static const YogaDefinitionList list = {
      defineYoga("akhanda_samrajya", "अखंड साम्राज्य योग", kAuspicious, g, {C::authority, C::wealth, C::fame},
                 _akhandaSamrajya),
      defineYoga("chamara", "चामर योग", kAuspicious, g, {C::authority, C::fame, C::education}, _chamara),
      defineYoga("bheri", "भेरी योग", kAuspicious, g, {C::generalProsperity, C::family, C::health}, _bheri),
      defineYoga("mridanga", "मृदंग योग", kAuspicious, g, {C::fame, C::authority, C::generalProsperity}, _mridanga),
      defineYoga("shankha", "शंख योग", kAuspicious, g, {C::generalProsperity, C::health, C::family}, _shankha),
      defineYoga("pushkala", "पुष्कल योग", kAuspicious, g, {C::wealth, C::fame, C::authority}, _pushkala),
      defineYoga("parijata", "पारिजात योग", kAuspicious, g, {C::generalProsperity, C::wealth, C::resilience},
                 _parijata),
      defineYoga("kusuma", "कुसुम योग", kAuspicious, g, {C::fame, C::wealth, C::relationships}, _kusuma),
      defineYoga("matsya", "मत्स्य योग", kAuspicious, g, {C::intelligence, C::spirituality, C::resilience}, _matsya),
      defineYoga("kurma", "कूर्म योग", kAuspicious, g, {C::resilience, C::health, C::generalProsperity}, _kurma),
  };
  return list;
}

const YogaDefinitionList& kParivartanaYogas() {
  constexpr YogaGroup g = YogaGroup::parivartana;
  // Group and nature are set separately: all three belong to the parivartana group, but dainya is
  // challenging in nature while the other two are auspicious.
  static const YogaDefinitionList list = {
      defineYoga("maha_parivartana", "महा परिवर्तन योग", kAuspicious, g, {C::generalProsperity, C::career, C::wealth},
                 parivartanaFor(ParivartanaKind::maha)),
      defineYoga("khala_parivartana", "खल परिवर्तन योग", kAuspicious, g, {C::resilience, C::communication, C::career},
                 parivartanaFor(ParivartanaKind::khala)),
      defineYoga("dainya_parivartana", "दैन्य परिवर्तन योग", kChallenging, g, {C::challenges, C::resilience, C::health},
                 parivartanaFor(ParivartanaKind::dainya)),
  };
  return list;
}

const YogaDefinitionList& kChallengingYogas() {
  constexpr YogaGroup g = YogaGroup::challenging;
  // Each entry has its own id and texts, but the Sun and Moon eclipse entries share the reason key
  // "yoga_reason_grahana" and are told apart there by the "luminary" parameter.
  static const YogaDefinitionList list = {
      defineYoga("daridra", "दरिद्र योग", kChallenging, g, {C::challenges, C::wealth}, _daridra),
      defineYoga("grahana_surya", "सूर्य ग्रहण योग", kChallenging, g, {C::challenges, C::authority, C::family},
                 grahanaFor("Sun")),
      defineYoga("grahana_chandra", "चंद्र ग्रहण योग", kChallenging, g, {C::challenges, C::health, C::family},
                 grahanaFor("Moon")),
      defineYoga("guru_chandala", "गुरु चांडाल योग", kChallenging, g, {C::challenges, C::spirituality, C::education},
                 _guruChandala),
      defineYoga("shakata", "शकट योग", kChallenging, g, {C::challenges, C::resilience}, _shakata),
      defineYoga("angaraka", "अंगारक योग", kChallenging, g, {C::challenges, C::relationships, C::resilience}, _angaraka),
      defineYoga("vish", "विष योग", kChallenging, g, {C::challenges, C::health, C::resilience}, _vish),
      defineYoga("shrapit", "शापित योग", kChallenging, g, {C::challenges, C::resilience}, _shrapit),
      defineYoga("arishta_lagnesha", "लग्नेश अरिष्ट", kChallenging, g, {C::challenges, C::health, C::resilience},
                 _arishtaLagnesha),
  };
  return list;
}

}  // namespace tarvano::yoga
