#include "text/number_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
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

}  // namespace

std::string numberToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // The shortest round-trip digits, as d.ddde±XX.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

  std::string out;
  std::size_t i = 0;
  if (sci[i] == '-') {
    out.push_back('-');
    ++i;
  }
  std::string digits;
  for (; i < sci.size() && sci[i] != 'e'; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  ++i;  // 'e'
  if (sci[i] == '+') ++i;
  int exponent = 0;
  std::from_chars(sci.data() + i, sci.data() + sci.size(), exponent);

  const int n = static_cast<int>(digits.size());
  if (exponent >= -6 && exponent < 21) {
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-point), '0');
      out += digits;
    } else if (point >= n) {
      out += digits;
      out.append(static_cast<std::size_t>(point - n), '0');
      out += ".0";
    } else {
      out.append(digits, 0, static_cast<std::size_t>(point));
      out.push_back('.');
      out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
  }

  out.push_back(digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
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
  const std::string s = trimUnicode(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::string_view rest = std::string_view(s).substr(i);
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
  return strtodC(s);
}

std::optional<std::int64_t> parseInt(std::string_view text) {
  const std::string s = trimUnicode(text);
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
