/*
 * Turns the planets that govern the tenth house into a short ranked list of career fields.
 * rankCareerFields casts weighted votes into a Tally, and fieldsOf spreads each vote over the
 * fields a fixed table gives that graha. Fields with enough distinct sources are then sorted by
 * total and rated as a percentage of the best one. All votes must be in before the filtering
 * starts, since both the source counts and the top total depend on them.
 */
#include "features/reports/domains/career_fields.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "features/yoga/domain/yoga_chart.h"

namespace tarvano::reports {

namespace {

using F = CareerField;

// valueName indexes this array by the enum's value, so the names must stay in the order of
// CareerField; an enumerator that is added or moved needs the same change here.
constexpr std::array<std::string_view, kCareerFieldCount> kFieldNames = {
    "technology",  "engineering",        "management",     "businessEnterprise",      "financeBanking",
    "governmentAdministration", "law",   "medical",        "educationTeaching",       "consultingResearch",
    "designMedia", "marketingSales",     "realEstateConstruction", "travelForeignTrade", "spiritualityAstrology"};

const std::map<std::string_view, std::vector<CareerField>>& significations() {
  static const std::map<std::string_view, std::vector<CareerField>> table = {
      {"Sun", {F::governmentAdministration, F::management, F::medical}},
      {"Moon", {F::medical, F::marketingSales, F::travelForeignTrade}},
      {"Mars", {F::engineering, F::realEstateConstruction, F::medical}},
      {"Mercury", {F::technology, F::businessEnterprise, F::marketingSales, F::consultingResearch}},
      {"Jupiter", {F::educationTeaching, F::law, F::financeBanking, F::consultingResearch}},
      {"Venus", {F::designMedia, F::marketingSales, F::businessEnterprise}},
      {"Saturn", {F::engineering, F::realEstateConstruction, F::governmentAdministration, F::law}},
      {"Rahu", {F::technology, F::travelForeignTrade, F::businessEnterprise}},
      {"Ketu", {F::consultingResearch, F::spiritualityAstrology, F::technology}},
  };
  return table;
}

struct Tally {
  std::map<CareerField, int> totals;
  // Labels are counted, not planets: a tenth lord standing in the tenth leaves "tenth_lord" and an
  // "in_tenth:" label, so one graha can supply both sources a field needs.
  std::map<CareerField, std::set<std::string>> sources;

  void vote(std::string_view graha, int weight, const std::string& source) {
    for (auto field : fieldsOf(graha)) {
      totals[field] += weight;
      sources[field].insert(source);
    }
  }
};

// The bounds are exclusive: 80 is still strong and 81 is veryStrong.
PredictionStrength strengthOf(long percent) {
  if (percent > 80) return PredictionStrength::veryStrong;
  if (percent > 60) return PredictionStrength::strong;
  if (percent > 40) return PredictionStrength::moderate;
  if (percent > 20) return PredictionStrength::weak;
  return PredictionStrength::veryWeak;
}

}  // namespace

std::string_view valueName(CareerField field) { return kFieldNames[static_cast<std::size_t>(field)]; }

std::string toString(CareerField field) { return "CareerField." + std::string(valueName(field)); }

std::string labelKey(CareerField field) { return "career_field_" + std::string(valueName(field)); }

const std::vector<CareerField>& fieldsOf(std::string_view graha) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<CareerField> none;
  const auto& table = significations();
  const auto it = table.find(graha);
  return it == table.end() ? none : it->second;
}

std::vector<ReportRanking> rankCareerFields(const AstrologyAnalysisContext& context) {
  Tally tally;
  const auto& d1 = context.d1();
  tally.vote(d1.lordOfHouse(10), 3, "tenth_lord");
  for (const auto& graha : d1.planetsInHouse(10)) tally.vote(graha, 2, "in_tenth:" + graha);
  for (auto graha : yoga::kGrahaNames) {
    if (d1.aspectsHouse(graha, 10)) tally.vote(graha, 1, "aspects_tenth:" + std::string(graha));
  }
  if (const auto* d10 = context.chart(Varga::d10)) {
    tally.vote(d10->lordOfHouse(1), 2, "d10_lagna_lord");
    tally.vote(d10->lordOfHouse(10), 2, "d10_tenth_lord");
    for (const auto& graha : d10->planetsInHouse(10)) tally.vote(graha, 1, "d10_in_tenth:" + graha);
  }
  if (context.kundali) {
    // The amatyakaraka is read at index 1, so an order with fewer than two entries casts no vote.
    if (const auto karakas = CharaKarakas::ofKundali(*context.kundali); karakas && karakas->order.size() > 1) {
      tally.vote(karakas->order[1], 2, "amatyakaraka");
    }
  }

  std::vector<std::pair<CareerField, int>> kept;
  for (const auto& [field, total] : tally.totals) {
    if (tally.sources[field].size() >= 2) kept.emplace_back(field, total);
  }
  // The map already holds declaration order, so a stable sort keeps it on ties.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (kept.empty()) return {};

  // A double, so that the division below keeps its fraction. Totals of 8, 6 and 3 give 100, 75 and
  // 38 (37.5 rounded up), rated veryStrong, strong and weak.
  const double top = kept.front().second;
  std::vector<ReportRanking> ranking;
  for (std::size_t i = 0; i < kept.size() && i < 5; ++i) {
    const long percent = std::lround(kept[i].second / top * 100.0);
    ranking.push_back(ReportRanking{labelKey(kept[i].first), strengthOf(percent)});
  }
  return ranking;
}

}  // namespace tarvano::reports
