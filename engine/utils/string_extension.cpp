/*
 * Turns display texts into values and back: language names, day/month/year dates, clock times and
 * a capital first letter. The functions keep no state and scan by hand, taking only ASCII digits
 * as numbers. Input that does not fit gives a default, an empty optional or the unchanged text, so
 * callers need no error handling for it.
 */
#include "utils/string_extension.h"

#include <array>
#include <vector>

#include "localization/pdf_language_names.h"
#include "text/unicode.h"
#include "text/utf8_codec.h"
#include "utils/validators.h"

namespace tarvano::utils {

namespace {

using localization::PDFLanguages;

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// White space as a regular expression's \s sees it.
constexpr bool isRegexSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// Empty text answers false, so an empty date part such as in "5//2024" is refused without a check
// of its own.
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isAsciiDigit(c)) return false;
  }
  return !s.empty();
}

// Checks neither digits nor overflow: callers pass at most four characters that they have already
// tested.
int toInt(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string padTwo(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

PDFLanguages StringExtension::toPDFLanguage(std::string_view name) {
  // The table index becomes the enum value, so the names must stand in the order of PDFLanguages.
  for (int i = 0; i < localization::kPDFLanguageCount; ++i) {
    if (localization::kPDFLanguageDisplayNames[i] == name) return static_cast<PDFLanguages>(i);
  }
  return PDFLanguages::english;
}

std::string StringExtension::capitaliseFirstLetter(std::string_view text) {
  if (text.empty()) return std::string();
  std::size_t pos = 0;
  // Moves pos past the first character, so the cut below falls between whole characters.
  const char32_t first = text::decodeUtf8(text, pos);
  // Outside the BMP the first UTF-16 unit is half a surrogate pair, which has
  // no upper case: the text stays as it is.
  if (first > 0xFFFF) return std::string(text);
  return text::toUpperUnicode(text.substr(0, pos)) + std::string(text.substr(pos));
}

std::optional<DateTime> StringExtension::toDate(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 3) return std::nullopt;
  const std::string_view dayText = parts[0];
  const std::string_view monthText = parts[1];
  const std::string_view yearText = parts[2];
  // The length limits come before toInt, which keeps the numbers small; "005/3/2024" is refused
  // here.
  if (!allDigits(dayText) || dayText.size() > 2 || !allDigits(monthText) || monthText.size() > 2 ||
      !allDigits(yearText) || yearText.size() != 4) {
    return std::nullopt;
  }
  const int day = toInt(dayText);
  const int month = toInt(monthText);
  const int year = toInt(yearText);
  // The month is tested before its length is asked for. 29/2/2023 fails because that February has
  // 28 days, while 29/2/2024 passes.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  return DateTime(year, month, day);
}

std::string StringExtension::to12HourTime(std::string_view input) {
  const std::string trimmed = text::trimUnicode(input);
  const std::string_view s = trimmed;
  // At most two hour digits are read, so in "123:00" the colon is not where it must be and the
  // text comes back.
  std::size_t pos = 0;
  while (pos < s.size() && pos < 2 && isAsciiDigit(s[pos])) ++pos;
  if (pos == 0 || pos >= s.size() || s[pos] != ':') return std::string(input);
  const int hour = toInt(s.substr(0, pos));
  ++pos;
  if (pos + 2 > s.size() || !isAsciiDigit(s[pos]) || !isAsciiDigit(s[pos + 1])) return std::string(input);
  const std::string_view minutesText = s.substr(pos, 2);
  pos += 2;
  while (pos < s.size()) {
    std::size_t next = pos;
    if (!isRegexSpace(text::decodeUtf8(s, next))) break;
    pos = next;
  }
  std::string marker;
  if (pos < s.size()) {
    // The rest must be exactly two bytes, which turns away "13:05:30" and "7:45 p.m.".
    if (pos + 2 != s.size()) return std::string(input);
    const char a = s[pos];
    const char m = s[pos + 1];
    if ((a != 'A' && a != 'a' && a != 'P' && a != 'p') || (m != 'M' && m != 'm')) return std::string(input);
    // Clearing bit 0x20 upper-cases an ASCII letter: 'p' is 0x70 and becomes 0x50, 'P'.
    marker = {static_cast<char>(a & ~0x20), 'M'};
  }
  if (toInt(minutesText) >= 60) return std::string(input);
  if (!marker.empty()) {
    // Beside a marker the hour must be a 12-hour one, so "13:05 PM" and "0:30 AM" stay as they
    // are.
    if (hour < 1 || hour > 12) return std::string(input);
    return padTwo(hour) + ":" + std::string(minutesText) + " " + marker;
  }
  if (hour >= 24) return std::string(input);
  // Hours 0 and 12 both leave remainder 0 and show as 12: "00:15" gives "12:15 AM" and "12:15"
  // gives "12:15 PM".
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return padTwo(twelve) + ":" + std::string(minutesText) + (hour >= 12 ? " PM" : " AM");
}

std::string DateExtension::getFormattedDate(const DateTime& date) {
  const LocalFields f = date.fields();
  // The year is not padded, so one below 1000 gives a text that toDate refuses.
  return padTwo(f.day) + "/" + padTwo(f.month) + "/" + std::to_string(f.year);
}

}  // namespace tarvano::utils
