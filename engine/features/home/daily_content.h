#pragma once

// The home page's fetched content in pure form: the verse of the day (its
// record, JSON forms and day calendar), the day's background photo keyword,
// and the daily horoscope's date shim and text cleaning.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "text/uri_text.h"
#include "time/date_time.h"

namespace tarvano::home {

// --- verse of the day

struct GitaVerse {
  int chapter = 0;
  int verse = 0;
  std::string sanskrit;
  std::optional<std::string> transliteration;
  std::string translation;
  std::string translator;

  // "Bhagavad Gita • Ch 2, V 47".
  std::string reference() const;
  // "chapter", "verse", "sanskrit", "transliteration", "translation",
  // "translator" in this order; no transliteration as null.
  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument unless chapter and verse are numbers.
  static GitaVerse fromJson(const nlohmann::ordered_json& json);
  // A row of "geeta_verses": null numbers give 0, null texts "", an empty
  // transliteration none; a value of another type throws.
  static GitaVerse fromSupabase(const nlohmann::ordered_json& row);
  bool operator==(const GitaVerse&) const = default;
};

inline constexpr int kGitaCalendarLength = 106;
// The verse calendar, 2.11 first.
const std::array<std::pair<int, int>, kGitaCalendarLength>& gitaCalendar();

// "2026-03-07": the calendar fields of the date as given (callers pass local
// dates).
std::string dayKey(const DateTime& date);
// "gita_daily_" + dayKey(date).
std::string gitaCacheKeyFor(const DateTime& date);
inline constexpr const char* kGitaLastKnownGoodKey = "gita_last_known_good";

// The calendar entry of a date: the local calendar days between the date and
// 2024-01-01, as an absolute value, modulo 106. The same local date as the
// cache key, so the verse and its cache entry turn over together at local
// midnight.
int gitaVerseIndexForDate(const DateTime& date);
std::pair<int, int> gitaVerseForDate(const DateTime& date);
// "Bhagavad Gita • Ch " + chapter + ", V " + verse.
std::string gitaReferenceFor(std::pair<int, int> pair);

// --- background photos

// The UTF-16 one-at-a-time hash of the photo keys (30 bits, never 0).
std::uint32_t photoKeyHash(std::string_view utf8);
// A sign (trimmed, any case) or a verse turns into one of the fixed keywords.
std::string unsplashKeywordForSign(std::string_view sign);
std::string unsplashKeywordForGita(const GitaVerse& verse);
// The keyword as a URI component: letters, digits and - _ . ! ~ * ' ( ) stay.
using text::encodeUriComponent;
// "unsplash_url_v2_" + day + "_" + encoded keyword.
std::string photoCacheKey(const std::string& day, std::string_view keyword);
// Whether a stored key is a photo address of another day (or of the old form).
bool isStalePhotoKey(std::string_view key, const std::string& day);

// --- daily horoscope texts

// A calendar day; the shim compares dates, not instants.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const LocalDate&) const = default;
};

// The local date the text begins with ("June 5, 2025 – ..."); none without.
// A day past the month's end rolls into the next month.
std::optional<LocalDate> parseLeadingHoroscopeDate(std::string_view text);
// The text without its leading date and dash; unchanged without one.
std::string stripLeadingHoroscopeDate(std::string_view text);
// The first text whose leading date is `date`.
std::optional<std::string> pickHoroscopeForDate(const std::vector<std::string>& texts, const LocalDate& date);

struct HoroscopeTexts {
  std::string todaysHoroscope;
  std::string tomorrowsHoroscope;
  std::string yesterdaysHoroscope;
  bool operator==(const HoroscopeTexts&) const = default;
  // "HoroscopeState(todaysHoroscope: ..., tomorrowsHoroscope: ..., yesterdaysHoroscope: ...)".
  std::string toString() const;
};

// Files each text under the local day its leading date names (a text
// without one stays in its own slot) and strips the dates. `today` is the
// device's local date; its neighbours are the calendar days around it.
HoroscopeTexts bucketByEmbeddedDate(const LocalDate& today, const std::string& todayText,
                                    const std::string& tomorrowText, const std::string& yesterdayText);

// Spaces after sentence marks, a trailing "Read more..." removed, runs of
// white space folded.
std::string sanitizeHoroscope(std::string_view text);

// The calendar day after or before.
LocalDate nextDay(const LocalDate& date, int days);
LocalDate localDateOf(const DateTime& date);

}  // namespace tarvano::home
