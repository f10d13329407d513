/*
 * Works out the kalsarpa and manglik verdicts from house numbers in the ascendant chart. Both
 * readings start from houseOf and return early, with available still false, when a graha they need
 * has no usable house. Otherwise they fill in the flags and then a translated verdict text.
 */
#include "features/kundali_details/analyses/dosha_rows.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "chart/create_kundli_repo.h"
#include "features/kundali_details/analyses/analysis_texts.h"
#include "models/kundali_model.h"
#include "utils/manglik_verdict.h"

namespace tarvano::kundali_details {

namespace {

const models::Planets* rowNamed(const models::KundaliModel& chart, std::string_view name) {
  if (!chart.ascendantPlanets) return nullptr;
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    if (row && row->name && *row->name == name) return row.get();
  }
  return nullptr;
}

// A house outside 1..12 counts as missing, so callers can use the result as a house number without
// checking it again.
std::optional<int> houseOf(const models::KundaliModel& chart, std::string_view name) {
  const models::Planets* row = rowNamed(chart, name);
  if (!row || !row->houseNumber || *row->houseNumber < 1 || *row->houseNumber > 12) return std::nullopt;
  return static_cast<int>(*row->houseNumber);
}

std::string detail(const chart::KalSarpaDetails& details, std::string_view key) {
  for (const auto& [k, v] : details) {
    if (k == key) return v;
  }
  return "---";
}

}  // namespace

KalsarpaReading kalsarpaReading(const models::KundaliModel& chart, const utils::TranslateFn& translate) {
  KalsarpaReading reading;
  const std::optional<int> rahu = houseOf(chart, "Rahu");
  if (!rahu || !houseOf(chart, "Ketu")) return reading;
  reading.available = true;
  // The list needs no null check here: Rahu's house can only have been found by walking it.
  reading.hasDosha = chart::CreateKundliRepo::isKalsarpaDosh(*chart.ascendantPlanets);
  // Fetched whether or not the chart has the yoga, since the paragraphs below are filled in both
  // cases.
  const chart::KalSarpaDetails details = chart::CreateKundliRepo::getKalSarpaDoshDetails(*rahu);
  // A type is named only for a chart that has the yoga: Rahu's house alone
  // names a type for every chart.
  if (reading.hasDosha) reading.typeName = detail(details, "nameOfKalsarpaDosh");
  reading.verdict = reading.hasDosha ? fillNamed(translate("kalsarpaDoshFound"), "name",
                                                 translate(reading.typeName))
                                     : translate("noKalsarpaDosh");
  // Only the labels pass through translate. Keys are matched exactly, and one the details lack
  // gives "---".
  reading.paragraphs = {
      {translate("define"), detail(details, "define")},
      {translate("impact"), detail(details, "impact")},
      {translate("remedies"), detail(details, "remidies")},
      {translate("importantNotes"), detail(details, "importantNotes")},
  };
  return reading;
}

bool isManglikHouse(int house) {
  return std::find(std::begin(kManglikHouses), std::end(kManglikHouses), house) != std::end(kManglikHouses);
}

ManglikReading manglikReading(const models::KundaliModel& chart, const utils::TranslateFn& translate) {
  ManglikReading reading;
  const std::optional<int> mars = houseOf(chart, "Mars");
  if (!mars) return reading;
  reading.available = true;
  reading.house = *mars;
  reading.manglik = isManglikHouse(*mars);
  reading.verdict =
      utils::fillManglikVerdict(translate(reading.manglik ? "manglik_verdict_yes" : "manglik_verdict_no"), *mars,
                                translate);
  // Mars in house 7 is manglik and marks house 7. In house 3 the reading still carries the house
  // and a verdict, but nothing is highlighted.
  if (reading.manglik) reading.highlightHouse = *mars;
  return reading;
}

}  // namespace tarvano::kundali_details
