/*
 * Checks typed birth segments, turns them into a date and a time, and converts those through the
 * place's zone into the UTC input of a chart. There are two ways from text to value: commitDate
 * and commitTime report their outcome in a result, while dateFromSegments and timeFromSegments
 * throw BirthDataError. birthMomentUtc then joins date, time and zone, and buildKundaliDetailModel
 * stores the UTC parts beside the local display texts. kundaliErrorMessage recognises the thrown
 * errors by their wording, so the message constants are part of the contract.
 */
#include "features/kundali_form/birth_form_rules.h"

#include <cstdio>
#include <stdexcept>

#include "text/number_text.h"
#include "text/unicode.h"
#include "text/utf16.h"
#include "time/clock.h"
#include "time/time_zone.h"
#include "utils/normalize_year.h"
#include "utils/validators.h"

namespace tarvano::kundali_form {

namespace {

// Lengths are counted in UTF-16 code units, not bytes, so a non-ASCII digit of several bytes does
// not use up a segment's limit early.
std::size_t units(std::string_view text) { return text::utf16Length(text); }

// Pads to at least two digits and never cuts: 5 gives "05" and 123 stays "123". The buffer has
// room for any 64-bit value with its sign.
std::string twoDigits(std::int64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
  return buffer;
}

std::string decimal(std::int64_t value) { return text::intToText(value); }

// The integer of a segment, or a FormatException naming the text.
std::int64_t readSegment(std::string_view text) {
  const std::optional<std::int64_t> value = parseDecimal(text);
  // The callers run this inside a try block, so a bad segment becomes a failed commit or a
  // BirthDataError there.
  if (!value) throw FormatException("Invalid radix-10 number", std::string(text));
  return *value;
}

// The years a birth date may carry.
constexpr std::int64_t kFirstYear = 1900;
// Both ends are allowed. The year message in validateDate spells these numbers out, so a new limit
// needs a new text as well.
constexpr std::int64_t kLastYear = 2100;

std::string upper(std::string_view text) { return text::toUpperUnicode(text); }
std::string lower(std::string_view text) { return text::toLowerUnicode(text); }

}  // namespace

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  // The integer reader also takes "0x" literals; a typed segment is decimal.
  if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  return text::parseInt(text);
}

bool normalizeYearField(std::string& year, const Clock& clock) {
  const std::size_t n = units(year);
  // The typed length decides, not the value: "85" is widened, while "0085" has four characters and
  // stays as it is.
  if (n < 1 || n > 2) return false;
  const std::optional<std::int64_t> value = parseDecimal(year);
  if (!value) return false;
  const std::string widened = decimal(utils::normalizeYear(static_cast<int>(*value), clock));
  if (widened == year) return false;
  year = widened;
  return true;
}

// Date checks come before time checks, so a form with both wrong reports the date. A widened year
// stays in the segments even when a later check fails. The day is compared with 31 whatever the
// month: 31/02/2000 passes here, then commitDate makes it 29 February and dateFromSegments 2
// March.
DateCheck validateDate(DateSegments& s, const Clock& clock) {
  auto fail = [](const char* message) { return DateCheck{false, message}; };

  if (s.day.empty() || s.month.empty() || s.year.empty())
    return fail("Please enter the date of birth \u2014 day, month and year.");
  // Widening has to come before the range check, or "85" would be refused as a year below 1900.
  normalizeYearField(s.year, clock);
  if (units(s.day) > 3 || units(s.month) > 3 || units(s.year) > 5) return fail("Please enter a valid date of birth.");
  const auto day = parseDecimal(s.day);
  const auto month = parseDecimal(s.month);
  const auto year = parseDecimal(s.year);
  if (!day || !month || !year) return fail("Please enter a valid date of birth.");
  if (*day < 1 || *day > 31) return fail("Day must be between 1 and 31. Please check the date.");
  if (*month < 1 || *month > 12) return fail("Month must be between 1 and 12. Please check the date.");
  if (*year < kFirstYear || *year > kLastYear) return fail("Year must be between 1900 and 2100.");

  if (s.hour.empty() || s.minute.empty() || s.period.empty())
    return fail("Please enter the time of birth \u2014 hour, minute and AM/PM.");
  if (units(s.hour) > 2 || units(s.minute) > 2 || units(s.period) > 2)
    return fail("Please enter a valid time of birth.");
  const auto hour = parseDecimal(s.hour);
  const auto minute = parseDecimal(s.minute);
  if (!hour || !minute) return fail("Please enter a valid time of birth.");
  if (*hour < 1 || *hour > 12) return fail("Hour must be between 1 and 12. Please check the time.");
  if (*minute < 0 || *minute > 59) return fail("Minute must be between 0 and 59. Please check the time.");
  const std::string period = upper(s.period);
  if (period != "AM" && period != "PM") return fail("Please select AM or PM for the time of birth.");
  // A default DateCheck means success: ok is true and the message is empty.
  return {};
}

