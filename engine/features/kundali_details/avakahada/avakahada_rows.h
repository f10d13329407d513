#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
}

// The eighteen birth attributes of the avakahada chakra, read or derived
// from the chart record alone.
namespace tarvano::kundali_details {

struct AvakahadaRow {
  std::string label;  // translated
  std::string value;  // "---" when the chart lacks it
};

// Desktop form: data words translated one by one, the nakshatra row the
// translated name, " - " and the pada as stored. Phone form: every value
// but the birth syllables translated as a whole, the nakshatra row
// translated after joining. The Sun and Moon are found by name, so a chart
// that lacks a body shows "---" for its rows instead of another body's.
std::vector<AvakahadaRow> avakahadaRows(const models::KundaliModel& chart, const utils::TranslateFn& translate,
                                        std::string_view languageCode, bool phone);

}  // namespace tarvano::kundali_details
