/*
 * Decides which royal, wealth, Mahapurusha and Vipareeta yogas a chart shows. Many of them ask
 * whether the lords of two houses are joined, and these all go through one exported function that
 * picks the kind of link and builds the occurrence. Other detectors test single planets or lords
 * directly, and those for the general kendra-trikona yoga, the yoga karaka and the cancelled fall
 * can return several occurrences. Small factories bind a planet or house numbers to a shared
 * detector, and the list functions at the end register the results with their ids, titles and
 * categories.
 */
#include "features/yoga/rules/raja_dhana_yogas.h"

#include <algorithm>
#include <string>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/rules/yoga_rule_support.h"
#include "utils/planet_dignity.h"

namespace tarvano::yoga {

namespace {

using C = YogaCategory;
using Occurrences = std::vector<YogaOccurrence>;
constexpr YogaNature kAuspicious = YogaNature::auspicious;

// Complements the view's own kendra test, which counts from the lagna. A count of 1 qualifies, so
// sharing the Moon's sign is enough.
bool fromMoonInKendra(const YogaChartView& view, const std::string& graha) {
  return isKendraHouse(view.houseFrom("Moon", graha));
}

// Mahapurusha: the planet in a kendra, in its own sign or exalted.
Occurrences _mahapurusha(const YogaChartView& view, const std::string& planet) {
  if (!view.inKendra(planet)) return {};
  // Own sign takes precedence in the reason. Mercury in Virgo is both in its own sign and exalted,
  // and is reported as own.
  const bool own = view.inOwnSign(planet);
  if (!own && !view.isExalted(planet)) return {};
  return {occurrence(
      own ? "yoga_reason_mahapurusha_own" : "yoga_reason_mahapurusha_exalted",
      {{"planet", planet}, {"sign", signName(view.signOf(planet))}, {"house", _ordinal(view.houseOf(planet))}},
      {planet})};
}

// Turns the optional result into the list that a detector must return: empty for no link,
// otherwise one occurrence.
Occurrences pairDetector(const YogaChartView& view, int houseA, int houseB) {
  std::optional<YogaOccurrence> found = lordPairOccurrence(view, houseA, houseB);
  if (!found) return {};
  return {std::move(*found)};
}

// A named royal pair: the lords of the two houses joined.
Occurrences _namedPair(const YogaChartView& view, int houseA, int houseB) { return pairDetector(view, houseA, houseB); }

// A wealth pair: the lords of the two houses joined.
Occurrences _dhanaPair(const YogaChartView& view, int houseA, int houseB) { return pairDetector(view, houseA, houseB); }

// Kendra-trikona royal yoga: the lords of any kendra and trikona joined,
// leaving out the pairs that have a named yoga of their own.
Occurrences _kendraTrikonaGeneral(const YogaChartView& view) {
  Occurrences found;
  // The pair list holds 11 pairs, of which 4 are named: 1/5, 1/9, 1/10 and 9/10. The other 7 are
  // tested here, and each linked pair adds its own occurrence. The same two planets can therefore
  // appear twice: for Sagittarius rising, Mars rules the 5th and Mercury the 7th and 10th, so one
  // link between them counts for 5/7 and for 5/10.
  for (const auto& [a, b] : _allKendraTrikonaPairs()) {
    if (_isNamed(a, b)) continue;
    if (std::optional<YogaOccurrence> pair = lordPairOccurrence(view, a, b)) found.push_back(std::move(*pair));
  }
  return found;
}

// Yoga karaka: one planet ruling both a kendra (4, 7, 10) and a trikona (5, 9).
Occurrences _yogakaraka(const YogaChartView& view) {
  Occurrences found;
  for (std::string_view name : kSevenPlanets) {
    const std::string planet(name);
    // Declared inside the loop so that each planet starts with neither house found.
    std::optional<int> kendra;
    std::optional<int> trikona;
    for (int house : view.housesOwnedBy(planet)) {
      // The 1st is left out of both tests, since it is a kendra and a trikona at once and would
      // qualify its lord alone. For Taurus rising, Saturn owns the 9th and 10th, which gives
      // trikona 9 and kendra 10. The Sun and the Moon rule one sign each and cannot pass.
      if (!kendra && (house == 4 || house == 7 || house == 10)) kendra = house;
      if (!trikona && (house == 5 || house == 9)) trikona = house;
    }
    if (!kendra || !trikona) continue;
    found.push_back(occurrence("yoga_reason_yogakaraka",
                               {{"planet", planet},
                                {"kendra", _ordinal(*kendra)},
                                {"trikona", _ordinal(*trikona)},
                                {"house", _ordinal(view.houseOf(planet))}},
                               {planet}));
  }
  return found;
}

// Neecha bhanga: a debilitated planet whose fall is cancelled by its
// dispositor or by the planet exalted in its sign (Phaladeepika, ch. 7).
Occurrences _neechaBhanga(const YogaChartView& view) {
  Occurrences found;
  for (std::string_view name : kSevenPlanets) {
    const std::string planet(name);
    if (!view.isDebilitated(planet)) continue;
    const std::string dispositor = view.dispositorOf(planet);
    const int sign = view.signOf(planet);
    // Stays empty when none of the seven planets is exalted in this sign, as for the Moon fallen
    // in Scorpio. The branches below must therefore test it before use.
    std::optional<std::string> exalted;
    for (std::string_view other : kSevenPlanets) {
      // This asks which planet would be exalted in the sign, not whether it stands there now. For
      // Saturn fallen in Aries it finds the Sun, wherever the Sun is in the chart.
      if (utils::isExalted(other, sign)) {
        exalted = std::string(other);
        break;
      }
    }
    // Puts the fallen planet in front of the parameters that differ by branch, so every reason
    // below carries it first.
    const auto withPlanet = [&](YogaParams params) {
      params.insert(params.begin(), {"planet", planet});
      return params;
    };
    // The branches run in order of precedence, and a planet gets at most one occurrence, for the
    // first ground that holds. For Jupiter fallen in Capricorn, Saturn is the dispositor and Mars
    // the planet exalted there; if both are in kendras, only Saturn is named. A fallen planet that
    // meets no ground adds nothing.
    if (view.inKendra(dispositor) || fromMoonInKendra(view, dispositor)) {
      found.push_back(occurrence(
          "yoga_reason_neecha_bhanga_dispositor_kendra",
          withPlanet({{"dispositor", dispositor}, {"house", _ordinal(view.houseOf(dispositor))}}), {planet}));
    } else if (exalted && (view.inKendra(*exalted) || fromMoonInKendra(view, *exalted))) {
      found.push_back(occurrence("yoga_reason_neecha_bhanga_exalted_kendra",
                                 withPlanet({{"other", *exalted}, {"house", _ordinal(view.houseOf(*exalted))}}),
                                 {planet}));
    } else if (view.conjunct(dispositor, planet) || view.aspects(dispositor, planet)) {
      found.push_back(occurrence("yoga_reason_neecha_bhanga_dispositor_linked",
                                 withPlanet({{"dispositor", dispositor}}), {planet}));
    } else if (view.inKendra(planet)) {
      // Here the kendra is that of the fallen planet itself, counted from the lagna only.
      found.push_back(occurrence("yoga_reason_neecha_bhanga_own_kendra",
                                 withPlanet({{"house", _ordinal(view.houseOf(planet))}}), {planet}));
    } else if (exalted && view.aspects(*exalted, planet)) {
      found.push_back(
          occurrence("yoga_reason_neecha_bhanga_exalted_aspect", withPlanet({{"other", *exalted}}), {planet}));
    }
  }
  return found;
}

// Vipareeta raja: the lord of a dusthana placed in a dusthana.
Occurrences _vipareeta(const YogaChartView& view, int house) {
  const std::string lord = view.lordOfHouse(house);
  const int placed = view.houseOf(lord);
  // Any of the 6th, 8th and 12th will do, not just the house that is ruled. The 6th lord in the
  // 6th gives the own-house reason, in the 8th the other-house reason, and in the 5th no yoga.
  if (!isDusthanaHouse(placed)) return {};
  return {occurrence(placed == house ? "yoga_reason_vipareeta_own_house" : "yoga_reason_vipareeta_other_house",
                     {{"planet", lord}, {"owned", _ordinal(house)}, {"house", _ordinal(placed)}}, {lord})};
}

// Lakshmi: a dignified ninth lord in a kendra or trikona, with a lagna lord
// that is dignified or well placed.
Occurrences _lakshmi(const YogaChartView& view) {
  const std::string ninth = view.lordOfHouse(9);
  const std::string lagna = view.lordOfHouse(1);
  // The ninth lord must meet both conditions, dignity and place. For the lagna lord in the next
  // test, either one is enough.
  if (!view.isStrongByDignity(ninth) || !(view.inKendra(ninth) || view.inTrikona(ninth))) return {};
  if (!(view.isStrongByDignity(lagna) || view.inKendra(lagna) || view.inTrikona(lagna))) return {};
  return {occurrence("yoga_reason_lakshmi",
                     {{"ninthLord", ninth},
                      {"house", _ordinal(view.houseOf(ninth))},
                      {"lagnaLord", lagna},
                      {"lagnaLordHouse", _ordinal(view.houseOf(lagna))}},
                     {ninth, lagna})};
}

// Chandra-mangala: the Moon and Mars together or in mutual aspect.
Occurrences _chandraMangala(const YogaChartView& view) {
  // Conjunction is tested first because its text needs one shared house, whereas the aspect text
  // gives a house for each planet.
  if (view.conjunct("Moon", "Mars")) {
    return {occurrence("yoga_reason_chandra_mangala_conjunct", {{"house", _ordinal(view.houseOf("Moon"))}},
                       {"Moon", "Mars"})};
  }
  if (view.mutualAspect("Moon", "Mars")) {
    return {occurrence("yoga_reason_chandra_mangala_aspect",
                       {{"moonHouse", _ordinal(view.houseOf("Moon"))}, {"marsHouse", _ordinal(view.houseOf("Mars"))}},
                       {"Moon", "Mars"})};
  }
  return {};
}

// Vasumati: Jupiter, Venus and Mercury in upachayas (3, 6, 10, 11) from the
// lagna or from the Moon.
Occurrences _vasumati(const YogaChartView& view) {
  const auto upachaya = [](int house) { return house == 3 || house == 6 || house == 10 || house == 11; };
  for (const char* graha : {"Jupiter", "Venus", "Mercury"}) {
    // Each planet is tested by itself, so one may qualify from the lagna and another from the
    // Moon. With the Moon in the 9th, Venus in the 7th is 11th from it and passes.
    if (!upachaya(view.houseOf(graha)) && !upachaya(view.houseFrom("Moon", graha))) return {};
  }
  // The houses in the text are counted from the lagna, even for a planet that qualified from the
  // Moon.
  return {occurrence("yoga_reason_vasumati",
                     {{"jupiter", _ordinal(view.houseOf("Jupiter"))},
                      {"venus", _ordinal(view.houseOf("Venus"))},
                      {"mercury", _ordinal(view.houseOf("Mercury"))}},
                     {"Jupiter", "Venus", "Mercury"})};
}

// The closure keeps its own copy of the name, since it is stored in a static list and outlives
// this call.
YogaDetector mahapurushaFor(std::string planet) {
  return [planet = std::move(planet)](const YogaChartView& view) { return _mahapurusha(view, planet); };
}

// The order of the numbers carries through to the text: the first becomes house A and its lord
// planet A.
YogaDetector namedPairFor(int a, int b) {
  return [a, b](const YogaChartView& view) { return _namedPair(view, a, b); };
}

YogaDetector dhanaPairFor(int a, int b) {
  return [a, b](const YogaChartView& view) { return _dhanaPair(view, a, b); };
}

YogaDetector vipareetaFor(int house) {
  return [house](const YogaChartView& view) { return _vipareeta(view, house); };
}

}  // namespace

// Links are tried in a fixed order: conjunction, then exchange of signs, then mutual aspect. The
// first that holds sets the reason, and with none of them the result is empty. An aspect in one
// direction does not count.
std::optional<YogaOccurrence> lordPairOccurrence(const YogaChartView& view, int houseA, int houseB) {
  const std::string a = view.lordOfHouse(houseA);
  const std::string b = view.lordOfHouse(houseB);
  // A planet cannot be joined with itself, so a shared lord gives no occurrence. For Taurus
  // rising, Saturn rules both the 9th and the 10th: the named 9/10 pair is silent, and the yoga
  // karaka detector reports Saturn instead.
  if (a == b) return std::nullopt;
  YogaParams params = {{"houseA", _ordinal(houseA)}, {"houseB", _ordinal(houseB)}, {"planetA", a}, {"planetB", b}};
  if (view.conjunct(a, b)) {
    // A conjunction has one common house, so a single value is added; the other links add a
    // position for each lord.
    params.emplace_back("house", _ordinal(view.houseOf(a)));
    return occurrence("yoga_reason_lords_conjunct", std::move(params), {a, b});
  }
  // Exchange comes before aspect because both can hold at once. For Aries rising, Mars in Libra
  // and Venus in Aries have swapped signs and also face each other, and this is reported as an
  // exchange.
  const char* key = view.parivartana(a, b)    ? "yoga_reason_lords_exchange"
                    : view.mutualAspect(a, b) ? "yoga_reason_lords_aspect"
                                              : nullptr;
  if (!key) return std::nullopt;
  params.emplace_back("housePosA", _ordinal(view.houseOf(a)));
  params.emplace_back("housePosB", _ordinal(view.houseOf(b)));
  return occurrence(key, std::move(params), {a, b});
}

std::vector<std::pair<int, int>> _allKendraTrikonaPairs() {
  std::vector<std::pair<int, int>> pairs;
  for (int kendra : {1, 4, 7, 10}) {
    for (int trikona : {1, 5, 9}) {
      // The 1st is both a kendra and a trikona, and a house is not paired with itself.
      if (kendra == trikona) continue;
      // The smaller house goes first, so kendra 10 with trikona 1 is stored as 1/10. The general
      // detector passes the pair on in this order, which fixes house A and house B in its text.
      const std::pair<int, int> pair{std::min(kendra, trikona), std::max(kendra, trikona)};
      if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    }
  }
  return pairs;
}

bool _isNamed(int houseA, int houseB) {
  // Must match the pairs bound by namedPairFor in the raja list. A pair that has its own entry
  // there but is absent here would be reported twice, once by name and once by the general
  // detector. The 5/9 pair joins two trikonas and is not among the pairs the general detector
  // walks through.
  constexpr std::pair<int, int> kNamed[] = {{9, 10}, {1, 5}, {1, 9}, {1, 10}, {5, 9}};
  for (const auto& [a, b] : kNamed) {
    // Compares both ways round, so 10/9 matches the entry 9/10.
    if ((a == houseA && b == houseB) || (a == houseB && b == houseA)) return true;
  }
  return false;
}

// The five entries share one detector and differ only in the bound planet, so a change to that
// detector affects them all.
const YogaDefinitionList& kMahapurushaYogas() {
  constexpr YogaGroup g = YogaGroup::panchaMahapurusha;
  static const YogaDefinitionList list = {
      defineYoga("ruchaka", "रुचक योग", kAuspicious, g, {C::authority, C::career, C::resilience},
                 mahapurushaFor("Mars")),
      defineYoga("bhadra", "भद्र योग", kAuspicious, g, {C::intelligence, C::communication, C::business},
                 mahapurushaFor("Mercury")),
      defineYoga("hamsa", "हंस योग", kAuspicious, g, {C::education, C::spirituality, C::fame},
                 mahapurushaFor("Jupiter")),
      defineYoga("malavya", "मालव्य योग", kAuspicious, g, {C::wealth, C::relationships, C::creativity},
                 mahapurushaFor("Venus")),
      defineYoga("shasha", "शश योग", kAuspicious, g, {C::authority, C::career, C::resilience},
                 mahapurushaFor("Saturn")),
  };
  return list;
}

const YogaDefinitionList& kRajaYogas() {
  constexpr YogaGroup g = YogaGroup::raja;
  static const YogaDefinitionList list = {
      defineYoga("dharma_karmadhipati", "धर्म-कर्माधिपति राज योग", kAuspicious, g, {C::career, C::authority, C::fame},
                 namedPairFor(9, 10)),
      defineYoga("lagna_panchama_raja", "लग्न-पंचमेश राज योग", kAuspicious, g,
                 {C::intelligence, C::creativity, C::authority}, namedPairFor(1, 5)),
      defineYoga("lagna_navama_raja", "लग्न-नवमेश राज योग", kAuspicious, g,
                 {C::generalProsperity, C::spirituality, C::authority}, namedPairFor(1, 9)),
      defineYoga("lagna_dashama_raja", "लग्न-दशमेश राज योग", kAuspicious, g, {C::career, C::authority, C::fame},
                 namedPairFor(1, 10)),
      defineYoga("trikona_raja", "त्रिकोण राज योग", kAuspicious, g, {C::generalProsperity, C::intelligence, C::wealth},
                 namedPairFor(5, 9)),
      defineYoga("kendra_trikona_raja", "केंद्र-त्रिकोण राज योग", kAuspicious, g,
                 {C::authority, C::career, C::generalProsperity}, _kendraTrikonaGeneral),
      defineYoga("yogakaraka", "योगकारक", kAuspicious, g, {C::career, C::authority, C::generalProsperity}, _yogakaraka),
      defineYoga("neecha_bhanga_raja", "नीच भंग राज योग", kAuspicious, g,
                 {C::resilience, C::career, C::generalProsperity}, _neechaBhanga),
  };
  return list;
}

// One detector serves the three dusthana houses, each judged by itself, so a chart can show more
// than one of these yogas.
const YogaDefinitionList& kVipareetaRajaYogas() {
  constexpr YogaGroup g = YogaGroup::vipareetaRaja;
  static const YogaDefinitionList list = {
      defineYoga("harsha", "हर्ष योग", kAuspicious, g, {C::resilience, C::health, C::career}, vipareetaFor(6)),
      defineYoga("sarala", "सरल योग", kAuspicious, g, {C::resilience, C::intelligence, C::generalProsperity},
                 vipareetaFor(8)),
      defineYoga("vimala", "विमल योग", kAuspicious, g, {C::resilience, C::wealth, C::spirituality}, vipareetaFor(12)),
  };
  return list;
}

// Each pair bound here contains the 2nd or the 11th, which are neither kendras nor trikonas. No
// pair can therefore also turn up among the royal ones, and no exclusion like the one for named
// pairs is needed.
const YogaDefinitionList& kDhanaYogas() {
  constexpr YogaGroup g = YogaGroup::dhana;
  static const YogaDefinitionList list = {
      defineYoga("dhana_1_2", "धन योग (लग्नेश-द्वितीयेश)", kAuspicious, g, {C::wealth, C::family}, dhanaPairFor(1, 2)),
      defineYoga("dhana_1_11", "धन योग (लग्नेश-एकादशेश)", kAuspicious, g, {C::wealth, C::career}, dhanaPairFor(1, 11)),
      defineYoga("dhana_2_5", "धन योग (द्वितीयेश-पंचमेश)", kAuspicious, g, {C::wealth, C::intelligence, C::creativity},
                 dhanaPairFor(2, 5)),
      defineYoga("dhana_2_9", "धन योग (द्वितीयेश-नवमेश)", kAuspicious, g, {C::wealth, C::family, C::generalProsperity},
                 dhanaPairFor(2, 9)),
      defineYoga("dhana_2_11", "धन योग (द्वितीयेश-एकादशेश)", kAuspicious, g,
                 {C::wealth, C::business, C::generalProsperity}, dhanaPairFor(2, 11)),
      defineYoga("dhana_5_11", "धन योग (पंचमेश-एकादशेश)", kAuspicious, g, {C::wealth, C::intelligence, C::business},
                 dhanaPairFor(5, 11)),
      defineYoga("dhana_9_11", "धन योग (नवमेश-एकादशेश)", kAuspicious, g, {C::wealth, C::generalProsperity, C::career},
                 dhanaPairFor(9, 11)),
      defineYoga("lakshmi", "लक्ष्मी योग", kAuspicious, g, {C::wealth, C::generalProsperity, C::fame}, _lakshmi),
      defineYoga("chandra_mangala", "चंद्र-मंगल योग", kAuspicious, g, {C::wealth, C::business, C::career},
                 _chandraMangala),
      defineYoga("vasumati", "वसुमती योग", kAuspicious, g, {C::wealth, C::resilience, C::generalProsperity}, _vasumati),
  };
  return list;
}

}  // namespace tarvano::yoga
