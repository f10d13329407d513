#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as text, in the exact forms the rest of the system prints and
// reads them (those of Dart's double and int).
namespace tarvano::text {

// The shortest text that reads back as the same double. Whole values keep
// ".0" ("28.0", "-0.0"); plain decimals for 1e-6 <= |x| < 1e21; otherwise
// exponent form with an explicit sign ("1e+21", "1.5e+300", "1.2e-7");
// "NaN", "Infinity", "-Infinity".
std::string numberToText(double value);

std::string intToText(std::int64_t value);

// fractionDigits decimals of the exact value of the double, halves rounded
// away from zero (2.5 -> "3", but 1.005 -> "1.00" since that double lies
// below 1.005). A negative value keeps its sign even when it rounds to zero
// ("-0.00", also for -0.0). |value| >= 1e21, NaN and the infinities give
// numberToText(value). fractionDigits outside 0..20 throws std::out_of_range.
std::string toStringAsFixed(double value, int fractionDigits);

// Reads a double like Dart's double.tryParse: surrounding whitespace (the
// trimUnicode set) is ignored; then an optional sign and "NaN", "Infinity"
// or digits with an optional '.' and fraction (".5" and "5." both read) and
// an optional exponent ("1e5", "1E-3"). No hex, no digit grouping, no
// locale: "", "1,5", "0x10", "inf" give nullopt. Overflow gives infinity.
std::optional<double> parseDouble(std::string_view text);

// Reads an integer like Dart's int.tryParse: surrounding whitespace ignored,
// optional sign, decimal digits, or "0x"/"0X" and hex digits. Out of the
// 64-bit range gives nullopt, except that a hex literal without '-' may use
// all 64 bits ("0xFFFFFFFFFFFFFFFF" is -1), as Dart's hex literals do.
std::optional<std::int64_t> parseInt(std::string_view text);

}  // namespace tarvano::text
