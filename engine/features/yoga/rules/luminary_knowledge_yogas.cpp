/*
 * Decides which Moon, Sun and knowledge yogas a chart shows. Each detector reads the chart view
 * and returns either an empty list or a single occurrence, which carries a reason key, the values
 * for its text and the planets involved. The detectors that look at the signs beside the Moon or
 * the Sun share one helper, reached through the two exported flank functions. The list functions
 * at the end tie every detector to its id, title, group and categories, and the detectors are
 * reached from outside through those lists.
 */
#include "features/yoga/rules/luminary_knowledge_yogas.h"

#include <optional>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/rules/yoga_rule_support.h"

namespace tarvano::yoga {

namespace {

using C = YogaCategory;
using Occurrences = std::vector<YogaOccurrence>;
constexpr YogaNature kAuspicious = YogaNature::auspicious;

// One list serves both luminaries. It leaves out the Sun and the Moon, so neither counts as a
// flank of the other, and it leaves out the nodes. Its order is the order of names in the results.
constexpr std::string_view kFlankPlanets[] = {"Mars", "Mercury", "Jupiter", "Venus", "Saturn"};

// The count starts at 1 in the luminary's own sign, so 2 is the next sign and 12 the one before.
// With the Moon in the 5th house, a planet in the 6th is found for n = 2 and one in the 4th for n
// = 12.
std::vector<std::string> flankOccupants(const YogaChartView& view, std::string_view luminary, int n) {
  std::vector<std::string> found;
  for (std::string_view planet : kFlankPlanets) {
    if (view.houseFrom(luminary, planet) == n) found.emplace_back(planet);
  }
  return found;
}

// Takes the first list by value, so appending leaves the caller's list as it was. No duplicate
// check is needed for two flanks, since a planet has just one count from the luminary.
std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Gajakesari: Jupiter in a kendra from the Moon.
Occurrences _gajakesari(const YogaChartView& view) {
  // The count from the Moon decides the yoga; the two houses from the lagna only go into the text.
  // A count of 1 is a kendra too, so Jupiter in the Moon's own sign qualifies.
  const int fromMoon = view.houseFrom("Moon", "Jupiter");
  if (!isKendraHouse(fromMoon)) return {};
  return {occurrence("yoga_reason_gajakesari",
                     {{"fromMoon", _ordinal(fromMoon)},
                      {"jupiterHouse", _ordinal(view.houseOf("Jupiter"))},
                      {"moonHouse", _ordinal(view.houseOf("Moon"))}},
                     {"Jupiter", "Moon"})};
}

// Sunapha: a planet other than the Sun and the nodes in the 2nd from the Moon.
Occurrences _sunapha(const YogaChartView& view) {
  // The 12th is not looked at here. When both sides are occupied, Sunapha, Anapha and Durudhara
  // are all reported.
  std::vector<std::string> second = _moonFlankOccupants(view, 2);
  if (second.empty()) return {};
  return {occurrence("yoga_reason_sunapha", {{"planets", _list(second)}}, second)};
}

// Anapha: such a planet in the 12th from the Moon.
Occurrences _anapha(const YogaChartView& view) {
  std::vector<std::string> twelfth = _moonFlankOccupants(view, 12);
  if (twelfth.empty()) return {};
  return {occurrence("yoga_reason_anapha", {{"planets", _list(twelfth)}}, twelfth)};
}

// Durudhara: planets on both sides of the Moon.
Occurrences _durudhara(const YogaChartView& view) {
  std::vector<std::string> second = _moonFlankOccupants(view, 2);
  std::vector<std::string> twelfth = _moonFlankOccupants(view, 12);
  if (second.empty() || twelfth.empty()) return {};
  // The planet list puts the 12th before the 2nd, in zodiac order around the Moon, while the text
  // parameters start with the 2nd.
  return {occurrence("yoga_reason_durudhara", {{"second", _list(second)}, {"twelfth", _list(twelfth)}},
                     concat(twelfth, second))};
}

// Kemadruma: nothing on either side of the Moon; cancelled (bhanga) by a
// kendra Moon, a planet in a kendra, a benefic with or aspecting the Moon, or
// a Moon in its own or exaltation sign.
Occurrences _kemadruma(const YogaChartView& view) {
  // This is the same flank test that Sunapha and Anapha use, so a chart with either of them cannot
  // have Kemadruma. The Sun or a node beside the Moon does not prevent it, as neither is counted.
  if (!_moonFlankOccupants(view, 2).empty() || !_moonFlankOccupants(view, 12).empty()) return {};
  const std::string moonHouse = _ordinal(view.houseOf("Moon"));

  // Stays empty unless a branch below fills it. A cancelled yoga is still returned, with its
  // cancellation attached, rather than dropped.
  std::optional<YogaCancellation> cancellation;
  const auto cancel = [&](std::string key, YogaParams params) {
    cancellation = YogaCancellation{YogaReason{std::move(key), std::move(params)}, true};
  };
  std::vector<std::string> inKendra;
  std::vector<std::string> benefics;
  // The Moon is skipped because its own position has separate branches below, and it must not
  // count as its own companion. The nodes are kept out of the kendra list but still go through the
  // benefic test. The Sun counts in a kendra although it does not count as a flank.
  for (std::string_view graha : kGrahaNames) {
    if (graha == "Moon") continue;
    if (graha != "Rahu" && graha != "Ketu" && view.inKendra(graha)) inKendra.emplace_back(graha);
    if (view.isBenefic(graha) && (view.conjunct(graha, "Moon") || view.aspects(graha, "Moon"))) {
      benefics.emplace_back(graha);
    }
  }
  // Only the first ground that holds is reported, so the order of the branches decides the text.
  // With the Moon in the 4th and Jupiter in the 7th, the Moon's kendra is named; with the Moon in
  // the 3rd, Jupiter's is.
  if (view.inKendra("Moon")) {
    cancel("yoga_reason_kemadruma_bhanga_moon_kendra", {{"house", moonHouse}});
  } else if (!inKendra.empty()) {
    cancel("yoga_reason_kemadruma_bhanga_planet_kendra", {{"planets", _list(inKendra)}});
  } else if (!benefics.empty()) {
    cancel("yoga_reason_kemadruma_bhanga_benefic", {{"planets", _list(benefics)}});
  } else if (view.inOwnSign("Moon") || view.isExalted("Moon")) {
    cancel("yoga_reason_kemadruma_bhanga_moon_strong", {});
  }
  return {occurrence("yoga_reason_kemadruma", {{"house", moonHouse}}, {"Moon"}, std::move(cancellation))};
}

// Adhi: Jupiter, Venus and Mercury in the 6th, 7th or 8th from the Moon.
Occurrences _adhi(const YogaChartView& view) {
  for (const char* graha : {"Jupiter", "Venus", "Mercury"}) {
    const int fromMoon = view.houseFrom("Moon", graha);
    // The three may share a sign or be spread out: counts of 6, 6 and 8 pass, while 6, 7 and 9
    // fail at the third planet.
    if (fromMoon < 6 || fromMoon > 8) return {};
  }
  return {occurrence("yoga_reason_adhi",
                     {{"jupiter", _ordinal(view.houseFrom("Moon", "Jupiter"))},
                      {"venus", _ordinal(view.houseFrom("Moon", "Venus"))},
                      {"mercury", _ordinal(view.houseFrom("Moon", "Mercury"))}},
                     {"Jupiter", "Venus", "Mercury"})};
}

// Budha-aditya: the Sun and Mercury in one sign.
Occurrences _budhaAditya(const YogaChartView& view) {
  if (!view.conjunct("Sun", "Mercury")) return {};
  // Combustion does not undo the yoga, it only selects another reason. One house is enough for the
  // text, because both planets stand in the same sign.
  return {occurrence(view.isCombust("Mercury") ? "yoga_reason_budha_aditya_combust" : "yoga_reason_budha_aditya",
                     {{"house", _ordinal(view.houseOf("Sun"))}}, {"Sun", "Mercury"})};
}

// Vesi: a planet other than the Moon and the nodes in the 2nd from the Sun.
Occurrences _vesi(const YogaChartView& view) {
  std::vector<std::string> second = _sunFlankOccupants(view, 2);
  if (second.empty()) return {};
  return {occurrence("yoga_reason_vesi", {{"planets", _list(second)}}, second)};
}

// Vasi: such a planet in the 12th from the Sun.
Occurrences _vasi(const YogaChartView& view) {
  std::vector<std::string> twelfth = _sunFlankOccupants(view, 12);
  if (twelfth.empty()) return {};
  return {occurrence("yoga_reason_vasi", {{"planets", _list(twelfth)}}, twelfth)};
}

// Ubhayachari: planets on both sides of the Sun.
Occurrences _ubhayachari(const YogaChartView& view) {
  std::vector<std::string> second = _sunFlankOccupants(view, 2);
  std::vector<std::string> twelfth = _sunFlankOccupants(view, 12);
  // One empty side is enough to fail. The occupied side is still reported, by Vesi or by Vasi.
  if (second.empty() || twelfth.empty()) return {};
  return {occurrence("yoga_reason_ubhayachari", {{"second", _list(second)}, {"twelfth", _list(twelfth)}},
                     concat(twelfth, second))};
}

// Looks at Jupiter alone; Saraswati judges Venus and Mercury by house only.
bool _dignifiedOrFriendly(const YogaChartView& view) {
  return view.isStrongByDignity("Jupiter") || view.inFriendlySign("Jupiter");
}

// Saraswati: Jupiter, Venus and Mercury in kendras, trikonas or the 2nd, with
// Jupiter dignified or in a friend's sign.
Occurrences _saraswati(const YogaChartView& view) {
  // Joins the kendras 1, 4, 7 and 10, the trikonas 1, 5 and 9, and the 2nd. Houses 3, 6, 8, 11 and
  // 12 fail, and one of the three planets there rules the yoga out.
  const auto good = [](int house) {
    return house == 1 || house == 2 || house == 4 || house == 5 || house == 7 || house == 9 || house == 10;
  };
  for (const char* graha : {"Jupiter", "Venus", "Mercury"}) {
    if (!good(view.houseOf(graha))) return {};
  }
  if (!_dignifiedOrFriendly(view)) return {};
  return {occurrence("yoga_reason_saraswati",
                     {{"jupiter", _ordinal(view.houseOf("Jupiter"))},
                      {"venus", _ordinal(view.houseOf("Venus"))},
                      {"mercury", _ordinal(view.houseOf("Mercury"))}},
                     {"Jupiter", "Venus", "Mercury"})};
}

// Amala: a benefic in the 10th from the lagna or from the Moon.
Occurrences _amala(const YogaChartView& view) {
  // The loop returns at the first planet that qualifies, so at most one is named and this order
  // breaks ties.
  for (const char* graha : {"Jupiter", "Venus", "Mercury", "Moon"}) {
    // The lagna reason wins when both counts give 10. The Moon can qualify from the lagna only,
    // since it cannot be 10th from itself.
    const bool fromLagna = view.houseOf(graha) == 10;
    if (!fromLagna && view.houseFrom("Moon", graha) != 10) continue;
    // Being on the list is not enough, as a planet's nature is asked of the chart. One that is not
    // benefic here gives way to the next.
    if (!view.isBenefic(graha)) continue;
    return {occurrence(fromLagna ? "yoga_reason_amala_lagna" : "yoga_reason_amala_moon", {{"planet", graha}}, {graha})};
  }
  return {};
}

// Parvata: benefics in kendras with the 6th and 8th empty.
Occurrences _parvata(const YogaChartView& view) {
  if (!view.planetsInHouse(6).empty() || !view.planetsInHouse(8).empty()) return {};
  std::vector<std::string> benefics;
  for (const char* graha : {"Jupiter", "Venus", "Mercury", "Moon"}) {
    if (view.inKendra(graha) && view.isBenefic(graha)) benefics.emplace_back(graha);
  }
  if (benefics.empty()) return {};
  return {occurrence("yoga_reason_parvata", {{"planets", _list(benefics)}}, benefics)};
}

// Kahala: the lords of the 4th and 9th in kendras from each other, with a
// strong lagna lord.
Occurrences _kahala(const YogaChartView& view) {
  const std::string fourth = view.lordOfHouse(4);
  const std::string ninth = view.lordOfHouse(9);
  // One planet can rule both houses, as Mars does for Leo rising (Scorpio and Aries). It would be
  // 1st from itself, which is a kendra, so without this line the next test would pass for a single
  // planet.
  if (fourth == ninth) return {};
  // Counting one way is enough: 4 in one direction is 10 in the other, while 1 and 7 stay the
  // same.
  if (!isKendraHouse(view.houseFrom(fourth, ninth))) return {};
  const std::string lagna = view.lordOfHouse(1);
  if (!(view.isStrongByDignity(lagna) || view.inKendra(lagna) || view.inTrikona(lagna))) return {};
  return {occurrence("yoga_reason_kahala",
                     {{"fourthLord", fourth},
                      {"fourthHouse", _ordinal(view.houseOf(fourth))},
                      {"ninthLord", ninth},
                      {"ninthHouse", _ordinal(view.houseOf(ninth))},
                      {"lagnaLord", lagna}},
                     {fourth, ninth, lagna})};
}

}  // namespace

// Stands outside the unnamed namespace because the header exports it; the detectors above call it
// through that declaration.
std::vector<std::string> _moonFlankOccupants(const YogaChartView& view, int n) {
  return flankOccupants(view, "Moon", n);
}

std::vector<std::string> _sunFlankOccupants(const YogaChartView& view, int n) { return flankOccupants(view, "Sun", n); }

// The static list is built once even if several threads make the first call together, and the
// returned reference stays valid until the program ends.
const YogaDefinitionList& kMoonYogas() {
  constexpr YogaGroup g = YogaGroup::moon;
  static const YogaDefinitionList list = {
      defineYoga("gajakesari", "गजकेसरी योग", kAuspicious, g, {C::intelligence, C::fame, C::generalProsperity},
                 _gajakesari),
      defineYoga("sunapha", "सुनफा योग", kAuspicious, g, {C::wealth, C::resilience, C::career}, _sunapha),
      defineYoga("anapha", "अनफा योग", kAuspicious, g, {C::health, C::fame, C::relationships}, _anapha),
      defineYoga("durudhara", "दुरुधरा योग", kAuspicious, g, {C::wealth, C::generalProsperity, C::relationships},
                 _durudhara),
      defineYoga("kemadruma", "केमद्रुम योग", YogaNature::challenging, g, {C::challenges, C::resilience, C::relationships},
                 _kemadruma),
      defineYoga("adhi", "अधि योग", kAuspicious, g, {C::authority, C::health, C::generalProsperity}, _adhi),
  };
  return list;
}

const YogaDefinitionList& kSunYogas() {
  constexpr YogaGroup g = YogaGroup::sun;
  static const YogaDefinitionList list = {
      defineYoga("budha_aditya", "बुधादित्य योग", kAuspicious, g, {C::intelligence, C::communication, C::education},
                 _budhaAditya),
      defineYoga("vesi", "वेसि योग", kAuspicious, g, {C::career, C::communication, C::resilience}, _vesi),
      defineYoga("vasi", "वासि योग", kAuspicious, g, {C::authority, C::career, C::generalProsperity}, _vasi),
      defineYoga("ubhayachari", "उभयचरी योग", kAuspicious, g, {C::fame, C::generalProsperity, C::health}, _ubhayachari),
  };
  return list;
}

const YogaDefinitionList& kKnowledgeYogas() {
  constexpr YogaGroup g = YogaGroup::knowledge;
  static const YogaDefinitionList list = {
      defineYoga("saraswati", "सरस्वती योग", kAuspicious, g, {C::intelligence, C::education, C::creativity}, _saraswati),
      defineYoga("amala", "अमल योग", kAuspicious, g, {C::fame, C::career, C::authority}, _amala),
      defineYoga("parvata", "पर्वत योग", kAuspicious, g, {C::fame, C::generalProsperity, C::education}, _parvata),
      defineYoga("kahala", "कहल योग", kAuspicious, g, {C::authority, C::property, C::resilience}, _kahala),
  };
  return list;
}

}  // namespace tarvano::yoga
