/*
 * Chooses the day's verse and the search words for background photos, and sorts and tidies
 * horoscope texts for yesterday, today and tomorrow. The choices are deterministic: a day count, a
 * verse number or a text hash is reduced modulo the length of a fixed list, so the same input
 * gives the same result on every run. Photo addresses are cached under keys holding the day and
 * the search words, which lets old entries be recognised by key alone. Horoscope texts are matched
 * to days by the date they open with, and only then is that date removed.
 */
#include "features/home/daily_content.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "text/utf16.h"
#include "time/calendar.h"

namespace tarvano::home {
namespace {

using Json = nlohmann::ordered_json;

// A fractional number is cut toward zero, so 2.9 gives 2. Anything that is not a number throws,
// including the null that fromJson passes for a missing field.
int intOf(const Json& v, const char* field) {
  if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
  if (v.is_number()) return static_cast<int>(v.get<double>());
  throw std::invalid_argument(std::string("the verse's \"") + field + "\" is not a number");
}

// A missing field and a null both give an empty text; only a value of another type is an error.
std::string textOrEmpty(const Json& row, const char* field) {
  if (!row.contains(field) || row[field].is_null()) return {};
  if (!row[field].is_string()) throw std::invalid_argument(std::string("the verse's \"") + field + "\" is not a text");
  return row[field].get<std::string>();
}

std::string padded(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// Chosen by hash modulo the list's length, so reordering, adding or removing an entry changes
// which words a sign gets.
constexpr std::array<std::string_view, 12> kSignKeywords{
    "starry night sky",    "milky way galaxy",     "constellation night sky", "cosmic nebula stars",
    "celestial night sky", "galaxy stars universe", "night sky cosmos",       "nebula deep space",
    "starlit sky stars",   "aurora night sky",     "cosmic universe stars",   "galaxy nebula sky"};

// Position matters here as well: unsplashKeywordForGita picks by remainder.
constexpr std::array<std::string_view, 14> kVerseKeywords{
    "himalayan mountains sunrise", "serene river valley landscape", "misty mountain forest",
    "flowing river in nature",     "hindu temple architecture",     "lotus flowers on pond",
    "golden sunrise over hills",   "sunset over mountains",         "peaceful forest stream",
    "calm lake mountain reflection", "lush green valley landscape", "starry night sky over mountains",
    "sacred temple at sunrise",    "waterfall in green forest"};

// Works on bytes. The casts to unsigned char are required, since the character functions are
// undefined for the negative values that non-ASCII bytes can have.
std::string trimmedLower(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Captures month word, day and year. It is a function-local static, so the costly compilation of
// the pattern happens once, on first use.
const std::regex& leadingDatePattern() {
  static const std::regex pattern(R"(^\s*([A-Za-z]+)\s+(\d{1,2}),\s+(\d{4}))");
  return pattern;
}

// Stricter than leadingDatePattern, as a dash must follow the year. "Mar 5, 2025 Rest" therefore
// yields a date but keeps it in the text. The en and em dashes are spelled as whole byte sequences
// in an alternation, because the pattern matches single bytes and a bracket set would split them.
const std::regex& leadingDatePrefixPattern() {
  static const std::regex pattern("^\\s*[A-Za-z]+\\s+\\d{1,2},\\s+\\d{4}\\s*(?:-|\xE2\x80\x93|\xE2\x80\x94)\\s*");
  return pattern;
}

// Only the first three letters count, so "Sep", "Sept" and "September" all give 9. A shorter word
// matches nothing.
std::optional<int> monthNumber(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word.size() >= 3) word.resize(3);
  static constexpr std::array<std::string_view, 12> months{"jan", "feb", "mar", "apr", "may", "jun",
                                                           "jul", "aug", "sep", "oct", "nov", "dec"};
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (word == months[i]) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Tests the part of text before end, so a caller can look behind a tail it has not cut yet. The
// word must be given in lower case, since only the text's side is lowered.
bool endsWithNoCase(std::string_view text, std::size_t end, std::string_view word) {
  if (end < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[end - word.size() + i])) != word[i]) return false;
  }
  return true;
}

}  // namespace

// --- verse of the day

std::string GitaVerse::reference() const { return gitaReferenceFor({chapter, verse}); }

