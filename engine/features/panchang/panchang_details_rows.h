#pragma once

// What the panchang details show of a chart computed for 06:00 of a day at a
// place: the place-and-date rows, the avakada chakra rows, the day the
// panchang is for, the lunar month text and the time texts of the bands.
// Labels are translation keys; values come out translated.

#include <optional>
#include <string>
#include <vector>

#include "features/panchang/lunar_calendar.h"
#include "features/panchang/zoned_time.h"
#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::panchang {

struct PanchangExtras;

struct PanchangDetailRow {
  std::string label;  // translation key, or (for "Maasa") a literal text
  std::string value;
  bool operator==(const PanchangDetailRow&) const = default;
};

// The calendar day of the chart's UTC birth moment seen in its zone: the day
// the panchang is for. None without the UTC date and time or the zone, or
// for a zone the database lacks.
struct PanchangDay {
  int year = 0;
  int month = 1;
  int day = 1;
  bool operator==(const PanchangDay&) const = default;
};
std::optional<PanchangDay> panchangLocalDay(const models::KundaliDetailModel& data);

// The ten "userDetails" rows. The phone writes "---" for every absent text
// and "--" for absent coordinates, and finds the weekday with 1900-01-01
// 06:00 UTC standing in for absent parts; the desktop is given complete
// charts and writes "---" for whatever is missing all the same.
std::vector<PanchangDetailRow> panchangUserDetailRows(const models::KundaliModel& chart, bool phone,
                                                      const utils::TranslateFn& translate);

// The sixteen "avakadaChakra" rows; with a lunar month text (the phone) a
// seventeenth, "Maasa", follows "moonPaksha". The sunrise and sunset are
// those of the chosen local day, from its extras: the chart's own Sun rows
// hold the first rise after 06:00, the next morning's whenever the Sun rose
// before six. Without the extras (still computing, failed, no sunrise) they
// show "---".
std::vector<PanchangDetailRow> panchangAvakadaRows(const models::KundaliModel& chart,
                                                   const utils::TranslateFn& translate,
                                                   const std::optional<std::string>& maasa = std::nullopt,
                                                   const PanchangExtras* dayExtras = nullptr);

// Whether the phone details can show the chart: three ascendant planet
// entries (ascendant, Sun, Moon), a panchang record and birth data.
bool panchangChartComplete(const models::KundaliModel& chart);

// "Adhik Shravan", "Shravan"; "—" for an unknown month.
std::string maasaText(const LunarMonth& month);

// "at 06:00 AM" ("um 06:00" in German): the moment a value of a day is
// read at, in the translation's language.
std::string atMomentText(const std::string& clockText, const utils::TranslateFn& translate);

// "06:41 AM": the wall-clock time in the time's own zone; a translation (by
// English text) gives the day halves of the screen's language.
std::string bandClockText(const ZonedTime& time, const utils::TranslateFn& translate = {});
// "06:41 AM – 08:05 AM".
std::string bandSpanText(const ZonedTime& start, const ZonedTime& end, const utils::TranslateFn& translate = {});

}  // namespace tarvano::panchang
