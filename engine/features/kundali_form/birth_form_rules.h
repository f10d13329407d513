#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "models/city_data.h"
#include "models/kundali_detail_model.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}

// The rules of the birth-details form that need no widgets: the checks of the
// typed date and time segments, how typed segments become the committed date
// and time, how a local birth time becomes UTC through the place's zone, and
// the birth data handed to the chart engine.
namespace tarvano::kundali_form {

// A calendar date as the form commits it (only the fields count).
struct LocalDate {
  int year = 0;
  int month = 1;
  int day = 1;
  bool operator==(const LocalDate&) const = default;
};

// A time of day on the 24-hour clock.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// The six segment texts of one form: DD, MM, YYYY, HH (12-hour clock), MM
// (minute) and the period ("AM" or "PM").
struct DateSegments {
  std::string day;
  std::string month;
  std::string year;
  std::string hour;
  std::string minute;
  std::string period;
};

// An integer written in decimal (optional sign, surrounding blanks ignored);
// nullopt for anything else, hex included.
std::optional<std::int64_t> parseDecimal(std::string_view text);

// Widens a one- or two-character year that reads as a number to the latest
// year not after the clock's year ending in those digits ("85" -> "1985" in
// 2026). True when the text was rewritten.
bool normalizeYearField(std::string& year, const Clock& clock);

struct DateCheck {
  bool ok = true;
  std::string message;  // empty when ok
};

// The checks the page runs before a chart is made, first failure wins. May
// rewrite segments.year (normalizeYearField). Never throws.
DateCheck validateDate(DateSegments& segments, const Clock& clock);

// What a commit of the date segments does.
struct DateCommit {
  enum class Kind {
    skipped,    // DD or MM empty, or YYYY shorter than four characters
    committed,  // date holds the (corrected) date; the segment texts below are to be shown
    failed,     // a segment does not read as a number; error says why
  };
  Kind kind = Kind::skipped;
  LocalDate date;
  // The segments as plain decimals: a month outside 1..12 becomes 12 and a
  // day outside the month its last day, so what is committed is what the
  // segments then show.
  std::string day, month, year;
  std::string dob;  // "05/03/1990"
  std::string error;
};
DateCommit commitDate(std::string_view day, std::string_view month, std::string_view year);

// What a commit of the time segments does.
struct TimeCommit {
  enum class Kind { skipped, committed, failed };
  Kind kind = Kind::skipped;
  TimeOfDay time;
  std::string tob;  // "19:05"
  std::string error;
};
// HH and minute must be non-empty; "pm" (any case) adds 12 to every hour
// but 12, "am" turns 12 into 0, any other period leaves the hour. No range
// check.
TimeCommit commitTime(std::string_view hour, std::string_view minute, std::string_view period);

// "05/03/1990".
std::string formatDob(const LocalDate& date);
// "19:05".
std::string formatTob24(const TimeOfDay& time);

// The segments the calendar picker writes: DD, MM and YYYY as plain
// decimals and the combined "01/01/2000".
struct PickedDateTexts {
  std::string day, month, year, dob;
};
PickedDateTexts pickedDateTexts(const LocalDate& date);

// The segments the clock picker writes: the 12-hour hour and the minute as
// two digits, the period, and the combined "07:05 PM".
struct PickedTimeTexts {
  std::string hour, minute, period, tob;
};
PickedTimeTexts pickedTimeTexts(const TimeOfDay& time);

// The errors of turning a form into birth data. Their messages begin with
// the texts the page recognises: "City Data is null", "Date is null",
// "Date is null or invalid: ", "Time is null", "Time is null or invalid: ".
class BirthDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kCityDataIsNull = "City Data is null";
inline constexpr std::string_view kDateIsNull = "Date is null";
inline constexpr std::string_view kDateInvalidPrefix = "Date is null or invalid: ";
inline constexpr std::string_view kTimeIsNull = "Time is null";
inline constexpr std::string_view kTimeInvalidPrefix = "Time is null or invalid: ";

// The date of the segments when none is committed: an out-of-range day or
// month carries over as a calendar does (31/02/2000 is 2 March 2000).
// Throws BirthDataError "Date is null" for an empty segment and "Date is
// null or invalid: ..." for one that does not read.
LocalDate dateFromSegments(std::string_view day, std::string_view month, std::string_view year);

// The time of the segments when none is committed ("PM" adds 12 to every
// hour but 12, "AM" turns 12 into 0; compared upper-cased). Throws
// BirthDataError "Time is null" / "Time is null or invalid: ...".
TimeOfDay timeFromSegments(std::string_view hour, std::string_view minute, std::string_view period);

// The UTC instant at which the wall clock of the zone shows the date and
// time. An unknown zone throws UnknownTimeZoneError, unchanged.
DateTime birthMomentUtc(const LocalDate& date, const TimeOfDay& time, const std::string& zoneName);

// The display texts of the form; an empty one is stored as "---".
struct FormTexts {
  std::string name, dob, tob, country, city;
};

// The chart engine's input: the texts, the place, and the UTC parts of the
// birth moment (time = UTC hour + minute / 60).
models::KundaliDetailModelPtr buildKundaliDetailModel(const FormTexts& texts, const models::CityData& place,
                                                      const DateTime& utc);

// The message the page shows for a failure while making a chart: the texts
// for a missing place, date or time, else "Unable to generate kundali: "
// and the failure's own text.
std::string kundaliErrorMessage(std::string_view what);

inline constexpr std::string_view kSelectValidCity = "Please select a valid city from the suggestions";
inline constexpr std::string_view kSelectValidCityBoth =
    "Please select a valid city from the suggestions for both profiles";
inline constexpr std::string_view kEnterValidDate = "Please enter a valid date of birth";
inline constexpr std::string_view kEnterValidTime = "Please enter a valid time of birth";
inline constexpr std::string_view kUnableToGenerate = "Unable to generate kundali: ";
// Translation key of the note shown when a chart's houses are Porphyry.
inline constexpr std::string_view kPorphyryHousesNotice = "porphyry_houses_notice";

}  // namespace tarvano::kundali_form