Json GitaVerse::toJson() const {
  Json j = Json::object();
  j["chapter"] = chapter;
  j["verse"] = verse;
  j["sanskrit"] = sanskrit;
  // The key is written even without a value, as null, which fromJson reads back as unset.
  j["transliteration"] = transliteration ? Json(*transliteration) : Json(nullptr);
  j["translation"] = translation;
  j["translator"] = translator;
  return j;
}

// Chapter and verse are required here, and an empty transliteration is kept as an empty text.
// fromSupabase differs on both points.
GitaVerse GitaVerse::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("a verse is not a JSON object");
  GitaVerse v;
  v.chapter = intOf(json.contains("chapter") ? json["chapter"] : Json(), "chapter");
  v.verse = intOf(json.contains("verse") ? json["verse"] : Json(), "verse");
  v.sanskrit = textOrEmpty(json, "sanskrit");
  if (json.contains("transliteration") && !json["transliteration"].is_null()) {
    if (!json["transliteration"].is_string()) throw std::invalid_argument("the verse's transliteration is not a text");
    v.transliteration = json["transliteration"].get<std::string>();
  }
  v.translation = textOrEmpty(json, "translation");
  v.translator = textOrEmpty(json, "translator");
  return v;
}

// More lenient than fromJson: a missing or null chapter or verse becomes 0, and an empty
// transliteration is treated as none. A value of the wrong type still throws.
GitaVerse GitaVerse::fromSupabase(const Json& row) {
  if (!row.is_object()) throw std::invalid_argument("a verse row is not a JSON object");
  const auto number = [&](const char* field) {
    if (!row.contains(field) || row[field].is_null()) return 0;
    return intOf(row[field], field);
  };
  GitaVerse v;
  v.chapter = number("chapter");
  v.verse = number("verse");
  v.sanskrit = textOrEmpty(row, "sanskrit");
  const std::string transliteration = textOrEmpty(row, "transliteration");
  if (!transliteration.empty()) v.transliteration = transliteration;
  v.translation = textOrEmpty(row, "translation");
  v.translator = textOrEmpty(row, "translator");
  return v;
}

// The position in this list decides the day a verse appears, so inserting or moving a pair shifts
// the verses of other dates.
const std::array<std::pair<int, int>, kGitaCalendarLength>& gitaCalendar() {
  static const std::array<std::pair<int, int>, kGitaCalendarLength> calendar{{
      {2, 11},  {2, 14},  {2, 15},  {2, 18},  {2, 20},  {2, 22},  {2, 27},  {2, 38},  {2, 47},  {2, 48},  {2, 50},
      {2, 55},  {2, 56},  {2, 62},  {2, 63},  {2, 69},  {2, 70},  {2, 71},  {3, 5},   {3, 8},   {3, 13},  {3, 17},
      {3, 19},  {3, 21},  {3, 27},  {3, 30},  {3, 35},  {3, 42},  {4, 7},   {4, 8},   {4, 11},  {4, 18},  {4, 20},
      {4, 24},  {4, 36},  {4, 37},  {4, 38},  {4, 39},  {4, 42},  {5, 10},  {5, 18},  {5, 22},  {5, 29},  {6, 5},
      {6, 6},   {6, 7},   {6, 16},  {6, 19},  {6, 30},  {6, 32},  {6, 34},  {6, 35},  {6, 40},  {6, 46},  {7, 3},
      {7, 7},   {7, 8},   {7, 16},  {7, 19},  {8, 5},   {8, 7},   {8, 16},  {9, 22},  {9, 26},  {9, 27},  {9, 29},
      {9, 30},  {9, 34},  {10, 4},  {10, 8},  {10, 10}, {10, 20}, {10, 41}, {11, 32}, {11, 55}, {12, 8},  {12, 13},
      {12, 14}, {12, 15}, {12, 16}, {12, 17}, {12, 19}, {13, 7},  {13, 27}, {13, 30}, {14, 5},  {14, 20}, {14, 22},
      {14, 27}, {15, 5},  {15, 7},  {15, 15}, {16, 1},  {16, 21}, {16, 24}, {17, 3},  {17, 16}, {17, 20}, {18, 47},
      {18, 48}, {18, 55}, {18, 58}, {18, 61}, {18, 63}, {18, 66}, {18, 78},
  }};
  return calendar;
}

