#pragma once

#include <string>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano {
class DateTime;
}
namespace tarvano::varshaphal {
struct VarshaphalChart;
}

// What the Varshaphal section shows of the annual charts.
namespace tarvano::kundali_details {

// The solar return from its UTC fields, with the zone named so it is never
// read as local time: "05/01/2026  03:12 UTC".
std::string solarReturnText(const DateTime& instant);

struct LabelValue {
  std::string label;
  std::string value;
};

// Year, age, solar return, varsha lagna ("—" without one), muntha sign and
// muntha house ("—" without one); labels translated.
std::vector<LabelValue> varshaphalCurrentYearRows(const varshaphal::VarshaphalChart& chart,
                                                  const utils::TranslateFn& translate);

// The offices the chart has, in the order varsha lagna, janma lagna, muntha,
// triratri, dina-ratri; labels and lords translated.
std::vector<LabelValue> varshaphalYearLordRows(const varshaphal::VarshaphalChart& chart,
                                               const utils::TranslateFn& translate);

struct VarshaphalUpcomingRow {
  std::string year;
  std::string age;
  std::string solarReturn;
  std::string muntha;  // sign name, translated
};

// Every chart after the first (the first is the current year).
std::vector<VarshaphalUpcomingRow> varshaphalUpcomingRows(const std::vector<varshaphal::VarshaphalChart>& charts,
                                                          const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
