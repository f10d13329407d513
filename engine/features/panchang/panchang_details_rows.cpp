/*
 * Turns a computed chart into the key and value text rows of a panchang details view. One builder
 * covers the person and the place, the other the Moon, the panchang limbs and the names looked up
 * from them. Row keys stay untranslated, while most values pass through the caller's translate
 * function. Missing data becomes a placeholder text, so a partly filled chart still yields its
 * rows. The clock and month formatters at the end hold no state and also serve the row builders'
 * callers.
 */
#include "features/panchang/panchang_details_rows.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "features/panchang/panchang_extras.h"
#include "text/number_text.h"
#include "time/local_fields.h"
#include "time/time_zone.h"
#include "utils/ac_helpers.h"
#include "utils/helpers.h"
#include "utils/name_translation.h"

namespace tarvano::panchang {

namespace {

// Also a sentinel: the weekday, pada and birth time are compared with this text, so changing it
// changes those tests too.
constexpr const char* kAbsent = "---";
constexpr const char* kAbsentCoordinate = "--";

// Only a missing value gives the mark; a present but empty string stays empty.
std::string orAbsent(const std::optional<std::string>& text) { return text ? *text : kAbsent; }

std::string translatedOrAbsent(const std::optional<std::string>& text, const utils::TranslateFn& translate) {
  return text ? translate(*text) : kAbsent;
}

std::string coordinate(const std::optional<double>& value, bool phone) {
  if (!value) return phone ? kAbsentCoordinate : kAbsent;
  return text::numberToText(*value);
}

// Planet entry i of the ascendant chart (1 the Sun, 2 the Moon), or null.
const models::Planets* planetAt(const models::KundaliModel& chart, std::size_t i) {
  // Index 2 needs at least three entries. The entry itself may also be null, so callers test the
  // result either way.
  if (!chart.ascendantPlanets || chart.ascendantPlanets->size() <= i) return nullptr;
  return (*chart.ascendantPlanets)[i].get();
}

// The phone layout fills each missing field with a default (1900-01-01 06:00, UTC) and still names
// a day; the other layout wants all six fields and otherwise shows the mark.
std::string weekday(const models::KundaliDetailModel* data, bool phone) {
  if (!data) return phone ? utils::Helpers::getDayOfWeekFromDate(DateTime::utc(1900, 1, 1, 6, 0), "UTC") : kAbsent;
  const bool complete = data->year && data->month && data->day && data->hour && data->minute && data->timezone;
  if (!complete && !phone) return kAbsent;
  const DateTime utc = DateTime::utc(data->year.value_or(1900), data->month.value_or(1), data->day.value_or(1),
                                     data->hour.value_or(6), data->minute.value_or(0));
  try {
    return utils::Helpers::getDayOfWeekFromDate(utc, data->timezone.value_or("UTC"));
  } catch (const std::exception&) {
    return kAbsent;
  }
}

}  // namespace

// The stored fields are UTC, so the local date can differ from them: 10 March 20:00 UTC in
// Asia/Kolkata is 01:30 on 11 March, giving day 11. A missing field gives nothing, with no
// defaults as in weekday.
std::optional<PanchangDay> panchangLocalDay(const models::KundaliDetailModel& data) {
  if (!data.year || !data.month || !data.day || !data.hour || !data.minute || !data.timezone) return std::nullopt;
  try {
    const TimeZone zone = TimeZone::find(*data.timezone);
    const LocalFields f = zone.localFields(DateTime::utc(*data.year, *data.month, *data.day, *data.hour, *data.minute));
    // Taken from the converted fields, never from data's own year, month and day.
    return PanchangDay{f.year, f.month, f.day};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<PanchangDetailRow> panchangUserDetailRows(const models::KundaliModel& chart, bool phone,
                                                      const utils::TranslateFn& translate) {
  const models::KundaliDetailModel* d = chart.data.get();
  std::string hemisphere = kAbsent;
  if (d && d->isNorthHemisphere) hemisphere = translate(*d->isNorthHemisphere ? "northHemisphere" : "southHemisphere");
  const std::string day = weekday(d, phone);
  return {
      {"name", d ? orAbsent(d->name) : kAbsent},
      {"dob", d ? orAbsent(d->dob) : kAbsent},
      {"day", day == kAbsent ? day : translate(day)},
      {"time", utils::translateDayHalves("06:00 AM", translate)},
      {"city", d ? orAbsent(d->city) : kAbsent},
      {"country", d ? orAbsent(d->country) : kAbsent},
      {"latitude", coordinate(d ? d->latitude : std::nullopt, phone)},
      {"longitude", coordinate(d ? d->longitude : std::nullopt, phone)},
      {"timeZone", d ? orAbsent(d->timezone) : kAbsent},
      {"hemisphere", hemisphere},
  };
}

std::vector<PanchangDetailRow> panchangAvakadaRows(const models::KundaliModel& chart,
                                                   const utils::TranslateFn& translate,
                                                   const std::optional<std::string>& maasa,
                                                   const PanchangExtras* dayExtras) {
  const models::Planets* moon = planetAt(chart, 2);
  const models::Panchang* p = chart.panchang.get();
  // Times get only their day halves translated, whereas moonName and panchangName below translate
  // the whole value. Taking a member pointer lets one null test serve several rows.
  const auto moonField = [&](const models::RecordText models::PlanetsFields::*field) {
    return moon ? utils::translateDayHalves(orAbsent(moon->*field), translate) : kAbsent;
  };
  const auto moonName = [&](const models::RecordText models::PlanetsFields::*field) {
    return moon ? translatedOrAbsent(moon->*field, translate) : kAbsent;
  };
  const auto panchangName = [&](const std::optional<std::string> models::PanchangFields::*field) {
    return p ? translatedOrAbsent(p->*field, translate) : kAbsent;
  };

  std::string nakshatra = kAbsent;
  if (moon && moon->nakshatra) {
    // "Pada 3" -> "3".
    std::string pada = moon->pada.value_or("");
    // Without a blank the whole text is kept; an empty result shows the mark.
    const std::size_t blank = pada.find(' ');
    pada = blank == std::string::npos ? pada : pada.substr(blank + 1);
    nakshatra = translate(*moon->nakshatra) + " - " + translate("Pada") + " - " + (pada.empty() ? kAbsent : pada);
    // The pada changes within the day: said with the chart's moment.
    if (chart.data && chart.data->tob && !chart.data->tob->empty() && *chart.data->tob != kAbsent) {
      nakshatra += " (" + atMomentText(*chart.data->tob, translate) + ")";
    }
  }
  // Kept untranslated because the naadi, gan and varna lookups take these as keys; an empty key
  // skips the lookup.
  const std::string moonNakshatra = moon && moon->nakshatra ? *moon->nakshatra : "";
  const std::string moonSign = moon && moon->zodiacSign ? *moon->zodiacSign : "";
  const auto lookedUp = [&](const std::string& key, std::string (*lookup)(std::string_view)) {
    if (key.empty()) return std::string(kAbsent);
    return translate(lookup(key));
  };

  std::vector<PanchangDetailRow> rows{
      {"sunRising", dayExtras ? bandClockText(dayExtras->sunrise, translate) : std::string(kAbsent)},
      {"sunSetting", dayExtras ? bandClockText(dayExtras->sunset, translate) : std::string(kAbsent)},
      {"moonRising", moonField(&models::PlanetsFields::risingTime)},
      {"moonSetting", moonField(&models::PlanetsFields::setingTime)},
      {"moonSign", moonName(&models::PlanetsFields::zodiacSign)},
      {"moonPaksha", panchangName(&models::PanchangFields::moonPaksha)},
      {"moonPhase", panchangName(&models::PanchangFields::moonPhase)},
      {"moonPhaseAngle", p && p->moonPhaseAngle ? text::intToText(*p->moonPhaseAngle) : kAbsent},
      {"nakshatra", nakshatra},
      {"nakshatraLord", moonName(&models::PlanetsFields::nakshtraLord)},
      {"tithi", panchangName(&models::PanchangFields::tithiName)},
      {"yog", panchangName(&models::PanchangFields::yoga)},
      {"karan", panchangName(&models::PanchangFields::karan)},
      {"naadi", lookedUp(moonNakshatra, &utils::ACHelpers::getNadi)},
      {"gan", lookedUp(moonNakshatra, &utils::ACHelpers::getGanFromNakshtra)},
      {"varna", lookedUp(moonSign, &utils::ACHelpers::getVarnaFromRashi)},
  };
  // Position 6 puts the month between moonPaksha and moonPhase; adding or moving rows above that
  // point shifts it. The text is inserted as given, untranslated.
  if (maasa) rows.insert(rows.begin() + 6, PanchangDetailRow{"Maasa", *maasa});
  return rows;
}

bool panchangChartComplete(const models::KundaliModel& chart) {
  return chart.ascendantPlanets && chart.ascendantPlanets->size() >= 3 && chart.panchang && chart.data;
}

std::string maasaText(const LunarMonth& month) {
  // Tested before the index reaches the name array; the result here is a dash, not the "---" of
  // the rows.
  if (month.isUnknown() || month.monthIndex > 11) return "\u2014";
  const std::string name(lunarMonthNames[static_cast<std::size_t>(month.monthIndex)]);
  return month.isAdhik ? "Adhik " + name : name;
}

// The translated pattern decides where the clock stands: "at {time}" with "06:00 AM" gives "at
// 06:00 AM". A pattern without the placeholder gets the clock appended.
std::string atMomentText(const std::string& clockText, const utils::TranslateFn& translate) {
  std::string text = translate ? translate("panchang_at_time") : std::string("at {time}");
  const std::string clock = utils::translateDayHalves(clockText, translate);
  const std::size_t at = text.find("{time}");
  if (at == std::string::npos) return text + " " + clock;
  // 6 is the length of "{time}"; only its first occurrence is replaced.
  return text.replace(at, 6, clock);
}

std::string bandClockText(const ZonedTime& time, const utils::TranslateFn& translate) {
  const LocalFields f = time.fields();
  // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM", 13:05 becomes "01:05 PM". Seconds
  // are dropped, not rounded.
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d %s", hour12, f.minute, f.hour < 12 ? "AM" : "PM");
  return utils::translateDayHalves(buffer, translate);
}

// Shows clocks without dates, so a span over midnight reads like "10:30 PM – 12:15 AM".
std::string bandSpanText(const ZonedTime& start, const ZonedTime& end, const utils::TranslateFn& translate) {
  return bandClockText(start, translate) + " \u2013 " + bandClockText(end, translate);
}

}  // namespace tarvano::panchang
