#include "text/number_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>

#include "text/unicode.h"

namespace tarvano::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtod under the "C" locale, whatever locale the process runs in (the
// desktop toolkit adopts the user's, which may use a decimal comma).
double strtodC(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

// The text without the surrounding trimUnicode whitespace. Plain ASCII
// (every number the system writes) is cut in place, its only such
// whitespace being tab to carriage return and the space; any other text
// goes through its code points into `storage`.
std::string_view trimmed(std::string_view text, std::string& storage) {
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    storage = trimUnicode(text);
    return storage;
  }
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string numberToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // The shortest round-trip digits, as d.ddde±XX.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

  // Built in place: a double's text has at most 17 digits, 20 padding zeros
  // or 6 leading ones, a sign, a point and an exponent.
  char text[64];
  std::size_t length = 0;
  std::size_t i = 0;
  if (sci[i] == '-') {
    text[length++] = '-';
    ++i;
  }
  char digits[24];
  std::size_t n = 0;
  for (; i < sci.size() && sci[i] != 'e'; ++i) {
    if (sci[i] != '.') digits[n++] = sci[i];
  }
  ++i;  // 'e'
  if (sci[i] == '+') ++i;
  int exponent = 0;
  std::from_chars(sci.data() + i, sci.data() + sci.size(), exponent);

  const auto put = [&](const char* from, std::size_t count) {
    std::memcpy(text + length, from, count);
    length += count;
  };
  const auto zeros = [&](std::size_t count) {
    std::memset(text + length, '0', count);
    length += count;
  };
  if (exponent >= -6 && exponent < 21) {
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      put("0.", 2);
      zeros(static_cast<std::size_t>(-point));
      put(digits, n);
    } else if (static_cast<std::size_t>(point) >= n) {
      put(digits, n);
      zeros(static_cast<std::size_t>(point) - n);
      put(".0", 2);
    } else {
      put(digits, static_cast<std::size_t>(point));
      text[length++] = '.';
      put(digits + point, n - static_cast<std::size_t>(point));
    }
    return std::string(text, length);
  }

  text[length++] = digits[0];
  if (n > 1) {
    text[length++] = '.';
    put(digits + 1, n - 1);
  }
  text[length++] = 'e';
  text[length++] = exponent < 0 ? '-' : '+';
  const auto written = std::to_chars(text + length, text + sizeof text, exponent < 0 ? -exponent : exponent);
  length = static_cast<std::size_t>(written.ptr - text);
  return std::string(text, length);
}

std::string intToText(std::int64_t value) { return std::to_string(value); }

std::string toStringAsFixed(double value, int fractionDigits) {
  if (fractionDigits < 0 || fractionDigits > 20) {
    throw std::out_of_range("RangeError (fractionDigits): Invalid value: Not in inclusive range 0..20: " +
                            std::to_string(fractionDigits));
  }
  if (std::isnan(value) || value >= 1e21 || value <= -1e21) return numberToText(value);

  // The exact decimal expansion: a double below 1e21 has at most 21 integer
  // digits and 1074 fraction digits, so nothing is rounded here.
  constexpr int kExactDigits = 1074;
  char buf[1 + 22 + 1 + kExactDigits + 8];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, kExactDigits);
  std::string exact(buf, res.ptr);
  const std::size_t point = exact.find('.');

  std::string kept = exact.substr(0, point + 1 + static_cast<std::size_t>(fractionDigits));
  if (fractionDigits == 0) kept.pop_back();  // no '.'
  // Half away from zero on the exact value: the first dropped digit decides.
  if (exact[point + 1 + static_cast<std::size_t>(fractionDigits)] >= '5') {
    std::size_t k = kept.size();
    bool carry = true;
    while (carry && k > 0) {
      --k;
      if (kept[k] == '.') continue;
      if (kept[k] == '9') {
        kept[k] = '0';
      } else {
        ++kept[k];
        carry = false;
      }
    }
    if (carry) kept.insert(kept.begin(), '1');
  }
  return std::signbit(value) ? "-" + kept : kept;
}

std::optional<double> parseDouble(std::string_view text) {
  std::string storage;
  const std::string_view s = trimmed(text, storage);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::string_view rest = s.substr(i);
  if (rest == "NaN") return std::nan("");
  if (rest == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;

  std::size_t mantissaDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars reads this syntax but the sign and rounds correctly, as
  // strtod does (and a negative rounds as its magnitude); what it refuses
  // (out of range) strtod decides.
  double magnitude = 0;
  const char* digitsFrom = s.data() + (s[0] == '+' || s[0] == '-' ? 1 : 0);
  const auto read = std::from_chars(digitsFrom, s.data() + s.size(), magnitude);
  if (read.ec == std::errc() && read.ptr == s.data() + s.size()) return negative ? -magnitude : magnitude;
  return strtodC(std::string(s));
}

std::optional<std::int64_t> parseInt(std::string_view text) {
  std::string storage;
  const std::string_view s = trimmed(text, storage);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return std::nullopt;

  // Accumulate the magnitude unsigned; 2^63 is the largest a negative takes.
  const std::uint64_t limit = negative ? (std::uint64_t{1} << 63)
                              : base == 16 ? UINT64_MAX
                                           : static_cast<std::uint64_t>(INT64_MAX);
  std::uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned digit;
    if (isDigit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  // Two's complement wrap: also turns a full 64-bit hex literal negative.
  return negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
}

}  // namespace tarvano::text
