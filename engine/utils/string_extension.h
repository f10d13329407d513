#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "localization/pdf_languages.h"
#include "time/date_time.h"

namespace tarvano::utils {

struct StringExtension {
  // The document language of an English language name ("Hindi"), matched
  // exactly; english for anything else ("hindi" included).
  static localization::PDFLanguages toPDFLanguage(std::string_view name);

  // The first character upper-cased, the rest unchanged.
  static std::string capitaliseFirstLetter(std::string_view text);

  // Local midnight of a day/month/year text ("5/3/2024"), or none. Only
  // real calendar dates with a four-digit year are accepted (no roll-over of
  // 30/2); parts after the third "/" are ignored.
  static std::optional<DateTime> toDate(std::string_view text);

  // "13:05" -> "01:05 PM", "7:45pm" -> "07:45 PM"; a text that is not a
  // valid 24-hour or 12-hour clock time comes back unchanged.
  static std::string to12HourTime(std::string_view text);
};

struct DateExtension {
  // "05/03/2024": day and month in two digits, then the year.
  static std::string getFormattedDate(const DateTime& date);
};

}  // namespace tarvano::utils
