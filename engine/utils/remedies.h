#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "utils/remedy.h"
#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
using KundaliModelPtr = std::shared_ptr<const KundaliModel>;
}  // namespace tarvano::models

namespace tarvano::yoga {
class YogaChartView;
}

// The remedies of a chart: the constant catalogue of condition remedies
// (manglik, six Moon nakshatras, sade sati) and the remedies derived from the
// chart itself (grahas in the dusthana houses 6, 8 and 12, challenging
// yogas).
namespace tarvano::utils {

// manglik, nakshatra_ashwini, _ashlesha, _magha, _jyeshtha, _mula,
// _revati, sade_sathi; constant, in this order.
const std::vector<Remedy>& remedyCatalogue();

// The catalogue rows of the trigger (none for negativeYoga and dusthana).
std::vector<Remedy> remediesForTrigger(RemedyTrigger trigger);

// From the birth-chart planet rows: manglik when the first Mars row's house
// is 1, 4, 7, 8 or 12; a nakshatra trigger when the first Moon row's
// nakshatra, trimmed and lower-cased, is one of the six.
std::set<RemedyTrigger> triggersFor(const models::KundaliModel& chart);

// The catalogue rows of the chart's triggers, in catalogue order, then the
// chart-derived remedies. The derived part is kept for the last chart asked
// about and reused while the same chart record is passed again; a chart is
// recognised by its ownership, so a new record at a recycled address is never
// taken for the old one. Empty for a null chart.
std::vector<Remedy> remediesFor(const models::KundaliModelPtr& chart);

// The derived part as remediesFor keeps it (the same list object for the
// same chart record).
std::shared_ptr<const std::vector<Remedy>> _derivedRemediesFor(const models::KundaliModelPtr& chart);

// Empty when no whole-sign view can be built from the chart, else
// chartRemediesForChart of the view.
std::vector<Remedy> chartRemediesFor(const models::KundaliModel& chart);

// The dusthana remedies, then the negative-yoga remedies.
std::vector<Remedy> chartRemediesForChart(const yoga::YogaChartView& view);

// "dusthana_houses" first (reason "remedy_dusthana_houses_why_empty" when
// houses 6, 8 and 12 are empty), then one "dusthana_<graha>" per graha in
// those houses, in Graha order.
std::vector<Remedy> dusthanaRemedies(const yoga::YogaChartView& view);

// The translation of key with every "{name}" replaced, param by param, by
// the value's translation; a value listing items with "," has each trimmed
// item translated and the results joined by ", ".
std::string resolveRemedyText(const std::string& key, const RemedyParams& params, const TranslateFn& translate,
                              const TranslateFn& translateValue);

}  // namespace tarvano::utils
