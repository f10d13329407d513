#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "time/date_time.h"
#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
}
namespace tarvano::dashas {
class DashaTimeline;
}

// What the KP section shows: the dasha lords running now, the cuspal table
// and the ruling planets of the birth moment. The lords, cusps and dasha
// periods come from the KP and dasha engines; this composes and formats.
namespace tarvano::kundali_details {

// A date as the dasha lords block writes it ("d MMM yyyy" of the current
// locale); the engine's own default is English.
using DateTextFn = std::function<std::string(const DateTime&)>;
// "4 Mar 2001" from the instant's own calendar fields.
std::string englishDayMonthYear(const DateTime& instant);

struct KpLordLine {
  std::string abbreviation;  // "MDL", "ADL", "PDL", "SDL"
  std::string label;         // translated "mahaDashaLord" ...
  std::string lord;          // translated planet name
  std::string range;         // start "  →  " end
};

// The four lines of the dasha lords running at `now`, maha first; none when
// the instant lies outside the timeline.
std::optional<std::vector<KpLordLine>> kpDashaLordLines(const dashas::DashaTimeline& timeline, const DateTime& now,
                                                        const utils::TranslateFn& translate,
                                                        const DateTextFn& dateText = englishDayMonthYear);

// The cuspal table, one row per cusp: number, "DDD-MM-SS", sign, star, sub
// and sub-sub lord (translated).
struct KpCuspTable {
  std::vector<std::vector<std::string>> rows;
  // The chart carries no stored cusps: the rows are 12 equal houses from
  // the ascendant.
  bool equalHouses = false;
};
// None when there are no cusps to show: fewer than twelve cusp longitudes,
// or equal houses without an ascendant longitude to count them from (cusps
// from 0 Aries would be wrong, not merely approximate).
std::optional<KpCuspTable> kpCuspTable(const models::KundaliModel& chart, const utils::TranslateFn& translate);

struct KpRulingPlanets {
  // Three rows of four cells: ascendant, Moon, day lord (two empty cells
  // then the lord).
  std::vector<std::vector<std::string>> rows;
  std::string westernDay;  // translated weekday name of the local birth date
  std::string indianDay;   // of the Vedic day (from sunrise)
  bool daysDiffer = false;
};
// None without an ascendant or Moon row with a longitude, without birth
// year, month or day, or without a time zone that the zone database knows.
std::optional<KpRulingPlanets> kpRulingPlanets(const models::KundaliModel& chart,
                                               const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
