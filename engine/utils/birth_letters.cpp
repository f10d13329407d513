// Birth syllables of ACHelpers: one syllable per nakshatra pada, rendered in
// an Indic script or in Latin letters with common alternative spellings.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "text/number_text.h"
#include "text/unicode.h"
#include "utils/ac_helpers.h"
#include "utils/astro_math.h"

namespace tarvano::utils {

namespace {

// Both keys are resolved in kConsonants and kVowels only when a syllable is rendered. A key
// without a row there yields no variants in any script, and getBirthLetters then answers "---" for
// that pada.
struct SyllableKeys {
  std::string_view consonant;
  std::string_view vowel;
};

// Four padas per nakshatra, indexed like detail::nakshatraNames.
constexpr std::array<std::array<SyllableKeys, 4>, 27> kSyllables = {{
    {{{"ch", "u"}, {"ch", "e"}, {"ch", "o"}, {"l", "aa"}}},       // Ashwini
    {{{"l", "ii"}, {"l", "uu"}, {"l", "e"}, {"l", "o"}}},         // Bharani
    {{{"", "a"}, {"", "ii"}, {"", "u"}, {"", "e"}}},              // Krittika
    {{{"", "o"}, {"v", "aa"}, {"v", "ii"}, {"v", "uu"}}},         // Rohini
    {{{"v", "e"}, {"v", "o"}, {"k", "aa"}, {"k", "ii"}}},         // Mrigashira
    {{{"k", "u"}, {"gh", "a"}, {"ng", "a"}, {"chh", "a"}}},       // Ardra
    {{{"k", "e"}, {"k", "o"}, {"h", "aa"}, {"h", "ii"}}},         // Punarvasu
    {{{"h", "uu"}, {"h", "e"}, {"h", "o"}, {"dd", "aa"}}},        // Pushya
    {{{"dd", "ii"}, {"dd", "uu"}, {"dd", "e"}, {"dd", "o"}}},     // Ashlesha
    {{{"m", "aa"}, {"m", "ii"}, {"m", "uu"}, {"m", "e"}}},        // Magha
    {{{"m", "o"}, {"tt", "aa"}, {"tt", "ii"}, {"tt", "uu"}}},     // Purva Phalguni
    {{{"tt", "e"}, {"tt", "o"}, {"p", "aa"}, {"p", "ii"}}},       // Uttara Phalguni
    {{{"p", "uu"}, {"sh", "a"}, {"nn", "a"}, {"tth", "a"}}},      // Hasta
    {{{"p", "e"}, {"p", "o"}, {"r", "aa"}, {"r", "ii"}}},         // Chitra
    {{{"r", "uu"}, {"r", "e"}, {"r", "o"}, {"t", "aa"}}},         // Swati
    {{{"t", "ii"}, {"t", "uu"}, {"t", "e"}, {"t", "o"}}},         // Vishakha
    {{{"n", "aa"}, {"n", "ii"}, {"n", "uu"}, {"n", "e"}}},        // Anuradha
    {{{"n", "o"}, {"y", "aa"}, {"y", "ii"}, {"y", "uu"}}},        // Jyeshtha
    {{{"y", "e"}, {"y", "o"}, {"bh", "aa"}, {"bh", "ii"}}},       // Mula
    {{{"bh", "uu"}, {"dh", "aa"}, {"ph", "aa"}, {"ddh", "aa"}}},  // Purva Ashadha
    {{{"bh", "e"}, {"bh", "o"}, {"j", "aa"}, {"j", "ii"}}},       // Uttara Ashadha
    {{{"j", "uu"}, {"j", "e"}, {"j", "o"}, {"gh", "aa"}}},        // Shravana
    {{{"g", "aa"}, {"g", "ii"}, {"g", "uu"}, {"g", "e"}}},        // Dhanishta
    {{{"g", "o"}, {"s", "aa"}, {"s", "ii"}, {"s", "uu"}}},        // Shatabhisha
    {{{"s", "e"}, {"s", "o"}, {"d", "aa"}, {"d", "ii"}}},         // Purva Bhadrapada
    {{{"d", "uu"}, {"th", "aa"}, {"jh", "aa"}, {"tr", "a"}}},     // Uttara Bhadrapada
    {{{"d", "e"}, {"d", "o"}, {"ch", "aa"}, {"ch", "ii"}}},       // Revati
}};

// One consonant in all its written forms. The deva column also feeds Bengali, Gujarati, Telugu and
// Kannada through a code point shift. Tamil needs its own column because several consonants share
// one letter there: k, g and gh are all U+0B95.
struct Consonant {
  std::string_view key;
  std::array<std::string_view, 3> latin;  // main form first; unused slots empty
  // Number of latin slots that _latinVariants may read. The bare vowel row has 1 although its only
  // form is empty, so no alternative consonants are tried for it.
  int latinCount;
  std::string_view deva;
  std::string_view tamil;
};

// The first row, with the empty key, lets a bare vowel pass the same lookup as a real consonant.
// Without it such syllables would be rejected as unknown.
constexpr std::array<Consonant, 32> kConsonants = {{
    {"", {"", "", ""}, 1, "", ""},
    {"ch", {"Ch", "", ""}, 1, "\u091A", "\u0B9A"},
    {"chh", {"Chh", "Ch", ""}, 2, "\u091B", "\u0B9A"},
    {"l", {"L", "", ""}, 1, "\u0932", "\u0BB2"},
    {"v", {"V", "W", "B"}, 3, "\u0935", "\u0BB5"},
    {"k", {"K", "", ""}, 1, "\u0915", "\u0B95"},
    {"g", {"G", "", ""}, 1, "\u0917", "\u0B95"},
    {"gh", {"Gh", "G", ""}, 2, "\u0918", "\u0B95"},
    {"ng", {"Ng", "N", ""}, 2, "\u0919", "\u0B99"},
    {"h", {"H", "", ""}, 1, "\u0939", "\u0BB9"},
    {"dd", {"D", "", ""}, 1, "\u0921", "\u0B9F"},
    {"ddh", {"Dh", "D", ""}, 2, "\u0922", "\u0B9F"},
    {"m", {"M", "", ""}, 1, "\u092E", "\u0BAE"},
    {"tt", {"T", "", ""}, 1, "\u091F", "\u0B9F"},
    {"tth", {"Th", "T", ""}, 2, "\u0920", "\u0B9F"},
    {"p", {"P", "", ""}, 1, "\u092A", "\u0BAA"},
    {"ph", {"Ph", "F", ""}, 2, "\u092B", "\u0BAA"},
    {"sh", {"Sh", "S", ""}, 2, "\u0937", "\u0BB7"},
    {"nn", {"N", "", ""}, 1, "\u0923", "\u0BA3"},
    {"r", {"R", "", ""}, 1, "\u0930", "\u0BB0"},
    {"t", {"T", "", ""}, 1, "\u0924", "\u0BA4"},
    {"th", {"Th", "T", ""}, 2, "\u0925", "\u0BA4"},
    {"n", {"N", "", ""}, 1, "\u0928", "\u0BA8"},
    {"y", {"Y", "", ""}, 1, "\u092F", "\u0BAF"},
    {"bh", {"Bh", "B", ""}, 2, "\u092D", "\u0BAA"},
    {"b", {"B", "", ""}, 1, "\u092C", "\u0BAA"},
    {"dh", {"Dh", "D", ""}, 2, "\u0927", "\u0BA4"},
    {"j", {"J", "Z", ""}, 2, "\u091C", "\u0B9C"},
    {"jh", {"Jh", "J", ""}, 2, "\u091D", "\u0B9C"},
    {"s", {"S", "", ""}, 1, "\u0938", "\u0BB8"},
    {"d", {"D", "", ""}, 1, "\u0926", "\u0BA4"},
    // A conjunct: t, virama, r.
    {"tr", {"Tr", "Thr", ""}, 2, "\u0924\u094D\u0930", "\u0BA4\u0BCD\u0BB0"},
}};

// A vowel has two Indic shapes: the letter stands alone when there is no consonant, and the sign
// attaches to a preceding consonant.
struct Vowel {
  std::string_view key;
  std::array<std::string_view, 3> latin;
  std::string_view devaLetter;
  std::string_view devaSign;  // empty for "a": the bare consonant carries it
  std::string_view tamilLetter;
  std::string_view tamilSign;
  std::string_view lengthAlternate;  // the short or long twin, or empty
};

// Short and long twins name each other in the last column and share their Latin spellings, so only
// the Indic rendering tells them apart. The vowels e and o have no twin.
constexpr std::array<Vowel, 8> kVowels = {{
    {"a", {"a", "aa", "ah"}, "\u0905", "", "\u0B85", "", "aa"},
    {"aa", {"a", "aa", "ah"}, "\u0906", "\u093E", "\u0B86", "\u0BBE", "a"},
    {"i", {"i", "ee", "ie"}, "\u0907", "\u093F", "\u0B87", "\u0BBF", "ii"},
    {"ii", {"i", "ee", "ie"}, "\u0908", "\u0940", "\u0B88", "\u0BC0", "i"},
    {"u", {"u", "oo", "uu"}, "\u0909", "\u0941", "\u0B89", "\u0BC1", "uu"},
    {"uu", {"u", "oo", "uu"}, "\u090A", "\u0942", "\u0B8A", "\u0BC2", "u"},
    {"e", {"e", "ay", "ae"}, "\u090F", "\u0947", "\u0B8F", "\u0BC7", ""},
    {"o", {"o", "oh", "ow"}, "\u0913", "\u094B", "\u0B93", "\u0BCB", ""},
}};

struct LanguageScript {
  std::string_view language;
  std::string_view script;
};

// Codes are compared exactly, so a longer tag such as "hi-IN" does not match and gets Latin
// letters. Each script named here needs a row in kScriptOffsets.
constexpr std::array<LanguageScript, 7> kLanguageScripts = {{{"hi", "deva"},
                                                             {"mr", "deva"},
                                                             {"bn", "bn"},
                                                             {"gu", "gu"},
                                                             {"te", "te"},
                                                             {"kn", "kn"},
                                                             {"ta", "ta"}}};

// Distance of each script's block from Devanagari (Tamil has its own columns).
struct ScriptOffset {
  std::string_view script;
  int offset;
};

// The offsets are decimal distances between Unicode blocks: Devanagari starts at U+0900 and
// Bengali at U+0980, which is 128 further. Tamil has 0 because its text comes from its own columns
// and must not be moved.
constexpr std::array<ScriptOffset, 6> kScriptOffsets = {
    {{"ta", 0}, {"deva", 0}, {"bn", 128}, {"gu", 384}, {"te", 768}, {"kn", 896}}};

// Bengali writes the v sound with BA, not at the shifted Devanagari VA.
constexpr std::string_view kBengaliBa = "\u09AC";

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown key,
// which callers must test.
const Consonant* findConsonant(std::string_view key) {
  for (const Consonant& c : kConsonants) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

const Vowel* findVowel(std::string_view key) {
  for (const Vowel& v : kVowels) {
    if (v.key == key) return &v;
  }
  return nullptr;
}

// Keeps insertion order, so the main form stays first. Empty candidates are dropped because the
// script renderer returns an empty text for an unknown vowel.
void addUnique(std::vector<std::string>& list, std::string candidate) {
  if (candidate.empty()) return;
  if (std::find(list.begin(), list.end(), candidate) != list.end()) return;
  list.push_back(std::move(candidate));
}

// Matters for bare vowels, whose Latin text starts in lower case ("oo" becomes "Oo"); the
// consonant forms already start with a capital. The cast to unsigned char keeps the argument
// within the range toupper accepts.
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

// Turns a nakshatra name and a pada text into a cell of kSyllables. "Ardra" with "Pada 2" gives
// row 5 and column 1, which is "gh" with "a". A missing argument, an unknown name or a pada
// outside 1..4 gives nothing.
std::optional<Syllable> ACHelpers::_syllableFor(std::optional<std::string_view> nakshatra,
                                                std::optional<std::string_view> pada) {
  if (!nakshatra || !pada) return std::nullopt;
  const std::optional<int> index = detail::nakshatraIndex(*nakshatra);
  if (!index) return std::nullopt;
  // The last blank-separated word: "Pada 3" and "3" both give 3.
  const std::size_t blank = pada->rfind(' ');
  const std::string_view word = blank == std::string_view::npos ? *pada : pada->substr(blank + 1);
  const std::optional<std::int64_t> number = text::parseInt(word);
  // This range check protects the array access below, where the pada is used as number - 1.
  if (!number || *number < 1 || *number > 4) return std::nullopt;
  const SyllableKeys& keys = kSyllables[*index][*number - 1];
  return Syllable{std::string(keys.consonant), std::string(keys.vowel)};
}

// Works because these Indic blocks are laid out in parallel: Devanagari KA U+0915 plus 128 is
// Bengali KA U+0995. The shift is made on code points, since adding to the UTF-8 bytes would
// corrupt the text.
std::string ACHelpers::_shiftScript(std::string_view textIn, int offset) {
  if (offset == 0) return std::string(textIn);
  std::u32string cps = text::toCodePoints(textIn);
  // The sum is taken in signed 64 bits, so a negative offset subtracts instead of wrapping through
  // an unsigned type.
  for (char32_t& cp : cps) cp = static_cast<char32_t>(static_cast<std::int64_t>(cp) + offset);
  return text::fromCodePoints(cps);
}

// Gives the syllable itself, then the same consonant with the twin vowel if there is one. For "ch"
// with "u" in Devanagari that is U+091A U+0941, then U+091A U+0942. An unknown consonant, or an
// unknown script, gives an empty list.
std::vector<std::string> ACHelpers::_scriptVariants(const Syllable& syllable, std::string_view script) {
  const bool tamil = script == "ta";
  const Consonant* consonant = findConsonant(syllable.consonant);
  if (!consonant) return {};
  const ScriptOffset* shift = nullptr;
  for (const ScriptOffset& s : kScriptOffsets) {
    if (s.script == script) shift = &s;
  }
  if (!shift) return {};

  const std::string_view consonantLetter = tamil ? consonant->tamil : consonant->deva;
  auto render = [&](std::string_view vowelKey) -> std::string {
    const Vowel* vowel = findVowel(vowelKey);
    if (!vowel) return "";
    // The consonant letter is empty only for the bare vowel row, which then falls through to the
    // independent vowel letter.
    if (!consonantLetter.empty()) {
      // Shifting Devanagari VA by 128 would land on U+09B5, which is not a Bengali letter. Only
      // the consonant is replaced; the vowel sign is still shifted as usual.
      const std::string base = (script == "bn" && syllable.consonant == "v")
                                   ? std::string(kBengaliBa)
                                   : _shiftScript(consonantLetter, shift->offset);
      // For "a" the sign is empty, so the result is the consonant alone.
      return base + _shiftScript(tamil ? vowel->tamilSign : vowel->devaSign, shift->offset);
    }
    return _shiftScript(tamil ? vowel->tamilLetter : vowel->devaLetter, shift->offset);
  };

  std::vector<std::string> out;
  addUnique(out, render(syllable.vowel));
  const Vowel* vowel = findVowel(syllable.vowel);
  // A syllable with e or o ends up with a single variant, because these vowels have no twin.
  if (vowel && !vowel->lengthAlternate.empty()) addUnique(out, render(vowel->lengthAlternate));
  return out;
}

// Collects spellings by priority: the main consonant with the first two vowel spellings, then the
// alternative consonants with the first vowel spelling. "v" with "aa" gives Va, Vaa, Wa, Ba, while
// "gh" with "a" gives Gha, Ghaa, Ga.
std::vector<std::string> ACHelpers::_latinVariants(const Syllable& syllable) {
  const Consonant* consonant = findConsonant(syllable.consonant);
  const Vowel* vowel = findVowel(syllable.vowel);
  if (!consonant || !vowel) return {};
  const std::string main(consonant->latin[0]);

  std::vector<std::string> out;
  addUnique(out, capitalised(main + std::string(vowel->latin[0])));
  addUnique(out, capitalised(main + std::string(vowel->latin[1])));
  for (int i = 1; i < consonant->latinCount; ++i) {
    if (out.size() >= 4) break;
    addUnique(out, capitalised(std::string(consonant->latin[i]) + std::string(vowel->latin[0])));
  }
  // The third vowel spelling only fills up a short list. "ch" with "u" has just Chu and Choo at
  // this point, so Chuu is added.
  if (out.size() >= 3) return out;
  addUnique(out, capitalised(main + std::string(vowel->latin[2])));
  return out;
}

// Resolves the syllable first, then tries the script of the language, and uses Latin spellings as
// the fallback. An empty list therefore means that the nakshatra or pada gave no syllable, or that
// its keys have no table row.
std::vector<std::string> ACHelpers::getBirthLetterVariants(std::optional<std::string_view> nakshatra,
                                                           std::optional<std::string_view> pada,
                                                           std::string_view languageCode) {
  const std::optional<Syllable> syllable = _syllableFor(nakshatra, pada);
  if (!syllable) return {};
  for (const LanguageScript& ls : kLanguageScripts) {
    if (ls.language != languageCode) continue;
    std::vector<std::string> indic = _scriptVariants(*syllable, ls.script);
    // An empty result leaves the loop and reaches the Latin fallback rather than being returned.
    if (!indic.empty()) return indic;
    break;
  }
  return _latinVariants(*syllable);
}

// "Ashwini" with "Pada 1" and a language without an Indic script here, such as "en", gives "Chu,
// Choo, Chuu".
std::string ACHelpers::getBirthLetters(std::optional<std::string_view> nakshatra,
                                       std::optional<std::string_view> pada, std::string_view languageCode) {
  const std::vector<std::string> variants = getBirthLetterVariants(nakshatra, pada, languageCode);
  if (variants.empty()) return "---";
  std::string joined;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += variants[i];
  }
  return joined;
}

}  // namespace tarvano::utils
