/*
 * Converts angles between decimal degrees and colon-separated text, and names the weekday of a
 * moment in a given zone. The two angle conversions treat signs alike, part by part, so the text
 * of one can be read by the other, less the fraction of a second that truncation drops.
 */
#include "utils/helpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "text/number_text.h"
#include "time/format_exception.h"
#include "time/time_zone.h"
#include "utils/vedic_day.h"

namespace tarvano::utils {

namespace {

// Truncates toward zero, saturating at the ends of the 64-bit range.
std::int64_t truncated(double v) {
  // 2^63 is exact as a double, while the largest 64-bit integer is not. Casting a value outside
  // the range is undefined, hence the tests before the cast.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::string Helpers::decimalDegreeToDMS(double degrees) {
  if (!std::isfinite(degrees)) throw std::domain_error("decimalDegreeToDMS: value is not a finite number");
  const double d = std::trunc(degrees);
  // The remainder keeps the sign of degrees. Nothing is rounded or carried: 1.15 leaves slightly
  // under 9 minutes in binary, so m is 8 and the seconds truncate to 59.
  const double r = (degrees - d) * 60;
  const double m = std::trunc(r);
  const double s = (r - m) * 60;
  // Written in place: three 64-bit integers and two colons.
  char text[3 * 20 + 2];
  char* end = std::to_chars(text, text + sizeof text, truncated(d)).ptr;
  *end++ = ':';
  end = std::to_chars(end, text + sizeof text, truncated(m)).ptr;
  *end++ = ':';
  end = std::to_chars(end, text + sizeof text, truncated(s)).ptr;
  // to_chars writes no terminating null, so end marks the length.
  return std::string(text, end);
}

double Helpers::DMS2DecimalDegree(std::string_view position) {
  // The first three parts between colons; any further ones are not read.
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t from = 0;
  while (count < parts.size()) {
    const std::size_t colon = position.find(':', from);
    parts[count++] = position.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from);
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  // "10:30" stops with two parts and throws here; "10:30:" has three, the last one empty.
  if (count < 3) throw std::out_of_range("DMS2DecimalDegree: a position needs degrees:minutes:seconds");
  double values[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> v = text::parseDouble(parts[i]);
    if (!v) throw FormatException("Invalid double", std::string(parts[i]));
    values[i] = *v;
  }
  // Each part counts with its own sign: "-1:-30:0" is -1.5, but "-1:30:0" is -0.5.
  return values[0] + values[1] / 60 + values[2] / 3600;
}

std::string Helpers::getDayOfWeekFromDate(const DateTime& date, const std::string& zoneName) {
  const LocalFields f = date.fields();
  const DateTime instant = DateTime::utc(f.year, f.month, f.day, f.hour, f.minute);
  const TimeZone zone = TimeZone::find(zoneName);
  return weekdayNameOf(zone.localFields(instant).weekday);
}

}  // namespace tarvano::utils
