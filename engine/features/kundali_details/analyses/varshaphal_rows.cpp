/*
 * Formats annual charts as label and value texts. The current year's rows and the office lords
 * come from a single chart, while the upcoming rows come from a list whose first entry is passed
 * over. Both year views share the solar return text, so the two print the moment alike, and both
 * translate signs through the same helper.
 */
#include "features/kundali_details/analyses/varshaphal_rows.h"

#include <array>
#include <cstdio>
#include <utility>

#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/varshaphal/varshaphal.h"

namespace tarvano::kundali_details {

namespace {

using varshaphal::VarshaphalOffice;

// The order here is the order of the rows on display. Each office is paired with the translation
// key of its label, so a new office needs an entry here to be shown.
constexpr std::array<std::pair<VarshaphalOffice, const char*>, 5> kOffices = {{
    {VarshaphalOffice::varshaLagnaLord, "varshaphal_office_varsha_lagna"},
    {VarshaphalOffice::janmaLagnaLord, "varshaphal_office_janma_lagna"},
    {VarshaphalOffice::munthaLord, "varshaphal_office_muntha"},
    {VarshaphalOffice::triratriLord, "varshaphal_office_triratri"},
    {VarshaphalOffice::dinaRatriLord, "varshaphal_office_dina_ratri"},
}};

}  // namespace

std::string solarReturnText(const DateTime& instant) {
  // The conversion comes before the fields are read, so the "UTC" suffix holds whatever zone the
  // instant carries.
  const LocalFields f = instant.toUtc().fields();
  char buffer[48];
  // The usual text takes 21 characters; the size limit makes a longer one get cut instead of
  // running past the buffer.
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d  %02d:%02d UTC", f.day, f.month, f.year, f.hour, f.minute);
  return buffer;
}

std::vector<LabelValue> varshaphalCurrentYearRows(const varshaphal::VarshaphalChart& chart,
                                                  const utils::TranslateFn& translate) {
  // An absent lagna sign is carried on as an empty optional, leaving the wording of the gap to
  // signNameText.
  const auto lagna = chart.varshaLagnaSign ? std::optional<std::int64_t>(*chart.varshaLagnaSign) : std::nullopt;
  return {
      {translate("varshaphal_year"), std::to_string(chart.year)},
      {translate("varshaphal_age"), std::to_string(chart.age)},
      {translate("varshaphal_return"), solarReturnText(chart.returnTime)},
      {translate("varshaphal_lagna"), signNameText(lagna, translate)},
      {translate("varshaphal_muntha"), signNameText(static_cast<std::int64_t>(chart.munthaSign), translate)},
      {translate("varshaphal_muntha_bhav"),
       chart.munthaHouse ? std::to_string(*chart.munthaHouse) : std::string(kEmDash)},
  };
}

std::vector<LabelValue> varshaphalYearLordRows(const varshaphal::VarshaphalChart& chart,
                                               const utils::TranslateFn& translate) {
  std::vector<LabelValue> rows;
  for (const auto& [office, key] : kOffices) {
    // An office without a lord adds no row, so the result can have fewer than five rows or none.
    if (const std::optional<std::string> lord = chart.office(office)) rows.push_back({translate(key), translate(*lord)});
  }
  return rows;
}

std::vector<VarshaphalUpcomingRow> varshaphalUpcomingRows(const std::vector<varshaphal::VarshaphalChart>& charts,
                                                          const utils::TranslateFn& translate) {
  std::vector<VarshaphalUpcomingRow> rows;
  // Counting from 1 needs no size check: an empty list and a list of one both give no rows.
  for (std::size_t i = 1; i < charts.size(); ++i) {
    const varshaphal::VarshaphalChart& c = charts[i];
    rows.push_back({std::to_string(c.year), std::to_string(c.age), solarReturnText(c.returnTime),
                    signNameText(static_cast<std::int64_t>(c.munthaSign), translate)});
  }
  return rows;
}

}  // namespace tarvano::kundali_details
