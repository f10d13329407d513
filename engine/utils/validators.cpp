/*
 * Checks typed e-mail addresses and dates by scanning them once, and supplies the month lengths
 * that the date parsing in StringExtension uses as well. A validator returns the message of the
 * first check that fails, or an empty optional when the value passes. Form is checked before
 * range, because the range checks need the numbers read on the way.
 */
#include "utils/validators.h"

#include <string_view>

namespace tarvano::utils {

namespace {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlnum(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr std::string_view kLocalPartSpecials = ".!#$%&'*+/=?^_`{|}~-";

bool isLocalPartChar(char c) { return isAsciiAlnum(c) || kLocalPartSpecials.find(c) != std::string_view::npos; }
bool isDomainChar(char c) { return isAsciiAlnum(c) || c == '-'; }

// Reads 1..maxDigits ASCII digits at pos; false when there are none or more.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits, int& value) {
  const std::size_t start = pos;
  value = 0;
  // The digit limit also keeps value from overflowing; callers ask for four digits at most.
  while (pos < text.size() && isAsciiDigit(text[pos]) && pos - start < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  const std::size_t count = pos - start;
  // pos has already moved when this fails, so a caller must give up rather than try again from
  // there.
  if (count < minDigits) return false;
  // A further digit means the group is longer than allowed.
  return pos >= text.size() || !isAsciiDigit(text[pos]);
}

}  // namespace

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With 0 days no day can be valid, so callers comparing against the result refuse a bad month.
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    // 1900 divides by 100 but not by 400 and has 28 days in February; 2000 divides by 400 and has
    // 29.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

std::optional<std::string> Validators::validateEmail(std::string_view value) {
  static const std::string kMessage = "Please enter a valid email";
  // Splits at the first "@"; a second one is refused later, as it is no domain character.
  const std::size_t at = value.find('@');
  if (at == std::string_view::npos || at == 0) return kMessage;
  for (std::size_t i = 0; i < at; ++i) {
    if (!isLocalPartChar(value[i])) return kMessage;
  }
  // After "@": one or more labels of letters, digits or "-", joined by ".".
  std::size_t labelLength = 0;
  for (std::size_t i = at + 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '.') {
      if (labelLength == 0) return kMessage;
      labelLength = 0;
    } else if (isDomainChar(c)) {
      ++labelLength;
    } else {
      return kMessage;
    }
  }
  // Catches an empty domain and one ending in ".", where the last label has no characters.
  if (labelLength == 0) return kMessage;
  return std::nullopt;
}

std::optional<std::string> Validators::dateValidator(std::string_view value) {
  if (value.empty()) return "Please enter a date";
  int day = 0;
  int month = 0;
  int year = 0;
  std::size_t pos = 0;
  // Runs strictly left to right: each size test guards the read after it, and pos++ steps over the
  // slash. "5/3/2024" ends with pos at 8, its size.
  const bool formatOk = readNumber(value, pos, 1, 2, day) && pos < value.size() && value[pos++] == '/' &&
                        readNumber(value, pos, 1, 2, month) && pos < value.size() && value[pos++] == '/' &&
                        readNumber(value, pos, 4, 4, year) && pos == value.size();
  if (!formatOk) return "Invalid date format. Use dd/mm/yyyy";
  // Four digits still allow 0000 to 0999, which are refused here.
  if (year < 1000 || year > 9999) return "Invalid year. Year should be between 1000 and 9999";
  if (month < 1 || month > 12) return "Invalid month. Month should be between 1 and 12";
  if (day < 1 || day > daysInMonth(year, month)) return "Invalid day for the given month and year";
  return std::nullopt;
}

}  // namespace tarvano::utils
