#pragma once

#include <string>
#include <string_view>

#include "time/date_time.h"

namespace tarvano::utils {

struct Helpers {
  // "degrees:minutes:seconds", each truncated toward zero and written without
  // leading zeros (10.5 -> "10:30:0", 1.15 -> "1:8:59"); a negative value
  // gives every part its sign (-1.5 -> "-1:-30:0"). Throws std::domain_error
  // for a value that is not a finite number.
  static std::string decimalDegreeToDMS(double degrees);

  // D + M / 60 + S / 3600 of the first three ":"-separated parts. Throws
  // FormatException for a part that is not a number and std::out_of_range
  // for fewer than three parts.
  static double DMS2DecimalDegree(std::string_view position);

  // The English weekday in the IANA zone of the moment whose UTC year, month,
  // day, hour and minute are the date-time's own fields (seconds dropped).
  // Throws UnknownTimeZoneError for a zone the database lacks.
  static std::string getDayOfWeekFromDate(const DateTime& date, const std::string& zoneName);
};

}  // namespace tarvano::utils
