/*
 * Reduces names to plainer letters in two ways, one for matching and one for showing. Both walk
 * the UTF-8 text, copy ASCII straight through, drop combining marks and look other letters up in
 * one sorted table of lower-case keys. The search form lower-cases the whole text first; the
 * display form lower-cases each non-ASCII character only for the lookup, so it can restore a
 * capital afterwards.
 */
#include "text/search_folding.h"

#include <algorithm>
#include <array>

#include "text/unicode.h"
#include "text/utf8_codec.h"

namespace tarvano::text {

namespace {

// One letter and the text that replaces it, which may be longer than one character.
struct Fold {
  char32_t from;
  const char* to;
};

// Lower-case precomposed letters and their ASCII replacements, sorted by
// code point for binary search.
constexpr std::array<Fold, 85> kFoldTable = {{
    {0x00DF, "ss"}, {0x00E0, "a"},  {0x00E1, "a"}, {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"},
    {0x00E5, "a"},  {0x00E6, "ae"}, {0x00E7, "c"}, {0x00E8, "e"}, {0x00E9, "e"}, {0x00EA, "e"},
    {0x00EB, "e"},  {0x00EC, "i"},  {0x00ED, "i"}, {0x00EE, "i"}, {0x00EF, "i"}, {0x00F1, "n"},
    {0x00F2, "o"},  {0x00F3, "o"},  {0x00F4, "o"}, {0x00F5, "o"}, {0x00F6, "o"}, {0x00F8, "o"},
    {0x00F9, "u"},  {0x00FA, "u"},  {0x00FB, "u"}, {0x00FC, "u"}, {0x00FD, "y"}, {0x00FF, "y"},
    {0x0101, "a"},  {0x0103, "a"},  {0x0105, "a"}, {0x0107, "c"}, {0x010D, "c"}, {0x010F, "d"},
    {0x0111, "d"},  {0x0113, "e"},  {0x0115, "e"}, {0x0117, "e"}, {0x0119, "e"}, {0x011B, "e"},
    {0x011F, "g"},  {0x0123, "g"},  {0x0125, "h"}, {0x012B, "i"}, {0x012D, "i"}, {0x012F, "i"},
    {0x0131, "i"},  {0x0137, "k"},  {0x013A, "l"}, {0x013E, "l"}, {0x0142, "l"}, {0x0144, "n"},
    {0x0148, "n"},  {0x014D, "o"},  {0x014F, "o"}, {0x0151, "o"}, {0x0153, "oe"}, {0x0155, "r"},
    {0x0159, "r"},  {0x015B, "s"},  {0x015D, "s"}, {0x015F, "s"}, {0x0161, "s"}, {0x0163, "t"},
    {0x0165, "t"},  {0x016B, "u"},  {0x016D, "u"}, {0x016F, "u"}, {0x0171, "u"}, {0x0173, "u"},
    {0x0177, "y"},  {0x017A, "z"},  {0x017C, "z"}, {0x017E, "z"}, {0x1E0D, "d"}, {0x1E25, "h"},
    {0x1E37, "l"},  {0x1E43, "m"},  {0x1E45, "n"}, {0x1E47, "n"}, {0x1E5B, "r"}, {0x1E63, "s"},
    {0x1E6D, "t"},
}};

// Runs at compile time. The comparison is strict, so a duplicate key fails the build as well as
// one out of order; either would make the binary search unreliable.
constexpr bool isSortedTable() {
  for (std::size_t i = 1; i < kFoldTable.size(); ++i) {
    if (kFoldTable[i - 1].from >= kFoldTable[i].from) return false;
  }
  return true;
}
static_assert(isSortedTable(), "the folding table must be sorted by code point");

// Returns null when the letter has no replacement. The range test spares the search for code
// points outside the table's span, such as CJK ideographs.
const char* replacementOf(char32_t cp) {
  if (cp < kFoldTable.front().from || cp > kFoldTable.back().from) return nullptr;
  auto it = std::lower_bound(kFoldTable.begin(), kFoldTable.end(), cp,
                             [](const Fold& f, char32_t c) { return f.from < c; });
  return (it != kFoldTable.end() && it->from == cp) ? it->to : nullptr;
}

constexpr bool isCombiningDiacritic(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

// Dependent vowel signs and the virama sit at offsets 0x3E..0x4D of every
// 128-code-point Indic block from Devanagari to Sinhala.
constexpr bool isIndicDependentSign(char32_t cp) {
  if (cp < 0x0900 || cp > 0x0DFF) return false;
  // These blocks start at multiples of 0x80, so the low seven bits are the offset within the
  // block: U+093F gives 0x3F and is a sign, U+0915 gives 0x15 and is not.
  const char32_t low = cp & 0x7F;
  return low >= 0x3E && low <= 0x4D;
}

}  // namespace

std::string foldForSearch(std::string_view text) {
  if (text.empty()) return std::string();
  // Lower-casing must come before the mark test, since it can produce marks itself: "İ" becomes
  // "i" and U+0307, and the loop then drops the U+0307.
  const std::string lower = toLowerUnicode(text);
  std::string out;
  out.reserve(lower.size());
  std::size_t pos = 0;
  while (pos < lower.size()) {
    const unsigned char byte = static_cast<unsigned char>(lower[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const char32_t cp = decodeUtf8(lower, pos);
    // decodeUtf8 has already moved pos past the mark, so skipping it cannot stall the loop.
    if (isCombiningDiacritic(cp)) continue;
    if (const char* replacement = replacementOf(cp)) {
      out += replacement;
    } else {
      appendUtf8(out, cp);
    }
  }
  return out;
}

std::string stripDiacriticsForDisplay(std::string_view text) {
  if (text.empty()) return std::string();
  std::string out;
  out.reserve(text.size());
  std::string character;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      // No ASCII character is a mark or a table key.
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const char32_t cp = decodeUtf8(text, pos);
    if (isCombiningDiacritic(cp) || isIndicDependentSign(cp)) continue;
    character.clear();
    appendUtf8(character, cp);
    // The table has no capitals, so "Ō" is found through its lower-case form "ō". Comparing that
    // form with the original character then tells whether the replacement needs a capital.
    const std::string lower = toLowerUnicode(character);
    std::size_t lowerPos = 0;
    const char32_t first = lower.empty() ? cp : decodeUtf8(lower, lowerPos);
    const char* replacement = replacementOf(first);
    if (!replacement) {
      out += character;
    } else if (lower == character) {
      out += replacement;
    } else {
      // Only the first letter is raised, so "Æ" goes through "ae" to "Ae". The arithmetic relies
      // on every replacement starting with a letter from a to z.
      out += static_cast<char>(replacement[0] - 'a' + 'A');
      out += replacement + 1;
    }
  }
  return out;
}

}  // namespace tarvano::text
