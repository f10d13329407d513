/*
 * Supplies the zone list of the custom place dialog and converts coordinates between decimal
 * degrees and the degree and minute boxes. Zone names are read from the database, labelled and
 * sorted by their offset at a given moment, and chooseTimezone picks one of the resulting options.
 * On a save, readCustomPlace accepts the boxes as a whole or not at all, and savedPlaceCityData
 * turns the stored fields into a city for the form.
 */
#include "features/kundali_form/custom_place_rules.h"

#include <date/tz.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/number_text.h"
#include "text/unicode.h"
#include "time/time_zone.h"

namespace tarvano::kundali_form {

std::string timezoneLabel(const std::string& name, const Duration& offset) {
  const std::int64_t minutes = offset.inMinutes();
  // The sign is printed on its own, so division and remainder work on the magnitude: -210 minutes
  // gives 3 and 30, shown as "GMT-03:30".
  const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " (GMT%c%02lld:%02lld)", minutes < 0 ? '-' : '+',
                static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
  return name + buffer;
}

std::vector<std::string> timeZoneDatabaseNames() {
  std::vector<std::string> names;
  try {
    const date::tzdb& db = date::get_tzdb();
    // Read from the system's zoneinfo files, where a link is a zone of its own.
    names.reserve(db.zones.size());
    for (const date::time_zone& zone : db.zones) names.emplace_back(zone.name());
  } catch (const std::exception&) {
    // No zone data on this system: only the built-in UTC is known.
  }
  // Keeps the list from being empty, so the dialog still has a zone to offer.
  if (names.empty()) names.emplace_back("UTC");
  return names;
}

std::vector<TimezoneOption> timezoneOptions(const std::vector<std::string>& zoneNames, const DateTime& now) {
  struct Entry {
    std::int64_t offsetUs;
    TimezoneOption option;
  };
  std::vector<Entry> entries;
  entries.reserve(zoneNames.size());
  for (const std::string& name : zoneNames) {
    // Looking up an unknown zone throws, so such a name is left out and does not cost the whole
    // list.
    if (!TimeZone::isKnown(name)) continue;
    // The offset is the one in force at the given moment, so labels and order shift with daylight
    // saving time.
    const Duration offset = TimeZone::find(name).offsetAt(now);
    entries.push_back({offset.inMicroseconds(), {name, timezoneLabel(name, offset)}});
  }
  // Sorts by the exact offset, not by the label, which shows whole minutes only.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.offsetUs != b.offsetUs) return a.offsetUs < b.offsetUs;
    // Zone names are ASCII, so byte order is code-unit order.
    return a.option.name < b.option.name;
  });
  std::vector<TimezoneOption> options;
  options.reserve(entries.size());
  for (Entry& e : entries) options.push_back(std::move(e.option));
  return options;
}

std::vector<TimezoneOption> timezoneOptions(const DateTime& now) { return timezoneOptions(timeZoneDatabaseNames(), now); }

std::optional<std::string> chooseTimezone(const std::vector<TimezoneOption>& options, std::string_view hitZone) {
  // The exact search runs through the whole list first, so a full match late in the list beats a
  // partial one near its start.
  for (const TimezoneOption& option : options) {
    if (option.name == hitZone) return option.name;
  }
  // The last part helps when zones are filed under another region: "America/Indiana/Knox" is
  // reduced to "Knox", which is found in "America/Knox_IN". An empty zone is contained in any name
  // and so selects the first option.
  const std::size_t slash = hitZone.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? hitZone : hitZone.substr(slash + 1);
  for (const TimezoneOption& option : options) {
    if (option.name.find(last) != std::string::npos) return option.name;
  }
  if (options.empty()) return std::nullopt;
  return options.front().name;
}

// Splits the magnitude and keeps the sign apart: -33.8688 gives 33 degrees, 52 minutes (0.8688 *
// 60 = 52.128) and positive false. Zero counts as positive.
DegreesMinutes decimalToDegreesMinutes(double value) {
  DegreesMinutes result;
  result.positive = !(value < 0);
  const double a = std::fabs(value);
  const double whole = std::floor(a);
  result.degrees = static_cast<std::int64_t>(whole);
  result.minutes = static_cast<std::int64_t>(std::round((a - whole) * 60));  // halves away from zero
  // 0.9999 degrees rounds to 60 minutes: show it as the next whole degree, so
  // the boxes never hold minutes that a save would refuse.
  if (result.minutes >= 60) {
    result.degrees += 1;
    result.minutes -= 60;
  }
  return result;
}

std::optional<double> parseCoordinate(std::string_view degreesText, std::string_view minutesText,
                                      std::string_view letter, CoordinateAxis axis) {
  const std::optional<double> degrees = text::parseDouble(degreesText);
  const std::optional<double> minutes = text::parseDouble(minutesText);
  if (!degrees || !minutes) return std::nullopt;
  if (!std::isfinite(*degrees) || !std::isfinite(*minutes)) return std::nullopt;
  // The hemisphere letter carries the sign; a signed degree would flip it.
  if (*degrees < 0 || std::signbit(*degrees)) return std::nullopt;
  if (*minutes < 0 || std::signbit(*minutes) || *minutes >= 60) return std::nullopt;
  const double magnitude = *degrees + *minutes / 60;
  const double limit = axis == CoordinateAxis::latitude ? 90.0 : 180.0;
  // The limit applies to the sum, so 90 degrees 0 minutes is a valid latitude and 90 degrees 1
  // minute is not.
  if (magnitude > limit) return std::nullopt;
  // 23 degrees 30 minutes gives 23.5 for "N" and -23.5 for "S"; any letter other than "S" or "W"
  // leaves the value positive.
  return letter == "S" || letter == "W" ? -magnitude : magnitude;
}

std::optional<models::CustomPlaceFields> readCustomPlace(const CustomPlaceInput& input) {
  const std::string name = text::trimUnicode(input.name);
  const auto latitude = parseCoordinate(input.latDegrees, input.latMinutes, input.latDirection, CoordinateAxis::latitude);
  const auto longitude =
      parseCoordinate(input.lonDegrees, input.lonMinutes, input.lonDirection, CoordinateAxis::longitude);
  // One bad field rejects the whole input, and the result does not tell which one it was.
  if (name.empty() || !latitude || !longitude || !input.timeZone || input.timeZone->empty()) return std::nullopt;
  return models::CustomPlaceFields{name, *latitude, *longitude, *input.timeZone};
}

models::CityData savedPlaceCityData(const models::CustomPlaceFields& place, std::int64_t nowMilliseconds) {
  return models::CityData(place.name, place.latitude, nowMilliseconds, place.longitude, place.timeZone, "IN", "", 0);
}

}  // namespace tarvano::kundali_form
