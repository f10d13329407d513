/*
 * Collects the remedies of a chart from two sources: a constant catalogue filtered by the triggers
 * that the planet rows give, and remedies worked out from the chart's houses and yogas.
 * remediesFor joins the two, and the worked-out part passes through a one-entry memo that threads
 * share under a mutex. Remedies carry translation keys and parameters rather than finished text;
 * resolveRemedyText makes the text from them.
 */
#include "utils/remedies.h"

#include <array>
#include <mutex>

#include "features/yoga/domain/yoga_chart.h"
#include "models/kundali_model.h"
#include "text/unicode.h"
#include "utils/constants.h"
#include "utils/manglik_verdict.h"
#include "utils/yoga_remedies.h"

namespace tarvano::utils {

namespace {

// Leaves the params empty, so a step made here brings no placeholder values of its own.
RemedyAction step(std::string title, std::string detail, RemedyCadence cadence, std::optional<int> count = {},
                  std::optional<Graha> graha = {}) {
  return RemedyAction{std::move(title), std::move(detail), cadence, {}, count, graha};
}

Remedy conditionRemedy(std::string id, RemedyTrigger trigger, std::string title, std::string why,
                       std::vector<RemedyAction> actions) {
  return Remedy{std::move(id), trigger, std::move(title), std::move(why), {}, std::move(actions)};
}

std::vector<Remedy> buildCatalogue() {
  // One shared step for the six nakshatra rows; each row gets its own copy in its action list.
  const RemedyAction shanti =
      step("remedy_nakshatra_shanti_title", "remedy_nakshatra_shanti_detail", RemedyCadence::oneTime);
  // For "magha" this gives the id "nakshatra_magha" and the keys "remedy_nakshatra_magha_title"
  // and "remedy_nakshatra_magha_why".
  const auto nakshatra = [&](const std::string& name, RemedyTrigger trigger) {
    return conditionRemedy("nakshatra_" + name, trigger, "remedy_nakshatra_" + name + "_title",
                           "remedy_nakshatra_" + name + "_why", {shanti});
  };
  std::vector<Remedy> c;
  c.push_back(conditionRemedy(
      "manglik", RemedyTrigger::manglik, "remedy_manglik_title", "remedy_manglik_why",
      {step("remedy_manglik_mantra_title", "remedy_manglik_mantra_detail", RemedyCadence::daily, 108, Graha::mars),
       step("remedy_manglik_ganesh_title", "remedy_manglik_ganesh_detail", RemedyCadence::everyTuesday),
       step("remedy_manglik_shanti_title", "remedy_manglik_shanti_detail", RemedyCadence::oneTime)}));
  c.push_back(nakshatra("ashwini", RemedyTrigger::ashwiniNakshatra));
  // Kept in a variable first, because this row gets a second step after the shared shanti before
  // it is moved into the catalogue.
  Remedy ashlesha = nakshatra("ashlesha", RemedyTrigger::ashleshaNakshatra);
  ashlesha.actions.push_back(step("remedy_nakshatra_sarpa_title", "remedy_nakshatra_sarpa_detail", RemedyCadence::oneTime));
  c.push_back(std::move(ashlesha));
  c.push_back(nakshatra("magha", RemedyTrigger::maghaNakshatra));
  c.push_back(nakshatra("jyeshtha", RemedyTrigger::jyeshthaNakshatra));
  c.push_back(nakshatra("mula", RemedyTrigger::mulaNakshatra));
  c.push_back(nakshatra("revati", RemedyTrigger::revatiNakshatra));
  c.push_back(conditionRemedy(
      "sade_sathi", RemedyTrigger::sadeSathi, "sadeSathi", "remedy_sadesathi_why",
      {step("remedy_sadesathi_oil_title", "remedy_sadesathi_oil_detail", RemedyCadence::everySaturday),
       step("remedy_sadesathi_mantra_title", "remedy_sadesathi_mantra_detail", RemedyCadence::daily, 108,
            Graha::saturn)}));
  return c;
}

struct NakshatraTrigger {
  std::string_view nakshatra;
  RemedyTrigger trigger;
};

// The names must stay in lower case: triggersFor lowers the chart's text and then compares
// exactly.
constexpr std::array<NakshatraTrigger, 6> kNakshatraTriggers = {{{"ashwini", RemedyTrigger::ashwiniNakshatra},
                                                                 {"ashlesha", RemedyTrigger::ashleshaNakshatra},
                                                                 {"magha", RemedyTrigger::maghaNakshatra},
                                                                 {"jyeshtha", RemedyTrigger::jyeshthaNakshatra},
                                                                 {"mula", RemedyTrigger::mulaNakshatra},
                                                                 {"revati", RemedyTrigger::revatiNakshatra}}};

// The order counts: dusthanaRemedies keeps the first of these houses in which it finds a graha,
// and adds the house params in the same order.
constexpr std::array<int, 3> kDusthanas = {6, 8, 12};

// Skips null rows. The raw pointer does not keep the row alive, so it may be used only while the
// list is held.
const models::Planets* firstNamed(const models::PlanetsList& rows, std::string_view name) {
  for (const models::PlanetsPtr& r : rows) {
    if (r && r->name == name) return r.get();
  }
  return nullptr;
}

std::string signOfHouse(const yoga::YogaChartView& view, int house) {
  // Counts whole signs from the lagna, with sign and house both starting at 1. Lagna sign 10 and
  // house 6 give 10 + 6 - 2 = 14, 14 % 12 = 2, plus 1 is sign 3, read at index 2. Adding 12 before
  // the second remainder keeps the index from going negative.
  const int sign = ((view.lagnaSign() + house - 2) % 12 + 12) % 12 + 1;
  return std::string(zodiacSigns[sign - 1].name);
}

// A graha's mantra key ("mars"), or the lord text as the view gives it.
std::string lordKey(const yoga::YogaChartView& view, int house) {
  const std::string lord = view.lordOfHouse(house);
  const std::optional<Graha> graha = grahaNamed(lord);
  return graha ? std::string(mantraForGraha(*graha).key) : lord;
}

// The house number is part of both keys, as in "remedy_dusthana_8_shanti_title", so a house added
// to kDusthanas needs its own pair of translations.
RemedyAction dusthanaShanti(int house) {
  const std::string h = std::to_string(house);
  return step("remedy_dusthana_" + h + "_shanti_title", "remedy_dusthana_" + h + "_shanti_detail",
              RemedyCadence::oneTime);
}

std::string trimmed(std::string_view text) { return text::trimUnicode(text); }

// Holds one entry: a chart and the list derived from it, read and written under the mutex. The
// weak reference does not keep the chart alive, while the list stays until the next derived chart
// replaces it.
struct DerivedMemo {
  std::mutex mutex;
  std::weak_ptr<const models::KundaliModel> chart;
  std::shared_ptr<const std::vector<Remedy>> remedies;
};

DerivedMemo& derivedMemo() {
  static DerivedMemo memo;
  return memo;
}

}  // namespace

const std::vector<Remedy>& remedyCatalogue() {
  // Built on the first call, once even if threads race for it, and constant afterwards, so callers
  // may keep the reference without a lock.
  static const std::vector<Remedy> catalogue = buildCatalogue();
  return catalogue;
}

std::vector<Remedy> remediesForTrigger(RemedyTrigger trigger) {
  std::vector<Remedy> out;
  for (const Remedy& r : remedyCatalogue()) {
    if (r.trigger == trigger) out.push_back(r);
  }
  return out;
}

// The set never holds sadeSathi, so remediesFor leaves that catalogue row out; remediesForTrigger
// does return it.
std::set<RemedyTrigger> triggersFor(const models::KundaliModel& chart) {
  std::set<RemedyTrigger> out;
  if (!chart.ascendantPlanets) return out;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  // Only the first Mars row counts: if it has no house, a later one is not tried.
  if (const models::Planets* mars = firstNamed(rows, "Mars"); mars && mars->houseNumber) {
    const std::int64_t h = *mars->houseNumber;
    if (h == 1 || h == 4 || h == 7 || h == 8 || h == 12) out.insert(RemedyTrigger::manglik);
  }
  if (const models::Planets* moon = firstNamed(rows, "Moon"); moon && moon->nakshatra) {
    const std::string name = text::toLowerUnicode(trimmed(*moon->nakshatra));
    for (const NakshatraTrigger& t : kNakshatraTriggers) {
      if (t.nakshatra == name) out.insert(t.trigger);
    }
  }
  return out;
}

std::shared_ptr<const std::vector<Remedy>> _derivedRemediesFor(const models::KundaliModelPtr& chart) {
  // A null chart gets a new empty list and leaves the memo as it was.
  if (!chart) return std::make_shared<const std::vector<Remedy>>();
  DerivedMemo& memo = derivedMemo();
  {
    // The weak reference keeps the chart's control block, so its identity
    // cannot pass to another chart while the memo holds it.
    std::lock_guard lock(memo.mutex);
    // When neither owner orders before the other, both share one control block, which means the
    // same chart record. This also works on an expired weak reference. The check of memo.remedies
    // covers the time before the first list is stored.
    if (memo.remedies && !memo.chart.owner_before(chart) && !chart.owner_before(memo.chart)) return memo.remedies;
  }
  // Derived outside the lock, so that a long computation does not hold up other callers. Two
  // threads may therefore derive the same chart at once; the later one to finish stays in the
  // memo, and the other list lives on through the pointer its caller got.
  auto derived = std::make_shared<const std::vector<Remedy>>(chartRemediesFor(*chart));
  std::lock_guard lock(memo.mutex);
  // Chart and list change under the same lock, so a reader cannot pair one chart with the remedies
  // of another.
  memo.chart = chart;
  memo.remedies = derived;
  return derived;
}

std::vector<Remedy> remediesFor(const models::KundaliModelPtr& chart) {
  if (!chart) return {};
  const std::set<RemedyTrigger> triggers = triggersFor(*chart);
  std::vector<Remedy> out;
  for (const Remedy& r : remedyCatalogue()) {
    if (triggers.count(r.trigger)) out.push_back(r);
  }
  // This shared pointer keeps the list alive during the copy, even if another thread replaces the
  // memo entry meanwhile.
  const std::shared_ptr<const std::vector<Remedy>> derived = _derivedRemediesFor(chart);
  out.insert(out.end(), derived->begin(), derived->end());
  return out;
}

std::vector<Remedy> chartRemediesFor(const models::KundaliModel& chart) {
  const yoga::YogaChartPtr view = yoga::YogaChart::fromKundali(chart);
  if (!view) return {};
  return chartRemediesForChart(*view);
}

std::vector<Remedy> chartRemediesForChart(const yoga::YogaChartView& view) {
  std::vector<Remedy> out = dusthanaRemedies(view);
  std::vector<Remedy> yogas = _negativeYogaRemedies(view);
  out.insert(out.end(), std::make_move_iterator(yogas.begin()), std::make_move_iterator(yogas.end()));
  return out;
}

std::vector<Remedy> dusthanaRemedies(const yoga::YogaChartView& view) {
  std::array<int, 9> houseOf{};  // 0: not in a dusthana
  bool any = false;
  for (int house : kDusthanas) {
    for (const std::string& name : view.planetsInHouse(house)) {
      const std::optional<Graha> graha = grahaNamed(name);
      // Names that are no known graha are passed over, and a graha met again keeps its first
      // house, so it gets one remedy at most. Passed-over names do not set any, so they alone
      // still lead to the "empty" reason.
      if (!graha || houseOf[static_cast<int>(*graha)]) continue;
      houseOf[static_cast<int>(*graha)] = house;
      any = true;
    }
  }

  // Ends up as sign6, lord6, sign8, lord8, sign12, lord12; the digits keep the placeholders of the
  // three houses apart in one text.
  RemedyParams houseParams;
  for (int house : kDusthanas) {
    const std::string h = std::to_string(house);
    houseParams.emplace_back("sign" + h, signOfHouse(view, house));
    houseParams.emplace_back("lord" + h, lordKey(view, house));
  }
  std::vector<Remedy> out;
  out.push_back(Remedy{
      "dusthana_houses", RemedyTrigger::dusthana, "remedy_dusthana_houses_title",
      any ? "remedy_dusthana_houses_why" : "remedy_dusthana_houses_why_empty", std::move(houseParams),
      {step("remedy_dusthana_navagraha_title", "remedy_dusthana_navagraha_detail", RemedyCadence::oneTime),
       step("remedy_dusthana_mrityunjaya_title", "remedy_dusthana_mrityunjaya_detail", RemedyCadence::oneTime),
       step("remedy_dusthana_seva_title", "remedy_dusthana_seva_detail", RemedyCadence::everySaturday)}});

  // Saturn in house 8, for example, gives the id "dusthana_saturn" with its daily mantra, its alms
  // and the shanti of house 8.
  for (Graha graha : kAllGrahas) {
    const int house = houseOf[static_cast<int>(graha)];
    if (!house) continue;
    out.push_back(Remedy{"dusthana_" + std::string(valueName(graha)),
                         RemedyTrigger::dusthana,
                         "remedy_dusthana_planet_title",
                         "remedy_dusthana_planet_why",
                         {{"planet", std::string(mantraForGraha(graha).key)},
                          {"house", manglikHouseToken(house)},
                          {"sign", signOfHouse(view, house)},
                          {"lord", lordKey(view, house)}},
                         {grahaMantraAction(graha), grahaDaanAction(graha), dusthanaShanti(house)}});
  }
  return out;
}

std::string resolveRemedyText(const std::string& key, const RemedyParams& params, const TranslateFn& translate,
                              const TranslateFn& translateValue) {
  // Each param works on the text left by the one before, so a placeholder brought in by an earlier
  // value is filled if a later param has that name.
  std::string text = translate(key);
  for (const auto& [name, value] : params) {
    std::string resolved;
    if (value.find(',') == std::string::npos) {
      resolved = translateValue(value);
    } else {
      std::size_t from = 0;
      for (bool first = true;; first = false) {
        const std::size_t at = value.find(',', from);
        // For the last item at is npos, and substr cuts the oversized length down to what is left
        // of the value.
        const std::string item = trimmed(std::string_view(value).substr(from, at - from));
        if (!first) resolved += ", ";
        resolved += translateValue(item);
        if (at == std::string::npos) break;
        from = at + 1;
      }
    }
    const std::string placeholder = "{" + name + "}";
    std::string replaced;
    std::size_t from = 0;
    // The search goes on behind the placeholder in the old text, so inserted text is not searched
    // again for the same name and a value holding its own placeholder cannot loop forever.
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
      replaced.append(text, from, at - from).append(resolved);
    }
    // Adds the tail after the last match; with no match at all, from is still 0 and the whole text
    // is copied.
    replaced.append(text, from, std::string::npos);
    text = std::move(replaced);
  }
  return text;
}

}  // namespace tarvano::utils
