/*
 * Makes a planet's chart label in two stages: a dedicated abbreviation key is tried first, and if
 * that is unknown or blank, the translated name is cut to two grapheme clusters. The cut runs on
 * UTF-16 because ICU's break iterator counts in those units.
 */
#include "utils/planet_abbreviation.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::utils {

namespace {

// The first n extended grapheme clusters of the text (ICU character breaks),
// so a consonant with its vowel sign stays whole.
std::string firstGraphemes(std::string_view utf8, int n) {
  const std::u16string units = text::toUtf16(utf8);
  if (units.empty()) return "";
  if (units.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long for ICU");
  UErrorCode status = U_ZERO_ERROR;
  // The iterator reads the buffer of units, which must outlive it; the unique_ptr closes it on the
  // throwing path too.
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
      ubrk_open(UBRK_CHARACTER, "", units.data(), static_cast<int32_t>(units.size()), &status), &ubrk_close);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU break iterator: ") + u_errorName(status));
  int32_t end = ubrk_first(it.get());
  for (int i = 0; i < n; ++i) {
    const int32_t next = ubrk_next(it.get());
    // A text with fewer than n clusters ends the loop early, and end stays at the last boundary,
    // so the whole text is kept.
    if (next == UBRK_DONE) break;
    end = next;
  }
  return text::fromUtf16(std::u16string_view(units).substr(0, static_cast<std::size_t>(end)));
}

}  // namespace

std::string planetAbbreviation(std::string_view name, const TranslateFn& translate) {
  const std::string trimmed = text::trimUnicode(name);
  if (trimmed.empty()) return "";

  const std::string key = "planet_abbr_" + trimmed;
  const std::string abbreviation = translate(key);
  // Getting the key itself back means that the translation has no entry for it.
  if (abbreviation != key) {
    std::string label = text::trimUnicode(abbreviation);
    if (!label.empty()) return label;
  }

  const std::string translated = text::trimUnicode(translate(trimmed));
  if (translated.empty()) return "";
  return text::toUpperUnicode(firstGraphemes(translated, 2));
}

}  // namespace tarvano::utils
