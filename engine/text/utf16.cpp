/*
 * Measures, cuts and converts UTF-8 text in UTF-16 code units, where a code point from U+10000 up
 * counts as two. The length, substring and clamp functions decode the UTF-8 directly and only
 * count units, without building a UTF-16 string. graphemeCount does convert, because ICU's break
 * iterator runs over UTF-16.
 */
#include "text/utf16.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

#include <unicode/ubrk.h>

#include "text/utf8_codec.h"

namespace tarvano::text {

namespace {

std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::string rangeMessage(const char* name, std::size_t value, std::size_t lo, std::size_t hi) {
  return std::string("RangeError (") + name + "): Invalid value: Not in inclusive range " + std::to_string(lo) +
         ".." + std::to_string(hi) + ": " + std::to_string(value);
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < utf8.size();) units += unitsOf(decodeUtf8(utf8, pos));
  return units;
}

// The range is half-open and counted in units. Cutting through a pair leaves U+FFFD for the half
// inside: units 0 to 2 of "a😀b" give "a" and U+FFFD, since the emoji covers units 1 and 2.
std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t end) {
  const std::size_t length = utf16Length(utf8);
  // start is checked first, so the message for end can give start as its lower bound.
  if (start > length) throw std::out_of_range(rangeMessage("start", start, 0, length));
  if (end < start || end > length) throw std::out_of_range(rangeMessage("end", end, start, length));

  std::string out;
  std::size_t unit = 0;
  for (std::size_t pos = 0; pos < utf8.size() && unit < end;) {
    const char32_t cp = decodeUtf8(utf8, pos);
    const std::size_t n = unitsOf(cp);
    const std::size_t first = unit;
    unit += n;
    const std::size_t lo = std::max(first, start);
    const std::size_t hi = std::min(unit, end);
    // The character lies wholly before start; the loop condition already stops at end.
    if (lo >= hi) continue;
    // hi - lo < n: only one half of a surrogate pair lies inside the range.
    appendUtf8(out, hi - lo == n ? cp : kReplacementCharacter);
  }
  return out;
}

std::string utf16Substring(std::string_view utf8, std::size_t start) {
  return utf16Substring(utf8, start, utf16Length(utf8));
}

// Unlike utf16Substring, this never splits a pair: a character that would pass the limit is left
// out whole, so "a😀" at 2 units gives "a".
std::string utf16Clamp(std::string_view utf8, std::size_t maxUnits) {
  std::string out;
  std::size_t unit = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8, pos);
    unit += unitsOf(cp);
    if (unit > maxUnits) break;
    appendUtf8(out, cp);
  }
  return out;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // The offset above 0x10000 is split into two 10-bit halves. U+1F600 leaves 0xF600, whose
      // upper bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    // Only a high surrogate directly followed by a low one is joined, and both units are then
    // consumed; the length test keeps a high surrogate at the very end from reading past the text.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
      ++i;
    } else {
      appendUtf8(out, u);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

std::size_t graphemeCount(std::string_view utf8) {
  const std::u16string units = toUtf16(utf8);
  if (units.empty()) return 0;
  if (units.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long for ICU");

  UErrorCode status = U_ZERO_ERROR;
  // The iterator reads units in place rather than copying it, so units must outlive it. The
  // unique_ptr closes it on the throwing path too.
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
      ubrk_open(UBRK_CHARACTER, "", units.data(), static_cast<int32_t>(units.size()), &status), &ubrk_close);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU break iterator: ") + u_errorName(status));

  std::size_t count = 0;
  // Each step from the start ends one user-perceived character, so "e" followed by U+0301 counts
  // once.
  ubrk_first(it.get());
  while (ubrk_next(it.get()) != UBRK_DONE) ++count;
  return count;
}

}  // namespace tarvano::text