// Takes the date fields as the value carries them, with no conversion to local time. Zero padding
// gives the keys a fixed width for years up to 9999.
std::string dayKey(const DateTime& date) {
  return padded(date.year(), 4) + "-" + padded(date.month(), 2) + "-" + padded(date.day(), 2);
}

std::string gitaCacheKeyFor(const DateTime& date) { return "gita_daily_" + dayKey(date); }

int gitaVerseIndexForDate(const DateTime& date) {
  const DateTime local = date.toLocal();
  // Counting calendar days rather than elapsed hours keeps daylight saving changes from skipping
  // or repeating a verse.
  const std::int64_t days =
      calendar::daysFromCivil(local.year(), local.month(), local.day()) - calendar::daysFromCivil(2024, 1, 1);
  // The absolute value keeps the index from going negative before 2024: 31 December 2023 gives 1,
  // the same as 2 January 2024.
  return static_cast<int>(std::llabs(days) % kGitaCalendarLength);
}

std::pair<int, int> gitaVerseForDate(const DateTime& date) {
  return gitaCalendar()[static_cast<std::size_t>(gitaVerseIndexForDate(date))];
}

std::string gitaReferenceFor(std::pair<int, int> pair) {
  return "Bhagavad Gita \u2022 Ch " + std::to_string(pair.first) + ", V " + std::to_string(pair.second);
}

// --- background photos

std::uint32_t photoKeyHash(std::string_view utf8) {
  std::uint32_t h = 0;
  // Hashes UTF-16 units, not UTF-8 bytes, so a non-ASCII character enters as one or two units. The
  // sums rely on unsigned wraparound.
  for (const char16_t c : text::toUtf16(utf8)) {
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  // Keeps the low 30 bits, and a result of 0 is replaced by 1, so the hash lies in 1 to
  // 0x3FFFFFFF.
  h &= 0x3FFFFFFFu;
  return h == 0 ? 1 : h;
}

// Trimming and lowering first makes " Aries" and "aries" choose the same words.
std::string unsplashKeywordForSign(std::string_view sign) {
  return std::string(kSignKeywords[photoKeyHash(trimmedLower(sign)) % kSignKeywords.size()]);
}

std::string unsplashKeywordForGita(const GitaVerse& verse) {
  // Chapter 2, verse 47 gives 2047, and 2047 modulo 14 is 3, the fourth entry. Widening before the
  // multiplication avoids int overflow.
  const std::int64_t n = std::llabs(std::int64_t(verse.chapter) * 1000 + verse.verse);
  return std::string(kVerseKeywords[static_cast<std::size_t>(n % std::int64_t(kVerseKeywords.size()))]);
}

// isStalePhotoKey depends on this exact layout of prefix, day and underscore; change the two
// together.
std::string photoCacheKey(const std::string& day, std::string_view keyword) {
  return "unsplash_url_v2_" + day + "_" + encodeUriComponent(keyword);
}

bool isStalePhotoKey(std::string_view key, const std::string& day) {
  if (key.starts_with("unsplash_url_v1_")) return true;
  // The underscore after the day makes the whole day part match, not just a beginning of it. Keys
  // with neither prefix are never reported as stale.
  return key.starts_with("unsplash_url_v2_") && !key.starts_with("unsplash_url_v2_" + day + "_");
}

// --- daily horoscope texts

LocalDate nextDay(const LocalDate& date, int days) {
  // Going through a day number carries over month and year ends, and days may be negative: 1
  // January less 1 is 31 December.
  const calendar::CivilDate c = calendar::civilFromDays(calendar::daysFromCivil(date.year, date.month, date.day) + days);
  return {static_cast<int>(c.year), static_cast<int>(c.month), static_cast<int>(c.day)};
}

LocalDate localDateOf(const DateTime& date) {
  const DateTime local = date.toLocal();
  return {local.year(), local.month(), local.day()};
}

std::optional<LocalDate> parseLeadingHoroscopeDate(std::string_view text) {
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(text.begin(), text.end(), m, leadingDatePattern())) return std::nullopt;
  // A leading word that only looks like a month, as in "Room 12, 2025", ends here without a date.
  const std::optional<int> month = monthNumber(m[1].str());
  if (!month) return std::nullopt;
  // The pattern admits at most two digits for the day and four for the year, so stoi can neither
  // fail nor overflow.
  const int day = std::stoi(m[2].str());
  const int year = std::stoi(m[3].str());
  // Normalised as a calendar would: February 30 is March 2.
  return nextDay(LocalDate{year, *month, 1}, day - 1);
}

