#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/city_data.h"
#include "models/custom_place.h"
#include "time/date_time.h"
#include "time/duration.h"

// The rules of the add-custom-place dialog: its zone list, the degrees and
// minutes boxes, and what a save stores and hands back.
namespace tarvano::kundali_form {

struct TimezoneOption {
  std::string name;   // IANA name
  std::string label;  // "Asia/Kolkata (GMT+05:30)"
  bool operator==(const TimezoneOption&) const = default;
};

// "Asia/Kolkata (GMT+05:30)", "America/St_Johns (GMT-03:30)", "UTC (GMT+00:00)".
std::string timezoneLabel(const std::string& name, const Duration& offset);

// Every zone name of the system's zone database, in the database's order.
std::vector<std::string> timeZoneDatabaseNames();

// The options of the given zones at the moment, west to east by their
// offset then, at equal offsets, by name (code units).
std::vector<TimezoneOption> timezoneOptions(const std::vector<std::string>& zoneNames, const DateTime& now);
// Of every zone of the database.
std::vector<TimezoneOption> timezoneOptions(const DateTime& now);

// The zone to pre-select for a search hit: the option of that name; else
// the first option whose name contains the part of the hit's zone after its
// last "/"; else the first option; none for an empty list.
std::optional<std::string> chooseTimezone(const std::vector<TimezoneOption>& options, std::string_view hitZone);

// A coordinate as the dialog's boxes show it.
struct DegreesMinutes {
  std::int64_t degrees = 0;
  std::int64_t minutes = 0;  // 0..59: a rounding to 60 carries into the degrees
  bool positive = true;      // "N" / "E" when true
};
DegreesMinutes decimalToDegreesMinutes(double value);

enum class CoordinateAxis { latitude, longitude };

// degrees + minutes / 60, negated for "S" and "W". None when a box does not
// read as a number (an empty box does not), the degrees are negative, the
// minutes lie outside 0..59 (below 60), or the value lies beyond 90
// (latitude) or 180 (longitude) degrees.
std::optional<double> parseCoordinate(std::string_view degrees, std::string_view minutes, std::string_view letter,
                                      CoordinateAxis axis);

// What the dialog's boxes hold at a save.
struct CustomPlaceInput {
  std::string name;  // the city box
  std::string latDegrees, latMinutes, latDirection = "N";
  std::string lonDegrees, lonMinutes, lonDirection = "E";
  std::optional<std::string> timeZone;
};

inline constexpr std::string_view kEnterAllFieldsCorrectly = "Please enter all fields correctly.";

// The place to store, or none when the trimmed name is empty, a coordinate
// is missing or out of range, or no zone is chosen.
std::optional<models::CustomPlaceFields> readCustomPlace(const CustomPlaceInput& input);

// The place handed back to the form after a save: country "IN", the save's
// time in milliseconds as its id, no state, population 0.
models::CityData savedPlaceCityData(const models::CustomPlaceFields& place, std::int64_t nowMilliseconds);

}  // namespace tarvano::kundali_form
