#pragma once

// What the chart sections of the details page show besides their
// drawings: the natal planet table of the phone wheel, the general
// prediction of the ascendant sign, the eighteen divisional charts and the
// shodashvarga table. Each builder reads only the chart record it is given
// and copes with records that lack entries.

#include <optional>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::kundali_details {

// The chart has at least one body entry (the ascendant first).
bool hasPlanetEntries(const models::KundaliModel& chart);
// The chart's houses can be drawn: twelve house signs and twelve house lists.
bool hasHouses(const models::HouseSignsPtr& signs, const models::HouseListsPtr& houses);

// --- Natal planet table -----------------------------------------------------

struct NatalTableRow {
  std::string signImage;   // getSignImage of the sign ("" when unknown)
  std::string signName;    // translated; "---" when absent
  std::string planetIcon;  // getPlanetSvg of the lower-cased name ("" without one)
  std::string planetName;  // translated; "---" when absent
  std::string position;    // as stored, or "---"
  std::string sign;        // as signName
  std::string house;       // decimal, or "---"
  std::string nakshatra;   // translated, or the translation of "---"
  bool retrograde = false;
  std::string retrogradeText;  // "R" or "-"
};

// The translation keys of the nine columns, in order.
const std::vector<std::string>& natalTableTitleKeys();
// One row per entry of ascendantPlanets, in list order.
std::vector<NatalTableRow> natalTableRows(const models::KundaliModel& chart, const utils::TranslateFn& translate);

// --- General prediction -----------------------------------------------------

struct GeneralPrediction {
  std::string ascendantSign;  // English name; translate for display
  std::string general;
  std::string body;
  std::string nature;
  std::string weakness;
  // The famous-personalities text split at every ",", pieces unchanged.
  std::vector<std::string> famousPeople;
};

// The texts of the ascendant's sign (the first entry of ascendantPlanets),
// none when the chart has no ascendant or its sign number is not 1 to 12.
std::optional<GeneralPrediction> generalPredictionOf(const models::KundaliModel& chart,
                                                     const utils::TranslateFn& translate);
// "a, b" -> {"a", " b"}; "" -> {}.
std::vector<std::string> splitFamousPeople(const std::string& text);

// --- Divisional charts ------------------------------------------------------

struct DivisionalChartEntry {
  std::string titleKey;  // "zodiac", "hora", ...
  std::string suffix;    // " (D1)", ...
  models::HouseSigns data;
  models::HouseLists planets;
};

// The eighteen charts D1 to D60 in display order (D9 after D8, D16 after
// D12); a chart the record lacks has no signs and no houses.
std::vector<DivisionalChartEntry> divisionalCharts(const models::KundaliModel& chart);

// --- Shodashvarga -----------------------------------------------------------

struct ShodashvargaTable {
  // The translated "chart" and the thirteen body names: translated on the
  // desktop, as they are on the phone.
  std::vector<std::string> header;
  // Seventeen rows (no D2): the label, then thirteen signs.
  std::vector<std::vector<std::string>> rows;
};

// Each cell is the body's sign in that varga, translated, or the
// translation of "---" where the entry or its sign is missing.
ShodashvargaTable shodashvargaTable(const models::KundaliModel& chart, bool translateNames,
                                    const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