std::string stripLeadingHoroscopeDate(std::string_view text) {
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(text.begin(), text.end(), m, leadingDatePrefixPattern())) return std::string(text);
  return std::string(text.substr(static_cast<std::size_t>(m.length(0))));
}

std::optional<std::string> pickHoroscopeForDate(const std::vector<std::string>& texts, const LocalDate& date) {
  for (const std::string& t : texts) {
    // A text without a readable date gives an empty optional, which equals no date. When several
    // carry the date, the first wins.
    if (parseLeadingHoroscopeDate(t) == date) return t;
  }
  return std::nullopt;
}

std::string HoroscopeTexts::toString() const {
  return "HoroscopeState(todaysHoroscope: " + todaysHoroscope + ", tomorrowsHoroscope: " + tomorrowsHoroscope +
         ", yesterdaysHoroscope: " + yesterdaysHoroscope + ")";
}

HoroscopeTexts bucketByEmbeddedDate(const LocalDate& today, const std::string& todayText,
                                    const std::string& tomorrowText, const std::string& yesterdayText) {
  // The order decides between texts bearing the same date: yesterday's is tried first, then
  // today's, then tomorrow's.
  const std::vector<std::string> candidates{yesterdayText, todayText, tomorrowText};
  const auto slot = [&](const LocalDate& date, const std::string& own) {
    // Looks for the slot's date among all three texts and falls back on the slot's own text. If
    // today is 5 March and only the text given as today's is dated, with 6 March, it fills
    // tomorrow's slot and remains in today's too. The date is stripped last because the search
    // needs it.
    return stripLeadingHoroscopeDate(pickHoroscopeForDate(candidates, date).value_or(own));
  };
  HoroscopeTexts out;
  out.yesterdaysHoroscope = slot(nextDay(today, -1), yesterdayText);
  out.todaysHoroscope = slot(today, todayText);
  out.tomorrowsHoroscope = slot(nextDay(today, 1), tomorrowText);
  return out;
}

std::string sanitizeHoroscope(std::string_view input) {
  std::string_view view = input;
  while (!view.empty() && isSpace(view.front())) view.remove_prefix(1);
  while (!view.empty() && isSpace(view.back())) view.remove_suffix(1);
  std::string text(view);
  if (text.empty()) return text;

  // A sentence mark glued to the next sentence's capital gets its space.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const char c = text[i];
      if ((c == '.' || c == '!' || c == '?') && text[i + 1] >= 'A' && text[i + 1] <= 'Z') {
        // The new space separates the pair, so the same place cannot match again and the outer
        // loop ends after a pass without insertions.
        text.insert(i + 1, " ");
        changed = true;
      }
    }
  }

  // A trailing call to read on ("Read More...", "learn more!").
  std::size_t end = text.size();
  // Only moves end back; nothing is removed yet. A text that closes with an ordinary "day." thus
  // keeps its full stop.
  while (end > 0) {
    const char c = text[end - 1];
    if (isSpace(c) || c == '.' || c == '!' || c == '?') {
      --end;
    } else if (end >= 3 && text.compare(end - 3, 3, "\xE2\x80\xA6") == 0) {
      // The ellipsis character takes three bytes in UTF-8, so it is compared and skipped as a
      // unit.
      end -= 3;
    } else {
      break;
    }
  }
  if (endsWithNoCase(text, end, "more")) {
    std::size_t cut = end - 4;
    while (cut > 0 && isSpace(text[cut - 1])) --cut;
    if (endsWithNoCase(text, cut, "learn")) {
      cut -= 5;
    } else if (endsWithNoCase(text, cut, "read")) {
      cut -= 4;
    } else {
      // Marks that "more" follows neither word, so an ending such as "expect more." stays whole.
      cut = std::string::npos;
    }
    if (cut != std::string::npos) {
      while (cut > 0 && isSpace(text[cut - 1])) --cut;
      // "Be calm. Read More..." is cut before "Read" and then before the blank, leaving "Be calm."
      text.resize(cut);
    }
  }

  std::string out;
  bool space = false;
  for (const char c : text) {
    if (isSpace(c)) {
      space = true;
      continue;
    }
    // A blank is written only once another character follows it, so each run shrinks to one space
    // and none is left at either end.
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace tarvano::home
