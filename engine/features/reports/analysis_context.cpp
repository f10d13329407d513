/*
 * Assembles everything a report needs from one birth chart and offers the chart measures that
 * domain analyses build on. AstrologyAnalysisContext::build() checks the required chart data, then
 * fills charts, birth details, yogas, dashas, transits and the current time, returning null when
 * the basis is missing. Domain results can be stored in the finished context and fetched again.
 * The remaining functions rate houses, filter yogas, and derive hora and chara karaka results
 * directly from charts or planet rows.
 */
#include "features/reports/analysis_context.h"

#include <algorithm>
#include <cmath>

#include "features/yoga/services/yoga_engine.h"
#include "models/planets.h"
#include "time/clock.h"

namespace tarvano::reports {

namespace {

// The returned reference points into the model and may refer to a null list, which callers have to
// test. D1 leaves the switch and shares the final return.
const models::PlanetsListPtr& planetListOf(const models::KundaliModel& k, Varga varga) {
  switch (varga) {
    case Varga::d4: return k.d4Planets;
    case Varga::d9: return k.d9Planets;
    case Varga::d10: return k.d10Planets;
    case Varga::d24: return k.d24Planets;
    case Varga::d30: return k.d30Planets;
    case Varga::d1: break;
  }
  return k.ascendantPlanets;
}

// Returns a pointer into the model's own row, so it must not outlive the model. Null rows and rows
// without a name are passed over.
const models::Planets* firstRowNamed(const models::KundaliModel& k, std::string_view name) {
  if (!k.ascendantPlanets) return nullptr;
  for (const auto& row : *k.ascendantPlanets) {
    if (row && row->name && *row->name == name) return row.get();
  }
  return nullptr;
}

bool isGraha(std::string_view name) {
  return std::find(yoga::kGrahaNames.begin(), yoga::kGrahaNames.end(), name) != yoga::kGrahaNames.end();
}

std::string signText(int sign) { return std::string(transits::signName(sign)); }

}  // namespace

// D1 is put first whether requested or not, and repeats are dropped: {d9, d1, d9} is built as D1,
// D9. A chart whose list is missing or yields no view gets no entry, and chart() then answers null
// for it.
VargaCharts VargaCharts::from(const models::KundaliModel& kundali, const std::vector<Varga>& vargas) {
  std::vector<Varga> order{Varga::d1};
  for (auto v : vargas) {
    if (std::find(order.begin(), order.end(), v) == order.end()) order.push_back(v);
  }
  VargaCharts charts;
  for (auto v : order) {
    const auto& list = planetListOf(kundali, v);
    if (!list) continue;
    if (auto view = yoga::YogaChart::fromPlanets(*list)) charts.views_.emplace(v, std::move(view));
  }
  return charts;
}

const yoga::YogaChartView* VargaCharts::chart(Varga varga) const {
  const auto it = views_.find(varga);
  return it == views_.end() ? nullptr : it->second.get();
}

BirthSnapshot birthSnapshotOf(const models::KundaliModel& kundali, int lagnaSign, int moonSign, int sunSign) {
  BirthSnapshot b;
  if (const auto& data = kundali.data) {
    b.name = data->name.value_or("");
    b.dob = data->dob.value_or("");
    b.tob = data->tob.value_or("");
    std::vector<std::string> parts;
    if (data->city && !data->city->empty()) parts.push_back(*data->city);
    if (data->country && !data->country->empty()) parts.push_back(*data->country);
    // Only non-empty parts were collected, so the separator appears just between two of them: city
    // and country give "Pune, India", a country alone gives "India".
    for (std::size_t i = 0; i < parts.size(); ++i) b.place += (i ? ", " : "") + parts[i];
  }
  b.ascendant = signText(lagnaSign);
  b.moon = signText(moonSign);
  b.sun = signText(sunSign);
  if (const auto* moon = firstRowNamed(kundali, "Moon")) {
    b.nakshatra = moon->nakshatra.value_or("");
    b.pada = moon->pada.value_or("");
  }
  return b;
}

// Returns null without a model, a D1 chart, or Moon and Sun rows that have sign numbers. These
// checks come first because the values are dereferenced below without further tests.
AstrologyAnalysisContextPtr AstrologyAnalysisContext::build(const models::KundaliModelPtr& kundali,
                                                            transits::TransitTimelinePtr transits,
                                                            const std::vector<Varga>& vargas, const Clock& clock) {
  if (!kundali) return nullptr;
  VargaCharts charts = VargaCharts::from(*kundali, vargas);
  if (!charts.d1()) return nullptr;
  const auto* moon = firstRowNamed(*kundali, "Moon");
  const auto* sun = firstRowNamed(*kundali, "Sun");
  if (!moon || !sun || !moon->zodiacNumber || !sun->zodiacNumber) return nullptr;

  auto context = std::make_shared<AstrologyAnalysisContext>();
  context->kundali = kundali;
  context->charts = std::move(charts);
  // The charts were moved into the context above, so the lagna has to be read from there and not
  // from the local variable.
  context->lagnaSign = context->charts.d1()->lagnaSign();
  context->moonSign = static_cast<int>(*moon->zodiacNumber);
  context->birth =
      birthSnapshotOf(*kundali, context->lagnaSign, context->moonSign, static_cast<int>(*sun->zodiacNumber));
  context->yogas = yoga::detectYogas(*kundali);
  context->dashas = dashas::DashaTimeline::from(*kundali);
  // A null timeline is replaced by an empty one, so a context built here has a non-null transits
  // pointer.
  context->transits =
      transits ? std::move(transits) : std::make_shared<const transits::TransitTimeline>(transits::TransitTimeline::empty());
  // Read once and stored, so that analyses sharing this context agree on the current time.
  context->now = clock.now().toLocal();
  return context;
}

// Null means either that nothing was stored or that a null result was.
DomainAnalysisResultPtr AstrologyAnalysisContext::cachedDomain(ReportDomain domain) const {
  const auto it = domainCache_.find(domain);
  return it == domainCache_.end() ? nullptr : it->second;
}

// Writes to the cache although the method is const, and replaces an earlier result for the same
// domain.
void AstrologyAnalysisContext::cacheDomain(ReportDomain domain, DomainAnalysisResultPtr result) const {
  domainCache_[domain] = std::move(result);
}

// Adds points for the dignity and placement of the house lord, then one point up or down for each
// occupant and each aspecting graha, depending on whether it is a benefic. An exalted lord (+3) in
// house 10 (+2) with one benefic occupant (+1) and one malefic aspect (-1) gives 5. The total can
// be negative.
int houseStrength(const yoga::YogaChartView& chart, int house) {
  int strength = 0;
  const std::string lord = chart.lordOfHouse(house);
  if (chart.isExalted(lord)) strength += 3;
  // Own sign and moolatrikona share one bonus, so a lord with both still gets 2.
  if (chart.inOwnSign(lord) || chart.inMoolatrikona(lord)) strength += 2;
  if (chart.inFriendlySign(lord)) strength += 1;
  if (chart.isDebilitated(lord)) strength -= 3;
  if (chart.isCombust(lord)) strength -= 2;
  // Houses 2, 3 and 11 leave the score unchanged.
  switch (chart.houseOf(lord)) {
    case 1: case 4: case 5: case 7: case 9: case 10: strength += 2; break;
    case 6: case 8: case 12: strength -= 2; break;
    default: break;
  }
  for (const auto& occupant : chart.planetsInHouse(house)) strength += chart.isBenefic(occupant) ? 1 : -1;
  for (auto graha : yoga::kGrahaNames) {
    if (chart.has(graha) && chart.aspectsHouse(graha, house)) strength += chart.isBenefic(graha) ? 1 : -1;
  }
  return strength;
}

std::vector<std::string> influencesOn(const yoga::YogaChartView& chart, int house) {
  std::vector<std::string> grahas;
  for (auto graha : yoga::kGrahaNames) {
    if (!chart.has(graha)) continue;
    // A graha that both occupies and aspects the house is listed once; the result keeps the order
    // of kGrahaNames.
    if (chart.houseOf(graha) == house || chart.aspectsHouse(graha, house)) grahas.emplace_back(graha);
  }
  return grahas;
}

std::vector<yoga::YogaMatch> yogasInGroup(const yoga::YogaReport& yogas, yoga::YogaGroup group) {
  std::vector<yoga::YogaMatch> kept;
  for (const auto& m : yogas.matches) {
    if (m.definition && m.definition->group == group) kept.push_back(m);
  }
  return kept;
}

// A yoga can carry several categories, so the same match may be returned for more than one of
// them. Matches without a definition are skipped.
std::vector<yoga::YogaMatch> yogasInCategory(const yoga::YogaReport& yogas, yoga::YogaCategory category) {
  std::vector<yoga::YogaMatch> kept;
  for (const auto& m : yogas.matches) {
    if (!m.definition) continue;
    const auto& cats = m.definition->categories;
    if (std::find(cats.begin(), cats.end(), category) != cats.end()) kept.push_back(m);
  }
  return kept;
}

bool aspectsAtDistance(std::string_view graha, int distance) {
  const auto distances = yoga::YogaChart::_aspectDistances(graha);
  return std::find(distances.begin(), distances.end(), distance) != distances.end();
}

// Accepts a position within the sign or around the whole circle, since only the remainder by 30
// counts. Odd signs start with the Sun's half and even signs with the Moon's. Sign 4 at 110 gives
// 20, the second half of an even sign, hence Sun. Exactly 15 still belongs to the first half.
Hora HoraAnalysis::horaOf(int signNumber, double longitude) {
  double d = std::fmod(longitude, 30.0);
  if (d < 0) d += 30.0;
  const bool odd = signNumber % 2 == 1;
  const bool firstHalf = d <= 15.0;
  return odd == firstHalf ? Hora::sun : Hora::moon;
}

// Takes the first row as the lagna, so the order of the list matters. A graha row without sign or
// position, or a graha absent from the list, discards the whole analysis, so a returned result
// covers every name in kGrahaNames.
std::optional<HoraAnalysis> HoraAnalysis::of(const models::KundaliModel& kundali) {
  if (!kundali.ascendantPlanets || kundali.ascendantPlanets->empty()) return std::nullopt;
  const auto& rows = *kundali.ascendantPlanets;
  const auto& first = rows.front();
  if (!first || !first->zodiacNumber || !first->rawPosition) return std::nullopt;
  HoraAnalysis analysis;
  analysis.lagna = horaOf(static_cast<int>(*first->zodiacNumber), *first->rawPosition);
  for (const auto& row : rows) {
    if (!row || !row->name || !isGraha(*row->name)) continue;
    if (!row->zodiacNumber || !row->rawPosition) return std::nullopt;
    analysis.byGraha[*row->name] = horaOf(static_cast<int>(*row->zodiacNumber), *row->rawPosition);
  }
  for (auto graha : yoga::kGrahaNames) {
    if (!analysis.byGraha.contains(graha)) return std::nullopt;
  }
  return analysis;
}

std::vector<std::string> HoraAnalysis::grahasIn(Hora hora) const {
  std::vector<std::string> grahas;
  for (auto graha : yoga::kGrahaNames) {
    const auto it = byGraha.find(graha);
    if (it != byGraha.end() && it->second == hora) grahas.emplace_back(graha);
  }
  return grahas;
}

Hora HoraAnalysis::dominant() const {
  const auto sun = inSunHora().size();
  const auto moon = inMoonHora().size();
  // On a tie the hora of the lagna decides.
  if (sun == moon) return lagna;
  return sun > moon ? Hora::sun : Hora::moon;
}

// Ranges from 0 for an even split to 1 when all grahas share one hora; six against three gives 3 /
// 9, about 0.33. The check for zero avoids dividing by an empty total.
double HoraAnalysis::concentration() const {
  const double sun = static_cast<double>(inSunHora().size());
  const double moon = static_cast<double>(inMoonHora().size());
  if (sun + moon == 0) return 0.0;
  return std::fabs(sun - moon) / (sun + moon);
}

std::optional<CharaKarakas> CharaKarakas::ofKundali(const models::KundaliModel& kundali) {
  std::map<std::string, double, std::less<>> degrees;
  if (kundali.ascendantPlanets) {
    for (const auto& row : *kundali.ascendantPlanets) {
      if (!row || !row->name || !row->rawPosition) continue;
      if (std::find(yoga::kSevenPlanets.begin(), yoga::kSevenPlanets.end(), *row->name) == yoga::kSevenPlanets.end()) {
        continue;
      }
      // Only the degree within the sign is compared, so 95 and 5 rank equally. If a name occurs
      // twice, the later row wins.
      degrees[*row->name] = std::fmod(*row->rawPosition, 30.0);
    }
  }
  return withDegrees(degrees);
}

// Ranks the seven planets from the highest degree to the lowest and gives no result if one of them
// is missing.
std::optional<CharaKarakas> CharaKarakas::withDegrees(const std::map<std::string, double, std::less<>>& degrees) {
  std::vector<std::pair<std::string, double>> planets;
  for (auto name : yoga::kSevenPlanets) {
    const auto it = degrees.find(name);
    if (it == degrees.end()) return std::nullopt;
    planets.emplace_back(std::string(name), it->second);
  }
  // The sort must be stable: planets with equal degrees then keep their kSevenPlanets order, and
  // the ranking is the same on every run.
  std::stable_sort(planets.begin(), planets.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  CharaKarakas karakas;
  for (auto& [name, degree] : planets) karakas.order.push_back(std::move(name));
  return karakas;
}

}  // namespace tarvano::reports
