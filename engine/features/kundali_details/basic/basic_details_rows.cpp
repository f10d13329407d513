/*
 * Builds the two tables of the basic details section, the user's details and the avakahada values,
 * from one chart record. A guard first checks that the birth moment, the zone and the planet
 * entries at positions 1 and 2 exist; the rest dereferences them on that strength. Weekdays are
 * worked out from the UTC birth moment and the zone, and a failure there costs only that value,
 * not the tables. Two local helpers append rows in call order, so the sequence of calls is the
 * layout.
 */
#include "features/kundali_details/basic/basic_details_rows.h"

#include <cmath>
#include <exception>

#include "text/number_text.h"
#include "time/time_zone.h"
#include "utils/ac_helpers.h"
#include "utils/helpers.h"
#include "utils/name_translation.h"
#include "utils/vedic_day.h"

namespace tarvano::kundali_details {

namespace {

const std::string kMissing = "---";

// For values shown as stored, such as names and coordinates' neighbours; translatedOr is the
// counterpart for words that need translating.
std::string orMissing(const std::optional<std::string>& text) { return text ? *text : kMissing; }

// Texts held as English names go through the translation; an absent one
// shows as missing.
std::string translatedOr(const utils::TranslateFn& translate, const std::optional<std::string>& text,
                         const std::string& fallback = kMissing) {
  return text ? translate(*text) : fallback;
}

// Trailing spaces are skipped before the word is cut out. For "Pada 3 " the last non-space is at 5
// and the space before it at 4, so the result is "3". A text without spaces comes back whole, and
// an empty or blank one counts as missing.
std::string lastWord(const std::optional<std::string>& text) {
  if (!text) return kMissing;
  const std::size_t end = text->find_last_not_of(' ');
  if (end == std::string::npos) return kMissing;
  const std::size_t space = text->find_last_of(' ', end);
  const std::size_t start = space == std::string::npos ? 0 : space + 1;
  return text->substr(start, end - start + 1);
}

// Looks up by position, unlike byName. Null means either that the list is too short or that the
// slot itself is empty, so one check covers both.
const models::Planets* entry(const models::KundaliModel& chart, std::size_t index) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->size() <= index) return nullptr;
  return (*chart.ascendantPlanets)[index].get();
}

// Entries without a name are skipped before the comparison. The pointer is borrowed from the
// chart.
const models::Planets* byName(const models::KundaliModel& chart, std::string_view name) {
  if (!chart.ascendantPlanets) return nullptr;
  for (const models::PlanetsPtr& planet : *chart.ascendantPlanets) {
    if (planet && planet->name && *planet->name == name) return planet.get();
  }
  return nullptr;
}

// The stored UTC birth moment (seconds dropped, as stored).
DateTime utcBirth(const models::KundaliDetailModel& data) {
  // All five parts are dereferenced unchecked, so hasBasicDetails must have returned true for the
  // chart first.
  return DateTime::utc(*data.year, *data.month, *data.day, *data.hour, *data.minute);
}

// Joins tithi, lunar month and year with spaces, for example "5 <month> 1945". The caller supplies
// the year, so the Shaka and Vikram rows differ only in that number.
std::string samvat(const models::KundaliModel& chart, const models::Planets& sun, int year,
                   const utils::TranslateFn& translate) {
  const std::string tithi =
      chart.panchang && chart.panchang->tithi ? text::intToText(*chart.panchang->tithi) : std::string();
  std::string month = kMissing;
  // The month is derived from the Sun's raw position; an absent, infinite or NaN position never
  // reaches the lookup and leaves "---".
  if (sun.rawPosition && std::isfinite(*sun.rawPosition)) {
    month = utils::translateLunarMonth(utils::ACHelpers::getShakaMonth(*sun.rawPosition), translate);
  }
  return tithi + " " + month + " " + std::to_string(year);
}

}  // namespace

// The precondition for basicDetailsRows and utcBirth. Any new unchecked dereference there needs
// its field tested here as well.
bool hasBasicDetails(const models::KundaliModel& chart) {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day || !data->hour || !data->minute || !data->timezone) {
    return false;
  }
  return entry(chart, 1) != nullptr && entry(chart, 2) != nullptr;
}

// With a zone at +05:30, a birth at 22:00 UTC on 5 January becomes 03:30 on 6 January, and that
// date and time go to the weekday rule together with the sunrise. An exception on the way, for
// instance from the zone lookup, gives "---".
std::string indianWeekdayOf(const DateTime& utcBirth, const std::string& zone,
                            const std::optional<std::string>& sunrise) {
  try {
    const LocalFields local = TimeZone::find(zone).localFields(utcBirth);
    // The local wall clock as a value of its own, so the weekday rule reads
    // the birth zone's date and time and not the device's.
    const DateTime wall = DateTime::utc(local.year, local.month, local.day, local.hour, local.minute);
    // An absent sunrise is passed on as absent. The view refers to the caller's string, which
    // lives through the call.
    std::optional<std::string_view> rise;
    if (sunrise) rise = *sunrise;
    return utils::weekdayNameOf(utils::vedicWeekdayOf(wall, rise));
  } catch (const std::exception&) {
    return kMissing;
  }
}