// Leaves three outcomes apart: a half-typed or refused year is skipped, unreadable text fails with
// a reason, and the rest is committed after correction. For example 31/13/2001 becomes 31/12/2001,
// and 31/02/2001 becomes 28/02/2001.
DateCommit commitDate(std::string_view dayText, std::string_view monthText, std::string_view yearText) {
  DateCommit result;
  if (dayText.empty() || monthText.empty() || units(yearText) < 4) return result;
  try {
    std::int64_t day = readSegment(dayText);
    std::int64_t month = readSegment(monthText);
    const std::int64_t year = readSegment(yearText);
    // This throw is caught below and ends as failed, whereas a year that only misses the form's
    // own range ends as skipped: "300000" fails, "1800" is skipped.
    if (year < -271820 || year > 275759) throw std::out_of_range("Year out of range: " + std::string(yearText));
    // A year the form refuses is not committed, and its segment keeps its
    // digits: "0000" rewritten as "0" would be widened to 2000 and pass the
    // year check while year 0 went to the chart.
    if (year < kFirstYear || year > kLastYear) return result;
    // An impossible month or day is corrected in place, and the corrected
    // date is what gets committed: the segments then show exactly that date.
    if (month < 1 || month > 12) month = 12;
    // The month must be corrected first, because the length of the month is looked up with it.
    const int last = utils::daysInMonth(static_cast<int>(year), static_cast<int>(month));
    if (day < 1 || day > last) day = last;
    result.kind = DateCommit::Kind::committed;
    result.date = LocalDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
    result.day = decimal(day);
    result.month = decimal(month);
    result.year = decimal(year);
    result.dob = formatDob(result.date);
  } catch (const std::exception& e) {
    // Starting from a fresh result ensures a failure carries no date or segment texts from a
    // half-finished commit.
    result = DateCommit{};
    result.kind = DateCommit::Kind::failed;
    result.error = e.what();
  }
  return result;
}

TimeCommit commitTime(std::string_view hourText, std::string_view minuteText, std::string_view periodText) {
  TimeCommit result;
  // An empty period does not stop the commit; the hour is then taken as typed.
  if (hourText.empty() || minuteText.empty()) return result;
  try {
    std::int64_t hour = readSegment(hourText);
    const std::int64_t minute = readSegment(minuteText);
    const std::string period = lower(periodText);
    // 7 pm becomes 19 and 12 pm stays 12. The next line turns 12 am into 0; the two tests cannot
    // both apply, since each needs its own period.
    if (period == "pm" && hour != 12) hour += 12;
    if (period == "am" && hour == 12) hour = 0;
    result.kind = TimeCommit::Kind::committed;
    result.time = TimeOfDay{static_cast<int>(hour), static_cast<int>(minute)};
    result.tob = formatTob24(result.time);
  } catch (const std::exception& e) {
    result = TimeCommit{};
    result.kind = TimeCommit::Kind::failed;
    result.error = e.what();
  }
  return result;
}

std::string formatDob(const LocalDate& date) {
  return twoDigits(date.day) + "/" + twoDigits(date.month) + "/" + decimal(date.year);
}

std::string formatTob24(const TimeOfDay& time) { return twoDigits(time.hour) + ":" + twoDigits(time.minute); }

PickedDateTexts pickedDateTexts(const LocalDate& date) {
  return {decimal(date.day), decimal(date.month), decimal(date.year), formatDob(date)};
}

PickedTimeTexts pickedTimeTexts(const TimeOfDay& time) {
  // Hours 0 and 12 both leave remainder 0 and are shown as 12, so 00:05 gives "12:05 AM", 12:05
  // gives "12:05 PM" and 19:05 gives "07:05 PM".
  int hour12 = time.hour % 12;
  if (hour12 == 0) hour12 = 12;
  PickedTimeTexts texts;
  texts.hour = twoDigits(hour12);
  texts.minute = twoDigits(time.minute);
  texts.period = time.hour >= 12 ? "PM" : "AM";
  texts.tob = texts.hour + ":" + texts.minute + " " + texts.period;
  return texts;
}

