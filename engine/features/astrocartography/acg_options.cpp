/*
 * Derives what the screen shows from chart details and the user's choices, returning new values
 * and leaving its arguments alone. acgInputFromDetail turns one chart into an input or rejects it,
 * acgChartOptions gathers the usable ones, and resolveAcgInput picks from that list. The body sets
 * keep selection order, and placeSearchLines narrows a chart's lines by bodies and then by intent.
 */
#include "features/astrocartography/acg_options.h"

#include <algorithm>
#include <cmath>

#include "models/kundali_detail_model.h"
#include "text/unicode.h"

namespace tarvano::astrocartography {

std::optional<AcgChartInput> acgInputFromDetail(const models::KundaliDetailModel* detail, int siderealMode) {
  // These test presence, not value, so a latitude or time of 0 passes.
  if (!detail || !detail->year || !detail->month || !detail->day || !detail->time || !detail->latitude ||
      !detail->longitude)
    return std::nullopt;
  // A position or time that is not a number would draw nothing and never
  // compare equal to itself.
  if (!std::isfinite(*detail->time) || !std::isfinite(*detail->latitude) || !std::isfinite(*detail->longitude))
    return std::nullopt;
  AcgChartInput input;
  // A missing name does not reject the chart; it becomes an empty text.
  input.name = detail->name ? text::trimUnicode(*detail->name) : std::string();
  input.year = static_cast<int>(*detail->year);
  input.month = static_cast<int>(*detail->month);
  input.day = static_cast<int>(*detail->day);
  input.hour = *detail->time;
  input.latitude = *detail->latitude;
  input.longitude = *detail->longitude;
  input.siderealMode = siderealMode;
  input.place = detail->city;
  return input;
}

std::vector<AcgChartInput> acgChartOptions(const models::KundaliDetailModel* own,
                                           const std::vector<const models::KundaliDetailModel*>& saved,
                                           int siderealMode) {
  std::vector<AcgChartInput> options;
  const std::optional<AcgChartInput> ownInput = acgInputFromDetail(own, siderealMode);
  if (ownInput) options.push_back(*ownInput);
  for (const models::KundaliDetailModel* detail : saved) {
    std::optional<AcgChartInput> input = acgInputFromDetail(detail, siderealMode);
    // Only copies of the own chart are left out; saved charts equal to each other all stay.
    // Without a usable own chart nothing is compared.
    if (!input || (ownInput && *input == *ownInput)) continue;
    options.push_back(std::move(*input));
  }
  return options;
}

std::optional<AcgChartInput> resolveAcgInput(const std::optional<AcgChartInput>& selected,
                                             const std::vector<AcgChartInput>& options) {
  // A selection that is no longer among the options, for instance after its chart was changed,
  // falls back to the first one.
  if (selected && std::find(options.begin(), options.end(), *selected) != options.end()) return selected;
  if (options.empty()) return std::nullopt;
  return options.front();
}

AcgBodySet toggledBodies(const AcgBodySet& current, AcgBody body) {
  AcgBodySet next;
  for (AcgBody b : current)
    if (b != body) next.push_back(b);
  // An unchanged size means the body was not in the set, so it is added at the end. Toggling moon
  // in {sun, moon} gives {sun}, and toggling it again gives {sun, moon}.
  if (next.size() == current.size()) next.push_back(body);
  return next;
}

AcgBodySet availableSelection(const AcgBodySet& selected, const AcgBodySet& available) {
  AcgBodySet out;
  for (AcgBody b : selected)
    if (containsBody(available, b)) out.push_back(b);
  return out;
}

std::vector<AcgLine> placeSearchLines(const AcgChart& chart, const AcgBodySet& available,
                                      std::optional<AcgIntent> intent) {
  std::vector<AcgLine> lines = chart.forBodies(available);
  // Erasing works on the local list and keeps the order of the remaining lines.
  if (intent) std::erase_if(lines, [&](const AcgLine& line) { return !intentMatches(*intent, line); });
  return lines;
}

}  // namespace tarvano::astrocartography
