/*
 * Builds the display text of the KP section from a chart or a dasha timeline: the lords running
 * now, the cuspal table and the ruling planets of the birth. The three builders share no state and
 * can be called in any order. Each checks its inputs, lets DashaTimeline or KpSubLords do the
 * astrology, then translates and formats the result. When a required input is missing they return
 * nothing rather than a partly filled block.
 */
#include "features/kundali_details/kp/kp_rows.h"

#include <array>
#include <cmath>
#include <exception>

#include "features/drishti/cusp_drishti.h"
#include "features/dashas/dasha_timeline.h"
#include "features/kp/kp_sub_lords.h"
#include "models/kundali_model.h"
#include "time/time_zone.h"
#include "utils/vedic_day.h"

namespace tarvano::kundali_details {

namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The first match wins if a name occurs twice, and null rows are skipped. The pointer is borrowed
// from the chart's list, so it must not outlive the chart.
const models::Planets* firstNamed(const models::KundaliModel& chart, const char* name) {
  if (!chart.ascendantPlanets) return nullptr;
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    if (row && row->name == name) return row.get();
  }
  return nullptr;
}

// Accepts null, so a failed firstNamed lookup can be passed straight in. NaN and infinity count as
// missing; callers dereference rawPosition only after this check.
bool hasLongitude(const models::Planets* row) {
  return row && row->rawPosition && std::isfinite(*row->rawPosition);
}

// A longitude that formatDms rejects by throwing costs one cell, not the whole table.
std::string dms(double longitude) {
  try {
    return aspects::CuspAspectTable::formatDms(longitude);
  } catch (const std::exception&) {
    return "---";
  }
}

}  // namespace

// The month must be 1..12, as it indexes the names directly: month 3 reads entry 2, "Mar". The day
// is not padded.
std::string englishDayMonthYear(const DateTime& instant) {
  const LocalFields f = instant.fields();
  return std::to_string(f.day) + " " + kShortMonths[static_cast<std::size_t>(f.month - 1)] + " " +
         std::to_string(f.year);
}

std::optional<std::vector<KpLordLine>> kpDashaLordLines(const dashas::DashaTimeline& timeline, const DateTime& now,
                                                        const utils::TranslateFn& translate,
                                                        const DateTextFn& dateText) {
  const std::optional<dashas::DashaChain> chain = timeline.chainAt(now);
  if (!chain) return std::nullopt;
  struct LordLevel {
    const char* abbreviation;
    const char* label;
    const dashas::DashaPeriod* period;
  };
  // The period pointers point into `chain`, so `chain` has to stay alive until the loop below is
  // done.
  const std::array<LordLevel, 4> levels = {LordLevel{"MDL", "mahaDashaLord", &chain->maha},
                                           LordLevel{"ADL", "antarDashaLord", &chain->antar},
                                           LordLevel{"PDL", "pratyantarDashaLord", &chain->pratyantar},
                                           LordLevel{"SDL", "sookshmaDashaLord", &chain->sookshma}};
  std::vector<KpLordLine> lines;
  for (const LordLevel& level : levels) {
    lines.push_back({level.abbreviation, translate(level.label), translate(level.period->lord),
                     dateText(level.period->start) + "  \u2192  " + dateText(level.period->end)});
  }
  return lines;
}

std::optional<KpCuspTable> kpCuspTable(const models::KundaliModel& chart, const utils::TranslateFn& translate) {
  KpCuspTable table;
  table.equalHouses = !chart.hasStoredCusps();
  if (!chart.ascendantPlanets) return std::nullopt;
  // Only a list of exactly twelve stored cusps avoids this check. With none, or with eleven, the
  // first planet row must carry a finite longitude for the houses to be counted from.
  if (!(chart.kpCuspStarts && chart.kpCuspStarts->size() == 12)) {
    const models::PlanetsList& rows = *chart.ascendantPlanets;
    if (rows.empty() || !hasLongitude(rows.front().get())) return std::nullopt;
  }
  const std::vector<kp::KpCusp> cusps = kp::KpSubLords::cuspalPositions(chart.kpCuspDegrees());
  if (cusps.empty()) return std::nullopt;
  for (const kp::KpCusp& cusp : cusps) {
    table.rows.push_back({std::to_string(cusp.house), dms(cusp.lords.longitude), translate(cusp.lords.signLord),
                          translate(cusp.lords.starLord), translate(cusp.lords.subLord),
                          translate(cusp.lords.subSubLord)});
  }
  return table;
}

std::optional<KpRulingPlanets> kpRulingPlanets(const models::KundaliModel& chart,
                                               const utils::TranslateFn& translate) {
  const models::Planets* ascendant = firstNamed(chart, "Ascendant");
  const models::Planets* moon = firstNamed(chart, "Moon");
  const models::Planets* sun = firstNamed(chart, "Sun");
  // The Sun is not required here: it only supplies a sunrise time, which may stay empty.
  if (!hasLongitude(ascendant) || !hasLongitude(moon)) return std::nullopt;
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return std::nullopt;
  // The local birth date-time needs the birth place's zone; without one the
  // weekday (and so the day lord) would be a guess.
  if (!data->timezone || !TimeZone::isKnown(*data->timezone)) return std::nullopt;

  LocalFields local;
  try {
    // The stored birth fields are read as UTC and then moved to the birth zone, which can change
    // the date: 20:00 on the 3rd at +5:30 is 01:30 on the 4th. A missing hour counts as noon and a
    // missing minute as 0.
    const DateTime birth = DateTime::utc(*data->year, *data->month, *data->day, data->hour.value_or(12),
                                         data->minute.value_or(0));
    local = TimeZone::find(*data->timezone).localFields(birth);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The local wall time as a UTC value, so that its own fields are the
  // birth place's.
  const DateTime wall = DateTime::utc(local.year, local.month, local.day, local.hour, local.minute, local.second);
  std::optional<std::string_view> sunrise;
  if (sun && sun->risingTime) sunrise = *sun->risingTime;
  const int calendarDay = local.weekday;
  // The Vedic day begins at sunrise, so a birth at 04:00 on a Tuesday with sunrise at 06:10 still
  // belongs to Monday, and daysDiffer becomes true.
  const int vedicDay = utils::vedicWeekdayOf(wall, sunrise);

  // The day lord follows the Vedic weekday, not the calendar one. Both longitudes were checked by
  // hasLongitude above.
  const kp::RulingPlanets ruling = kp::KpSubLords::rulingPlanets(vedicDay, *ascendant->rawPosition, *moon->rawPosition);
  KpRulingPlanets out;
  out.rows.push_back({translate("ascendant"), translate(ruling.ascendant.signLord), translate(ruling.ascendant.starLord),
                      translate(ruling.ascendant.subLord)});
  out.rows.push_back({translate("Moon"), translate(ruling.moon.signLord), translate(ruling.moon.starLord),
                      translate(ruling.moon.subLord)});
  out.rows.push_back({translate("kp_day_lord"), "", "", translate(ruling.dayLord)});
  out.westernDay = translate(utils::weekdayNameOf(calendarDay));
  out.indianDay = translate(utils::weekdayNameOf(vedicDay));
  out.daysDiffer = calendarDay != vedicDay;
  return out;
}

}  // namespace tarvano::kundali_details
