#pragma once

#include <optional>
#include <vector>

#include "features/astrocartography/acg_intent.h"
#include "features/astrocartography/acg_types.h"

namespace tarvano::models {
class KundaliDetailModel;
}

// The rules of the astrocartography screen's state that need no Qt: which
// charts can be shown, which one is, the body selection and the lines whose
// places are searched.
namespace tarvano::astrocartography {

// The input of a chart's birth data, or none when the birth data, its date,
// time or position is missing (or not a number).
std::optional<AcgChartInput> acgInputFromDetail(const models::KundaliDetailModel* detail, int siderealMode);

// The user's own chart first (when it has usable birth data), then every
// saved chart with usable birth data except copies of the own chart.
std::vector<AcgChartInput> acgChartOptions(const models::KundaliDetailModel* own,
                                           const std::vector<const models::KundaliDetailModel*>& saved,
                                           int siderealMode);

// The selected input when the options hold it, else the first option.
std::optional<AcgChartInput> resolveAcgInput(const std::optional<AcgChartInput>& selected,
                                             const std::vector<AcgChartInput>& options);

// The selection's operations; each gives a new set.
AcgBodySet toggledBodies(const AcgBodySet& current, AcgBody body);
// The bodies of `selected` that are available, in selection order.
AcgBodySet availableSelection(const AcgBodySet& selected, const AcgBodySet& available);

// The lines searched for places: every available body's lines, only the
// intent's when one is given, in chart order.
std::vector<AcgLine> placeSearchLines(const AcgChart& chart, const AcgBodySet& available,
                                      std::optional<AcgIntent> intent);

}  // namespace tarvano::astrocartography
