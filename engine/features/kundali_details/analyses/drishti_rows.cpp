/*
 * Prepares the aspects section as display text. aspectLongitudes gathers named longitudes from a
 * chart, aspectGrid lays a finished cusp aspect table out as one row per graha with twelve cells,
 * and aspectLegendRows describes the aspect kinds independently of any chart.
 */
#include "features/kundali_details/analyses/drishti_rows.h"

#include <cmath>

#include "features/drishti/cusp_drishti.h"
#include "models/kundali_model.h"
#include "text/number_text.h"

namespace tarvano::kundali_details {

namespace {

// Sets the order of the grid's rows; a body not named here gets no row even if the table holds it.
// The names double as lookup keys and translation keys.
constexpr std::array<const char*, 9> kGrahas = {"Sun",     "Moon",  "Mars",   "Mercury", "Jupiter",
                                                "Venus", "Saturn", "Rahu", "Ketu"};

constexpr std::array<aspects::AspectKind, 10> kKinds = {
    aspects::AspectKind::conjunction,    aspects::AspectKind::opposition, aspects::AspectKind::trine,
    aspects::AspectKind::square,         aspects::AspectKind::sextile,    aspects::AspectKind::sesquiquadrate,
    aspects::AspectKind::quincunx,       aspects::AspectKind::semiSquare, aspects::AspectKind::quintile,
    aspects::AspectKind::nonile};

std::string wholeDegrees(double value) { return std::to_string(std::llround(value)) + "\u00b0"; }

}  // namespace

std::map<std::string, double> aspectLongitudes(const models::KundaliModel& chart) {
  std::map<std::string, double> out;
  if (!chart.ascendantPlanets) return out;
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    // The ascendant's own row is kept too. If a name repeats, the later row wins.
    if (row && row->name && row->rawPosition && std::isfinite(*row->rawPosition)) out[*row->name] = *row->rawPosition;
  }
  return out;
}

std::string aspectDegreesMinutes(double longitude) {
  if (!std::isfinite(longitude)) return "---";
  // Cuts the text after the minutes instead of rounding, so a longitude just under a full minute
  // is not carried up.
  return aspects::CuspAspectTable::formatDms(longitude).substr(0, 6);
}

AspectGrid aspectGrid(const aspects::CuspAspectTable& table, const utils::TranslateFn& translate) {
  AspectGrid grid;
  grid.hasAspects = !table.isEmpty();
  for (const double cusp : table.cusps()) grid.cuspLongitudes.push_back(aspectDegreesMinutes(cusp));
  for (const char* graha : kGrahas) {
    const auto it = table.planetLongitudes().find(graha);
    if (it == table.planetLongitudes().end()) continue;
    AspectGridRow row;
    row.planet = translate(graha);
    row.longitude = aspectDegreesMinutes(it->second);
    for (int cusp = 1; cusp <= 12; ++cusp) {
      const aspects::CuspAspect* aspect = table.cell(graha, cusp);
      // The cell keeps its defaults, and present = false is what makes it show as a dash.
      if (!aspect) continue;
      const aspects::AspectKindInfo& info = aspects::info(aspect->kind);
      AspectCell& cell = row.cells[static_cast<std::size_t>(cusp - 1)];
      cell.present = true;
      cell.label = std::string(info.code);
      // The strength falls with distance from the exact angle: a conjunction of weight 10 and orb
      // 15, 3 degrees off, gives 10 x (1 - 3/15), "8.00".
      cell.strength = text::toStringAsFixed(aspect->weight(), 2);
      // Judged by the weight of the kind, not by the strength above, so a wide aspect of a heavy
      // kind is still strong.
      cell.strong = info.weight >= 3;
    }
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

std::vector<AspectLegendRow> aspectLegendRows() {
  std::vector<AspectLegendRow> rows;
  for (const aspects::AspectKind kind : kKinds) {
    const aspects::AspectKindInfo& info = aspects::info(kind);
    rows.push_back(AspectLegendRow{std::string(info.code) + " \u00b7 " + std::string(info.label),
                                   wholeDegrees(info.angle), wholeDegrees(info.orb), std::to_string(info.weight)});
  }
  return rows;
}

}  // namespace tarvano::kundali_details