std::optional<BasicDetailsRows> basicDetailsRows(const models::KundaliModel& chart, bool phone,
                                                 const utils::TranslateFn& translate, std::string_view languageCode) {
  // Must stay ahead of the references below, which dereference the record and both planet entries
  // directly.
  if (!hasBasicDetails(chart)) return std::nullopt;
  const models::KundaliDetailModel& data = *chart.data;
  const models::Planets& sun = *entry(chart, 1);
  const models::Planets& moon = *entry(chart, 2);
  const models::Panchang* panchang = chart.panchang.get();
  const DateTime birth = utcBirth(data);
  const DateTime birthDate = DateTime::utc(*data.year, *data.month, *data.day);
  const std::string zone = *data.timezone;

  std::string westernDay = kMissing;
  // The placeholder is set beforehand, so an exception leaves it in place and the remaining rows
  // are still built.
  try {
    westernDay = utils::Helpers::getDayOfWeekFromDate(birth, zone);
  } catch (const std::exception&) {
  }
  // The sunrise for the weekday comes from the entry named "Sun", while the Sun rows further down
  // use the entry at position 1. With no entry of that name the weekday is worked out without a
  // sunrise.
  const models::Planets* namedSun = byName(chart, "Sun");
  const std::string indianDay = indianWeekdayOf(birth, zone, namedSun ? namedSun->risingTime : std::nullopt);

  BasicDetailsRows rows;
  rows.userTitle = translate("userDetails");
  auto user = [&](const std::string& key, std::string value) {
    rows.userDetails.push_back({translate(key), std::move(value)});
  };
  user("name", orMissing(data.name));
  user("dob", orMissing(data.dob));
  // The phone has one weekday row, labelled "day" and holding the western day; the desktop shows
  // the western and the Indian day separately.
  user(phone ? "day" : "western_day", translate(westernDay));
  if (!phone) user("indian_day", translate(indianDay));
  user("time", orMissing(data.tob));
  user("shakaSamvat", samvat(chart, sun, utils::ACHelpers::getShakaYear(birthDate), translate));
  user("vikramSamvat", samvat(chart, sun, utils::ACHelpers::getVikramYear(birthDate), translate));
  user("city", orMissing(data.city));
  user("country", orMissing(data.country));
  user("latitude", data.latitude ? text::numberToText(*data.latitude) : kMissing);
  user("longitude", data.longitude ? text::numberToText(*data.longitude) : kMissing);
  user("timeZone", zone);
  user("hemisphere", translate(data.isNorthHemisphere.value_or(false) ? "northHemisphere" : "southHemisphere"));

  rows.avakahadaTitle = translate("avakadaChakra");
  auto avakahada = [&](const std::string& key, std::string value) {
    rows.avakahada.push_back({translate(key), std::move(value)});
  };
  const std::string nakshatra = orMissing(moon.nakshatra);
  const std::string sign = orMissing(moon.zodiacSign);
  // Kept apart from the "---" texts above so that getBirthLetters can tell an absent value from a
  // real one. The views point into the chart's own strings.
  std::optional<std::string_view> moonNakshatra, moonPada;
  if (moon.nakshatra) moonNakshatra = *moon.nakshatra;
  if (moon.pada) moonPada = *moon.pada;
  // The fallback serves both gaps, a chart without a panchang and a panchang without the field.
  const auto fromPanchang = [&](std::optional<std::string> models::PanchangFields::*field,
                                const std::string& fallback = kMissing) {
    return panchang ? translatedOr(translate, panchang->*field, fallback) : fallback;
  };

  avakahada("moonSign", translate(sign));
  // Only the last word of the stored pada is used, because the label "pada" is added here in
  // translation: name, label and number are joined as "<nakshatra> - <pada> - 3".
  avakahada("nakshatra", translate(nakshatra) + " - " + translate("pada") + " - " + lastWord(moon.pada));
  // A missing lord is left blank instead of "---", as is a missing karan below.
  avakahada("nakshatraLord", translatedOr(translate, moon.nakshtraLord, std::string()));
  avakahada("birthLetter", utils::ACHelpers::getBirthLetters(moonNakshatra, moonPada, languageCode));
  avakahada("tithi", fromPanchang(&models::PanchangFields::tithiName));
  avakahada("yog", fromPanchang(&models::PanchangFields::yoga));
  avakahada("karan", fromPanchang(&models::PanchangFields::karan, std::string()));
  // The four derived rows pass "---" to the helper when the Moon's nakshatra or sign is absent, so
  // the helper's answer for an unknown name decides what they show.
  avakahada("naadi", translate(utils::ACHelpers::getNadi(nakshatra)));
  avakahada("gan", translate(utils::ACHelpers::getGanFromNakshtra(nakshatra)));
  avakahada("varna", translate(utils::ACHelpers::getVarnaFromRashi(sign)));
  avakahada("paya", translate(utils::ACHelpers::getPayaFromRashi(sign)));
  avakahada("sunRising", utils::translateDayHalves(orMissing(sun.risingTime), translate));
  avakahada("sunSetting", utils::translateDayHalves(orMissing(sun.setingTime), translate));
  avakahada("moonRising", utils::translateDayHalves(orMissing(moon.risingTime), translate));
  avakahada("moonSetting", utils::translateDayHalves(orMissing(moon.setingTime), translate));
  avakahada("moonPaksha", fromPanchang(&models::PanchangFields::moonPaksha));
  avakahada("moonPhase", fromPanchang(&models::PanchangFields::moonPhase));
  avakahada("moonPhaseAngle",
            panchang && panchang->moonPhaseAngle ? text::intToText(*panchang->moonPhaseAngle) : kMissing);
  return rows;
}

}  // namespace tarvano::kundali_details