LocalDate dateFromSegments(std::string_view dayText, std::string_view monthText, std::string_view yearText) {
  // Thrown outside the try block so that the message stays plain "Date is null" and does not get
  // the invalid prefix.
  if (dayText.empty() || monthText.empty() || yearText.empty()) throw BirthDataError(std::string(kDateIsNull));
  try {
    const std::int64_t day = readSegment(dayText);
    const std::int64_t month = readSegment(monthText);
    const std::int64_t year = readSegment(yearText);
    // UTC serves only as a plain calendar here: the parts read back are not shifted by any zone.
    // The place's zone comes in later, in birthMomentUtc.
    const DateTime normalised = DateTime::utc(year, month, day);
    return LocalDate{normalised.year(), normalised.month(), normalised.day()};
  } catch (const std::exception& e) {
    throw BirthDataError(std::string(kDateInvalidPrefix) + e.what());
  }
}

TimeOfDay timeFromSegments(std::string_view hourText, std::string_view minuteText, std::string_view periodText) {
  // Unlike commitTime, this also insists on a period, because its result goes into a chart and not
  // just into the form.
  if (hourText.empty() || minuteText.empty() || periodText.empty()) throw BirthDataError(std::string(kTimeIsNull));
  try {
    std::int64_t hour = readSegment(hourText);
    const std::int64_t minute = readSegment(minuteText);
    const std::string period = upper(periodText);
    if (period == "PM" && hour != 12) hour += 12;
    if (period == "AM" && hour == 12) hour = 0;
    // These wide bounds only keep the casts to int from losing digits; the clock ranges are
    // checked in validateDate.
    if (hour < -1000000 || hour > 1000000 || minute < -1000000 || minute > 1000000)
      throw std::out_of_range("Time out of range");
    return TimeOfDay{static_cast<int>(hour), static_cast<int>(minute)};
  } catch (const std::exception& e) {
    throw BirthDataError(std::string(kTimeInvalidPrefix) + e.what());
  }
}

DateTime birthMomentUtc(const LocalDate& date, const TimeOfDay& time, const std::string& zoneName) {
  const TimeZone zone = TimeZone::find(zoneName);
  // The UTC date can differ from the local one: 02:00 on 5 March 1990 in Asia/Kolkata is 20:30 UTC
  // on 4 March.
  return zone.instantFromLocal(date.year, date.month, date.day, time.hour, time.minute).toUtc();
}

models::KundaliDetailModelPtr buildKundaliDetailModel(const FormTexts& texts, const models::CityData& place,
                                                      const DateTime& moment) {
  auto orDashes = [](const std::string& text) { return text.empty() ? std::string("---") : text; };
  // Day, month, year and hour below all come from this one UTC moment, so they agree with each
  // other but may differ from the local dob and tob texts.
  const DateTime utc = moment.toUtc();
  models::KundaliDetailModelFields f;
  f.name = orDashes(texts.name);
  f.dob = orDashes(texts.dob);
  f.tob = orDashes(texts.tob);
  f.country = orDashes(texts.country);
  f.city = orDashes(texts.city);
  f.latitude = place.latitude;
  f.longitude = place.longitude;
  f.timezone = place.timezone;
  // The hour as a fraction, so 20:30 is stored as 20.5; seconds are not counted.
  f.time = utc.hour() + utc.minute() / 60.0;
  f.day = utc.day();
  f.month = utc.month();
  f.year = utc.year();
  f.hour = utc.hour();
  f.minute = utc.minute();
  f.isNorthHemisphere = place.latitude > 0;  // false for 0 and NaN
  return models::KundaliDetailModel::create(std::move(f));
}

// Searches anywhere in the text, so a wrapped error is still recognised. "Date is null" is also
// the start of the invalid-date prefix, so an empty and an unreadable date get the same message;
// the time texts work the same way.
std::string kundaliErrorMessage(std::string_view what) {
  if (what.find(kCityDataIsNull) != std::string_view::npos) return std::string(kSelectValidCity);
  if (what.find(kDateIsNull) != std::string_view::npos) return std::string(kEnterValidDate);
  if (what.find(kTimeIsNull) != std::string_view::npos) return std::string(kEnterValidTime);
  return std::string(kUnableToGenerate) + std::string(what);
}

}  // namespace tarvano::kundali_form
