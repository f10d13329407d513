/*
 * Rewrites Roman keyboard spelling in an Indian script using tables built once on first use.
 * Unicode lays these script blocks out alike, so a letter is found by adding a fixed slot offset
 * to the block's first code point; Bengali and Tamil then replace the slots where they differ. The
 * parser walks the text with the longest matching key and remembers whether a consonant is still
 * waiting for its vowel, which decides between vowel sign, independent vowel and virama.
 */
#include "localization/offline_transliterator.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "text/utf8_codec.h"

namespace tarvano::localization {

namespace {

enum class KeyKind { consonant, vowel, mark };

// One Roman spelling and what it writes. Only vowels use the sign field, and it is empty for the
// inherent "a".
struct KeyEntry {
  std::string key;
  KeyKind kind;
  std::string letter;  // consonant letters, independent vowel or mark
  std::string sign;    // vowel sign after a consonant
};

struct Scheme {
  // Longest key first; keys of equal length never both match at one place.
  std::vector<KeyEntry> keys;
  // Written between two consonants that have no vowel between them, to join them.
  std::string virama;
};

// The Roman keys of the consonant slots, in slot order, with the slot's
// offset inside the script's block.
struct ConsonantSlot {
  // Alternative spellings of the same letter; nullptr marks an unused place.
  std::array<const char*, 2> keys;
  char32_t offset;
};
// Positions matter as much as offsets: kShSlot and the Bengali and Tamil replacements address
// slots by index. "L" therefore stands last, at index 31, although its offset falls between those
// of "l" and "v".
constexpr std::array<ConsonantSlot, 32> kConsonantSlots = {{
    {{"k", nullptr}, 0x15},  {{"kh", nullptr}, 0x16},  {{"g", nullptr}, 0x17},  {{"gh", nullptr}, 0x18},
    {{"c", "ch"}, 0x1A},     {{"Ch", "chh"}, 0x1B},    {{"j", nullptr}, 0x1C},  {{"jh", nullptr}, 0x1D},
    {{"T", nullptr}, 0x1F},  {{"Th", nullptr}, 0x20},  {{"D", nullptr}, 0x21},  {{"Dh", nullptr}, 0x22},
    {{"N", nullptr}, 0x23},  {{"t", nullptr}, 0x24},   {{"th", nullptr}, 0x25}, {{"d", nullptr}, 0x26},
    {{"dh", nullptr}, 0x27}, {{"n", nullptr}, 0x28},   {{"p", nullptr}, 0x2A},  {{"ph", "f"}, 0x2B},
    {{"b", nullptr}, 0x2C},  {{"bh", nullptr}, 0x2D},  {{"m", nullptr}, 0x2E},  {{"y", nullptr}, 0x2F},
    {{"r", nullptr}, 0x30},  {{"l", nullptr}, 0x32},   {{"v", "w"}, 0x35},      {{"sh", nullptr}, 0x36},
    {{"Sh", nullptr}, 0x37}, {{"s", nullptr}, 0x38},   {{"h", nullptr}, 0x39},  {{"L", nullptr}, 0x33},
}};
// Index of "Sh" in kConsonantSlots, used to build the ksha conjunct; it must follow any reordering
// of that table.
constexpr std::size_t kShSlot = 28;

struct VowelSlot {
  std::array<const char*, 3> keys;
  char32_t independent;
  std::optional<char32_t> sign;  // none: the inherent vowel
};
// The index here is also the index into the signs and vowels arrays of a script; Tamil relies on
// "Ri" being slot 6.
const std::array<VowelSlot, 11> kVowelSlots = {{
    {{"a", nullptr, nullptr}, 0x05, std::nullopt},
    {{"aa", "A", nullptr}, 0x06, 0x3E},
    {{"i", nullptr, nullptr}, 0x07, 0x3F},
    {{"ii", "I", "ee"}, 0x08, 0x40},
    {{"u", nullptr, nullptr}, 0x09, 0x41},
    {{"uu", "U", "oo"}, 0x0A, 0x42},
    {{"Ri", nullptr, nullptr}, 0x0B, 0x43},
    {{"e", nullptr, nullptr}, 0x0F, 0x47},
    {{"ai", nullptr, nullptr}, 0x10, 0x48},
    {{"o", nullptr, nullptr}, 0x13, 0x4B},
    {{"au", nullptr, nullptr}, 0x14, 0x4C},
}};

std::string utf8(std::initializer_list<char32_t> cps) {
  std::string out;
  for (char32_t cp : cps) text::appendUtf8(out, cp);
  return out;
}

// One scheme from a script's letters, slot by slot.
Scheme brahmi(const std::string& anusvara, const std::array<std::string, 32>& consonants,
              const std::array<std::string, 11>& signs, const std::array<std::string, 11>& vowels,
              const std::string& virama, const std::string& visarga) {
  Scheme s;
  s.virama = virama;
  for (std::size_t i = 0; i < kVowelSlots.size(); ++i) {
    for (const char* key : kVowelSlots[i].keys) {
      if (key) s.keys.push_back({key, KeyKind::vowel, vowels[i], signs[i]});
    }
  }
  for (std::size_t i = 0; i < kConsonantSlots.size(); ++i) {
    for (const char* key : kConsonantSlots[i].keys) {
      if (key) s.keys.push_back({key, KeyKind::consonant, consonants[i], {}});
    }
  }
  // Ksha has no code point of its own: it is k, virama and Sh in a row, in Devanagari U+0915,
  // U+094D, U+0937. Stored as one consonant, it takes vowel signs like a single letter.
  const std::string ksha = consonants[0] + virama + consonants[kShSlot];
  s.keys.push_back({"x", KeyKind::consonant, ksha, {}});
  s.keys.push_back({"ksh", KeyKind::consonant, ksha, {}});
  s.keys.push_back({"M", KeyKind::mark, anusvara, {}});
  s.keys.push_back({"H", KeyKind::mark, visarga, {}});
  // The parser takes the first key that matches, so longer keys must come first: otherwise "chh"
  // would be read as "c" followed by "hh".
  std::stable_sort(s.keys.begin(), s.keys.end(),
                   [](const KeyEntry& a, const KeyEntry& b) { return a.key.size() > b.key.size(); });
  return s;
}

// The letters of a script whose block is laid out like Devanagari's, from
// the block's first code point.
struct BlockLetters {
  std::array<std::string, 32> consonants;
  std::array<std::string, 11> signs;
  std::array<std::string, 11> vowels;
};
BlockLetters blockLetters(char32_t base) {
  BlockLetters b;
  for (std::size_t i = 0; i < kConsonantSlots.size(); ++i) b.consonants[i] = utf8({base + kConsonantSlots[i].offset});
  for (std::size_t i = 0; i < kVowelSlots.size(); ++i) {
    b.vowels[i] = utf8({base + kVowelSlots[i].independent});
    // The inherent vowel gets an empty sign, so "ka" writes the bare consonant letter.
    b.signs[i] = kVowelSlots[i].sign ? utf8({base + *kVowelSlots[i].sign}) : std::string();
  }
  return b;
}

// Adds the anusvara (0x02), visarga (0x03) and virama (0x4D), which sit at the same offsets in
// these blocks. The letters come in separately so that a script can replace some of them first.
Scheme standardScheme(char32_t base, BlockLetters letters) {
  return brahmi(utf8({base + 0x02}), letters.consonants, letters.signs, letters.vowels, utf8({base + 0x4D}),
                utf8({base + 0x03}));
}

Scheme bengaliScheme() {
  BlockLetters b = blockLetters(0x0980);
  // Slot 26 is "v" and slot 20 is "b", so "va" and "ba" give the same text.
  b.consonants[26] = b.consonants[20];  // no separate v: the letter of b
  b.consonants[31] = b.consonants[25];  // no separate L: the letter of l
  return standardScheme(0x0980, b);
}

Scheme tamilScheme() {
  constexpr char32_t base = 0x0B80;
  BlockLetters b = blockLetters(base);
  // Tamil writes one letter for each group of voiced and aspirated stops.
  const auto same = [&](std::size_t from, std::size_t to, std::size_t as) {
    for (std::size_t i = from; i <= to; ++i) b.consonants[i] = b.consonants[as];
  };
  // Slots 0 to 3 are k, kh, g and gh, which all become the letter of k. The ranges below leave out
  // slots 12 and 17, the nasals "N" and "n", which keep their own letters.
  same(0, 3, 0);
  same(4, 5, 4);
  same(6, 7, 6);
  same(8, 11, 8);
  same(13, 16, 13);
  same(18, 21, 18);
  b.vowels[6] = b.vowels[0];  // no vocalic r
  // With the sign empty, "Ri" after a consonant adds nothing, just as "a" does.
  b.signs[6].clear();
  // "M" is written as the letter m with a virama. The visarga is empty, so "H" writes nothing but
  // still ends a waiting consonant.
  return brahmi(utf8({base + 0x2E, base + 0x4D}), b.consonants, b.signs, b.vowels, utf8({base + 0x4D}), {});
}

// Languages without an entry here are the ones whose text comes back unchanged. Hindi and Marathi
// hold copies of the same scheme.
const std::map<PDFLanguages, Scheme>& schemes() {
  static const std::map<PDFLanguages, Scheme> table = [] {
    std::map<PDFLanguages, Scheme> m;
    const Scheme devanagari = standardScheme(0x0900, blockLetters(0x0900));
    m.emplace(PDFLanguages::hindi, devanagari);
    m.emplace(PDFLanguages::marathi, devanagari);
    m.emplace(PDFLanguages::bengali, bengaliScheme());
    m.emplace(PDFLanguages::gujarati, standardScheme(0x0A80, blockLetters(0x0A80)));
    m.emplace(PDFLanguages::kannada, standardScheme(0x0C80, blockLetters(0x0C80)));
    m.emplace(PDFLanguages::tamil, tamilScheme());
    m.emplace(PDFLanguages::telugu, standardScheme(0x0C00, blockLetters(0x0C00)));
    return m;
  }();
  return table;
}

// Works left to right with one flag. In "namaste" the "a" after "n" adds an empty sign and clears
// the flag; "s" sets it, so the "t" that follows is preceded by a virama, and "e" is then written
// as a sign on the "t". A consonant at the end of the text gets no virama.
std::string parse(std::string_view text, const Scheme& scheme) {
  std::string out;
  // Letters of these blocks take three bytes in UTF-8; this is only a starting capacity, and
  // conjuncts can exceed it.
  out.reserve(text.size() * 3);
  bool pendingConsonant = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const KeyEntry* match = nullptr;
    for (const KeyEntry& entry : scheme.keys) {
      if (text.compare(pos, entry.key.size(), entry.key) == 0) {  // a cut-off key never equals
        match = &entry;
        break;
      }
    }
    if (!match) {
      out.push_back(text[pos]);  // UTF-8 bytes of other characters pass one by one
      // A space, digit or other copied character breaks the cluster, so the next consonant is not
      // joined and the next vowel is written in its independent form.
      pendingConsonant = false;
      ++pos;
      continue;
    }
    switch (match->kind) {
      case KeyKind::consonant:
        if (pendingConsonant && !scheme.virama.empty()) out += scheme.virama;
        out += match->letter;
        pendingConsonant = true;
        break;
      case KeyKind::vowel:
        // After a consonant the vowel is a dependent sign; at the start, or after another vowel or
        // a mark, it is a letter of its own.
        out += pendingConsonant ? match->sign : match->letter;
        pendingConsonant = false;
        break;
      case KeyKind::mark:
        out += match->letter;
        pendingConsonant = false;
        break;
    }
    pos += match->key.size();
  }
  return out;
}

}  // namespace

bool OfflineTransliterator::hasScript(PDFLanguages language) {
  return schemes().count(language) > 0;
}

std::string OfflineTransliterator::transliterate(std::string_view text, PDFLanguages language) {
  if (text.empty() || language == PDFLanguages::english) return std::string(text);
  const auto& table = schemes();
  const auto it = table.find(language);
  if (it == table.end()) return std::string(text);
  // A capitalised word ("Ram") is read as typed in lower case, not with the
  // retroflex or long-vowel capitals.
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    std::string lowered(text);
    lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
    return parse(lowered, it->second);
  }
  return parse(text, it->second);
}

}  // namespace tarvano::localization
