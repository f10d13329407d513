/*
 * Carries out text operations by converting UTF-8 to another form and back. Case mapping and
 * normalization go through UTF-16, the form ICU works on, and share one pattern: try with a
 * guessed buffer, retry once at the size ICU reports, and throw std::runtime_error on any
 * remaining failure. Trimming and collapsing work on code points instead and share one whitespace
 * test.
 */
#include "text/unicode.h"

#include <climits>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include "text/utf16.h"
#include "text/utf8_codec.h"

namespace tarvano::text {

namespace {

// ICU takes lengths as int32_t. Stopping at a quarter of that range also leaves room for the
// output buffers: 536,870,911 units doubled plus 16 is 1,073,741,838, which still fits.
int32_t icuLength(const std::u16string& units) {
  if (units.size() > static_cast<std::size_t>(INT32_MAX / 4)) throw std::length_error("text too long for ICU");
  return static_cast<int32_t>(units.size());
}

[[noreturn]] void throwIcu(const char* what, UErrorCode status) {
  throw std::runtime_error(std::string("ICU ") + what + ": " + u_errorName(status));
}

using CaseMapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::string mapCase(std::string_view utf8, CaseMapper mapper) {
  const std::u16string src = toUtf16(utf8);
  const int32_t srcLength = icuLength(src);
  // Full case mapping may grow the text; retry once with the size ICU asks for.
  std::u16string dest(src.size() + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = mapper(dest.data(), static_cast<int32_t>(dest.size()), src.data(), srcLength, "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow n is the full length needed. The status must be reset before the second call,
    // because ICU functions do nothing when handed a failure status.
    dest.assign(static_cast<std::size_t>(n), u'\0');
    status = U_ZERO_ERROR;
    n = mapper(dest.data(), static_cast<int32_t>(dest.size()), src.data(), srcLength, "", &status);
  }
  if (U_FAILURE(status)) throwIcu("case mapping", status);
  // Cuts off the unused tail of the buffer, whose zero units would otherwise end up in the result
  // as NUL characters.
  dest.resize(static_cast<std::size_t>(n));
  return fromUtf16(dest);
}

std::string normalize(std::string_view utf8, const UNormalizer2* normalizer) {
  const std::u16string src = toUtf16(utf8);
  const int32_t srcLength = icuLength(src);
  // Decomposition can lengthen the text, "é" going from one unit to two; a result that outgrows
  // this first guess takes the retry below.
  std::u16string dest(src.size() * 2 + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = unorm2_normalize(normalizer, src.data(), srcLength, dest.data(), static_cast<int32_t>(dest.size()),
                               &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    dest.assign(static_cast<std::size_t>(n), u'\0');
    status = U_ZERO_ERROR;
    n = unorm2_normalize(normalizer, src.data(), srcLength, dest.data(), static_cast<int32_t>(dest.size()), &status);
  }
  if (U_FAILURE(status)) throwIcu("normalization", status);
  dest.resize(static_cast<std::size_t>(n));
  return fromUtf16(dest);
}

bool isTrimmable(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000 || cp == 0xFEFF;
}

}  // namespace

std::string toLowerUnicode(std::string_view utf8) { return mapCase(utf8, &u_strToLower); }

std::string toUpperUnicode(std::string_view utf8) { return mapCase(utf8, &u_strToUpper); }

std::string collapseWhitespace(std::string_view utf8) {
  std::u32string out;
  bool pendingSpace = false;
  for (const char32_t cp : toCodePoints(utf8)) {
    if (isTrimmable(cp)) {
      // A space is owed only once something has been written, which drops leading whitespace. It
      // is paid when the next visible character arrives, so a trailing run is never written: "  a
      // b " becomes "a b".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(U' ');
    pendingSpace = false;
    out.push_back(cp);
  }
  return fromCodePoints(out);
}

std::string trimUnicode(std::string_view utf8) {
  const std::u32string cps = toCodePoints(utf8);
  std::size_t begin = 0;
  std::size_t end = cps.size();
  while (begin < end && isTrimmable(cps[begin])) ++begin;
  while (end > begin && isTrimmable(cps[end - 1])) --end;
  // Text of nothing but whitespace leaves begin equal to end and gives an empty string.
  return fromCodePoints(std::u32string_view(cps).substr(begin, end - begin));
}

std::string normalizeNfd(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it must not be closed here.
  const UNormalizer2* n = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) throwIcu("NFD", status);
  return normalize(utf8, n);
}

std::string normalizeNfc(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* n = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) throwIcu("NFC", status);
  return normalize(utf8, n);
}

bool isCombiningMark(char32_t cp) {
  // Values past the last code point have no category and are turned away before the cast to ICU's
  // signed type.
  if (cp > 0x10FFFF) return false;
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_M_MASK) != 0;
}

std::u32string toCodePoints(std::string_view utf8) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is enough room.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out.push_back(decodeUtf8(utf8, pos));
  return out;
}

std::string fromCodePoints(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) appendUtf8(out, cp);
  return out;
}

}  // namespace tarvano::text
