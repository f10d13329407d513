/*
 * Writes a civil date as a short month and day through ICU, with a fixed English form behind it.
 * monthDayText takes the process-wide lock, gets the language's formatter from a cache that builds
 * it on first use, and formats the date as an instant in UTC. If no formatter could be made, or it
 * yields no text, the English month table supplies the answer.
 */
#include "text/locale_dates.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "time/calendar.h"

namespace tarvano::text {

namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A month outside 1..12 reads as January, which keeps the table index in range: month 13, day 5
// gives "Jan 5". The day is printed unchecked.
std::string englishMonthDay(int month, int day) {
  const int m = month < 1 || month > 12 ? 1 : month;
  return std::string(kShortMonths[static_cast<std::size_t>(m - 1)]) + " " + std::to_string(day);
}

// Making a formatter loads locale data: one per language for the process.
// ICU formatters are not safe to share between threads, so the calls are
// serialised.
std::mutex gMutex;
// A null value records that a language's formatter could not be made, so the attempt is not
// repeated.
std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> gFormats;

// Call with gMutex held. The cache keeps ownership of the result, which may be null.
icu::SimpleDateFormat* formatFor(std::string_view languageCode) {
  auto it = gFormats.find(languageCode);
  if (it != gFormats.end()) return it->second.get();
  const icu::Locale locale(std::string(languageCode).c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  std::unique_ptr<icu::SimpleDateFormat> format;
  if (U_SUCCESS(status)) {
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("MMMd"), status);
    if (U_SUCCESS(status)) {
      format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
      if (U_FAILURE(status)) {
        format.reset();
      } else {
        // Dates are formatted from a UTC noon, so no zone moves the day.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
      }
    }
  }
  return gFormats.emplace(std::string(languageCode), std::move(format)).first->second.get();
}

}  // namespace

std::string monthDayText(int year, int month, int day, std::string_view languageCode) {
  std::lock_guard<std::mutex> lock(gMutex);
  icu::SimpleDateFormat* format = formatFor(languageCode.empty() ? std::string_view("en") : languageCode);
  if (!format) return englishMonthDay(month, day);
  const std::int64_t days = calendar::daysFromCivil(year, month, day);
  // UDate counts milliseconds: 86,400,000 a day, plus 43,200,000 for twelve hours, so day 1 gives
  // 129,600,000.
  const UDate noon = static_cast<UDate>(days) * 86'400'000.0 + 43'200'000.0;
  icu::UnicodeString out;
  format->format(noon, out);
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8.empty() ? englishMonthDay(month, day) : utf8;
}

}  // namespace tarvano::text
