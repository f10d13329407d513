/*
 * Answers small astrological questions from constant tables: attributes of a nakshatra, sign or
 * weekday by name, and the place of a longitude or date in a cycle. Name lookups go through rowOf
 * or signOf to a table row, and the public methods copy one column out of it. Longitude methods
 * reduce the angle first and then find its row or month by arithmetic. Nothing here changes shared
 * state, so calls need no order; what matters is that tables read by index keep the order of their
 * keys.
 */
#include "utils/ac_helpers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "text/number_text.h"
#include "utils/astro_math.h"
#include "utils/constants.h"
#include "utils/kp_lords.h"

namespace tarvano::utils {

namespace {

// What the text lookups return for a name or number they do not know, instead of throwing.
constexpr std::string_view kNone = "---";

// Nakshatra boundaries: multiples of 40/3 written with three decimals, as the
// charts have always shown them. Row k runs [k, k+1).
constexpr std::array<double, 28> kNakshatraBounds = {
    0.0,     13.333,  26.667,  40.0,    53.333,  66.667,  80.0,    93.333,  106.667, 120.0,
    133.333, 146.667, 160.0,   173.333, 186.667, 200.0,   213.333, 226.667, 240.0,   253.333,
    266.667, 280.0,   293.333, 306.667, 320.0,   333.333, 346.667, 360.0};

// How a nakshatra that straddles two signs picks its row of the ashtakoota
// table: one test on the pada; a pada that fails it takes the second row.
enum class GunSplit { none, padaIs1, padaIs1Or2, padaAtMost2, padaAtMost3 };

// gunRow is the first row of this nakshatra in the ashtakoota table. Where split is not none, the
// next row belongs to it too, so the following nakshatra starts two further on: Krittika has 2 and
// 3, Rohini has 4. The 27 nakshatras thus fill rows 0 to 35.
struct NakshatraRow {
  std::string_view lord;
  std::string_view nadi;
  std::string_view gan;
  int gunRow;
  GunSplit split;
};

constexpr std::string_view kAdya = "Adya Nadi", kMadhya = "Madhya Nadi", kAntya = "Antya Nadi";
constexpr std::string_view kDev = "Dev Gan", kManushya = "Manushya Gan", kRaakshas = "Raakshas Gan";

// Indexed like detail::nakshatraNames.
constexpr std::array<NakshatraRow, 27> kNakshatraRows = {{
    {"Ketu", kAdya, kDev, 0, GunSplit::none},                // Ashwini
    {"Venus", kMadhya, kManushya, 1, GunSplit::none},        // Bharani
    {"Sun", kAntya, kRaakshas, 2, GunSplit::padaIs1},        // Krittika
    {"Moon", kAntya, kManushya, 4, GunSplit::none},          // Rohini
    {"Mars", kMadhya, kDev, 5, GunSplit::padaIs1Or2},        // Mrigashira
    {"Rahu", kAdya, kRaakshas, 7, GunSplit::none},           // Ardra
    {"Jupiter", kAdya, kDev, 8, GunSplit::padaAtMost3},      // Punarvasu
    {"Saturn", kMadhya, kDev, 10, GunSplit::none},           // Pushya
    {"Mercury", kAntya, kRaakshas, 11, GunSplit::none},      // Ashlesha
    {"Ketu", kAntya, kRaakshas, 12, GunSplit::none},         // Magha
    {"Venus", kMadhya, kManushya, 13, GunSplit::none},       // Purva Phalguni
    {"Sun", kAdya, kManushya, 14, GunSplit::padaIs1},        // Uttara Phalguni
    {"Moon", kAdya, kDev, 16, GunSplit::none},               // Hasta
    {"Mars", kMadhya, kRaakshas, 17, GunSplit::padaAtMost2}, // Chitra
    {"Rahu", kAntya, kDev, 19, GunSplit::none},              // Swati
    {"Jupiter", kAntya, kRaakshas, 20, GunSplit::padaAtMost3}, // Vishakha
    {"Saturn", kMadhya, kDev, 22, GunSplit::none},           // Anuradha
    {"Mercury", kAdya, kRaakshas, 23, GunSplit::none},       // Jyeshtha
    {"Ketu", kAdya, kRaakshas, 24, GunSplit::none},          // Mula
    {"Venus", kMadhya, kManushya, 25, GunSplit::none},       // Purva Ashadha
    {"Sun", kAntya, kManushya, 26, GunSplit::padaIs1},       // Uttara Ashadha
    {"Moon", kAntya, kDev, 28, GunSplit::none},              // Shravana
    {"Mars", kMadhya, kRaakshas, 29, GunSplit::padaAtMost2}, // Dhanishta
    {"Rahu", kAdya, kRaakshas, 31, GunSplit::none},          // Shatabhisha
    {"Jupiter", kAdya, kManushya, 32, GunSplit::padaAtMost3}, // Purva Bhadrapada
    {"Saturn", kMadhya, kManushya, 34, GunSplit::none},      // Uttara Bhadrapada
    {"Mercury", kAntya, kDev, 35, GunSplit::none},           // Revati
}};

struct SignRow {
  std::string_view name;
  std::string_view varna;
  std::string_view paya;
};

// Searched by name, so the order is free for the code. Varna repeats every four signs and paya
// every three.
constexpr std::array<SignRow, 12> kSignRows = {{
    {"Aries", "Kshatriya Varna", "Gold"},
    {"Taurus", "Vaishya Varna", "Silver"},
    {"Gemini", "Shudra Varna", "Copper"},
    {"Cancer", "Brahmin Varna", "Gold"},
    {"Leo", "Kshatriya Varna", "Silver"},
    {"Virgo", "Vaishya Varna", "Copper"},
    {"Libra", "Shudra Varna", "Gold"},
    {"Scorpio", "Brahmin Varna", "Silver"},
    {"Sagittarius", "Kshatriya Varna", "Copper"},
    {"Capricorn", "Vaishya Varna", "Gold"},
    {"Aquarius", "Shudra Varna", "Silver"},
    {"Pisces", "Brahmin Varna", "Copper"},
}};

struct DayLord {
  std::string_view weekday;
  std::string_view lord;
};

constexpr std::array<DayLord, 7> kDayLords = {{{"Sunday", "Sun"},
                                               {"Monday", "Moon"},
                                               {"Tuesday", "Mars"},
                                               {"Wednesday", "Mercury"},
                                               {"Thursday", "Jupiter"},
                                               {"Friday", "Venus"},
                                               {"Saturday", "Saturn"}}};

// The padas whose couples keep the nadi dosha.
constexpr std::array<std::string_view, 9> kNadiExceptions = {
    "Ashwini 1", "Ardra 4", "Punarvasu 1", "Uttara Phalguni 4", "Hasta 1",
    "Jyeshtha 4", "Mula 1", "Purva Bhadrapada 1", "Shatabhisha 4"};

// Western sun sign by month: through lastDay the first sign, after it the next.
struct WesternCusp {
  // The last day, inclusive, on which signBefore still holds.
  int lastDay;
  int signBefore;
  int signFrom;
};

// Indexed by month - 1, with signs counted from Aries as 1. March is {20, 12, 1}: Pisces through
// the 20th, Aries from the 21st.
constexpr std::array<WesternCusp, 12> kWesternCusps = {{{19, 10, 11},
                                                        {18, 11, 12},
                                                        {20, 12, 1},
                                                        {19, 1, 2},
                                                        {20, 2, 3},
                                                        {20, 3, 4},
                                                        {22, 4, 5},
                                                        {22, 5, 6},
                                                        {22, 6, 7},
                                                        {22, 7, 8},
                                                        {21, 8, 9},
                                                        {21, 9, 10}}};

// The order is the index that getShakaMonth computes, with Chaitra at 0.
constexpr std::array<std::string_view, 12> kLunarMonths = {
    "Chaitra", "Vaishakha", "Jyeshtha", "Ashadha", "Shravana", "Bhadrapada",
    "Ashwin",  "Kartika",   "Margashirsha", "Pausha", "Magha", "Phalguna"};

// Relies on kNakshatraRows having the same order as the names behind nakshatraIndex. The pointer
// goes into a constant table, so it stays valid and is not to be freed.
const NakshatraRow* rowOf(std::string_view nakshatra) {
  const std::optional<int> i = detail::nakshatraIndex(nakshatra);
  return i ? &kNakshatraRows[*i] : nullptr;
}

const SignRow* signOf(std::string_view sign) {
  // The match is exact, including case: "aries" finds nothing.
  for (const SignRow& r : kSignRows) {
    if (r.name == sign) return &r;
  }
  return nullptr;
}

// padaIs1Or2 and padaAtMost2 agree for padas 1 to 4 and differ only below 1, where padaAtMost2
// still takes the first row.
bool takesFirstRow(GunSplit split, int pada) {
  switch (split) {
    case GunSplit::none: return true;
    case GunSplit::padaIs1: return pada == 1;
    case GunSplit::padaIs1Or2: return pada == 1 || pada == 2;
    case GunSplit::padaAtMost2: return pada <= 2;
    case GunSplit::padaAtMost3: return pada <= 3;
  }
  return true;
}

bool isNadiException(std::string_view nakshatra, int pada) {
  // Must build the same form as the entries of kNadiExceptions, the name, one blank and the pada,
  // or no entry would match.
  const std::string text = std::string(nakshatra) + " " + std::to_string(pada);
  for (std::string_view e : kNadiExceptions) {
    if (e == text) return true;
  }
  return false;
}

// Before 22 March the Hindu new year has not begun.
bool beforeNewYear(const DateTime& date) {
  const LocalFields f = date.fields();
  return f.month < 3 || (f.month == 3 && f.day < 22);
}

}  // namespace

// Scans the bounds for the one row that holds the reduced longitude and measures how far into it
// the point lies. At 35 degrees that is row 2, from 26.667 to 40: the offset is 8.333 of 13.333,
// which gives pada 3 and about 62.5 percent.
std::optional<NakshatraPada> ACHelpers::_staticGetNakshatra(double longitude) {
  const double l = detail::reduceLongitude(longitude);
  for (std::size_t k = 0; k < detail::nakshatraNames.size(); ++k) {
    const double start = kNakshatraBounds[k];
    const double end = kNakshatraBounds[k + 1];
    // Comparisons with NaN are false, so NaN gets past this test; the negated test below then
    // skips it in each row, and the loop ends without a result.
    if (start > l) continue;
    if (!(end > l)) continue;
    // Taken from the row's own bounds because rounding to three decimals makes some rows 13.333
    // wide and others 13.334. A fixed width would put points near a row's end in the wrong pada.
    const double span = end - start;
    const double offset = l - start;
    // The offset is at least 0 and less than the span, so the quotient is below 4 and the pada
    // runs from 1 to 4.
    const int pada = static_cast<int>(offset / (span / 4)) + 1;
    return NakshatraPada{std::string(detail::nakshatraNames[k]), "Pada " + std::to_string(pada),
                         text::numberToText(offset / span * 100)};
  }
  return std::nullopt;  // NaN or infinite
}

// Joins two lookups on the same longitude: nakshatra, pada and percentage from
// _staticGetNakshatra, and just the sub lord from kpLordsAt.
NakAndPad ACHelpers::getNakAndPad(double longitude) {
  detail::requireFinite(longitude, "getNakAndPad");
  std::optional<NakshatraPada> nak = _staticGetNakshatra(longitude);
  // Guards the dereferences below; an empty optional becomes a domain_error for the caller.
  if (!nak) throw std::domain_error("getNakAndPad: no nakshatra for the longitude");
  KpLords kp = kpLordsAt(longitude);
  return NakAndPad{std::move(nak->nakshatra), std::move(nak->pada), std::move(nak->percentageTravelled),
                   std::move(kp.subLord)};
}

std::string ACHelpers::getLordOfNakshtra(std::string_view nakshatra) {
  const NakshatraRow* r = rowOf(nakshatra);
  return std::string(r ? r->lord : kNone);
}

std::string ACHelpers::getNadi(std::string_view nakshatra) {
  const NakshatraRow* r = rowOf(nakshatra);
  return std::string(r ? r->nadi : kNone);
}

std::string ACHelpers::getGanFromNakshtra(std::string_view nakshatra) {
  const NakshatraRow* r = rowOf(nakshatra);
  return std::string(r ? r->gan : kNone);
}

std::string ACHelpers::getVarnaFromRashi(std::string_view sign) {
  const SignRow* r = signOf(sign);
  return std::string(r ? r->varna : kNone);
}

std::string ACHelpers::getPayaFromRashi(std::string_view sign) {
  const SignRow* r = signOf(sign);
  return std::string(r ? r->paya : kNone);
}

std::string ACHelpers::getDayLord(std::string_view weekdayName) {
  for (const DayLord& d : kDayLords) {
    if (d.weekday == weekdayName) return std::string(d.lord);
  }
  return std::string(kNone);
}

// The number is a zero-based index into yogNames. Both ends are checked, and the size is cast to
// int so that the comparison stays signed.
std::string ACHelpers::getYogNames(int number) {
  if (number < 0 || number >= static_cast<int>(yogNames.size())) return std::string(kNone);
  return std::string(yogNames[number]);
}

// Lists the signs of the twelve houses in order, starting at firstSign and wrapping after 12: 11
// gives 11, 12, 1, 2 and so on up to 10.
std::vector<int> ACHelpers::generatePersonalAstrologyHouseNumbers(int firstSign) {
  std::vector<int> signs;
  signs.reserve(12);
  for (std::int64_t k = 0; k < 12; ++k) {
    // Widened to 64 bits so that subtracting 1 from the smallest int cannot overflow.
    std::int64_t v = (static_cast<std::int64_t>(firstSign) - 1 + k) % 12;
    // The remainder takes the sign of the dividend, so a firstSign of 0 gives -1 here, then 11,
    // and is stored as sign 12.
    if (v < 0) v += 12;
    signs.push_back(static_cast<int>(v) + 1);
  }
  return signs;
}

// False only when both sides are in the exception list: "Ashwini" 1 with "Mula" 1 gives false,
// with "Mula" 2 true. The two nadis are not compared here, and an unknown name counts as no
// exception, so it gives true.
bool ACHelpers::nadiCancelation(std::string_view nakshatraA, int padaA, std::string_view nakshatraB, int padaB) {
  return !(isNadiException(nakshatraA, padaA) && isNadiException(nakshatraB, padaB));
}

// Krittika gives row 2 for pada 1 and row 3 for the other padas. An unknown name gives -1, which
// the caller must test before using it as an index. The pada itself is not checked.
int ACHelpers::getGunMelanTableIndex(std::string_view nakshatra, int pada) {
  const NakshatraRow* r = rowOf(nakshatra);
  if (!r) return -1;
  return takesFirstRow(r->split, pada) ? r->gunRow : r->gunRow + 1;
}

int ACHelpers::getWesternZodiacNumber(const DateTime& date) {
  const LocalFields f = date.fields();
  // The month is 1 to 12, so the index stays inside the twelve rows.
  const WesternCusp& c = kWesternCusps[f.month - 1];
  return f.day <= c.lastDay ? c.signBefore : c.signFrom;
}

// The year steps up on 22 March: 21 March 2024 gives 2080, the next day 2081.
int ACHelpers::getVikramYear(const DateTime& date) { return date.year() + (beforeNewYear(date) ? 56 : 57); }

// Changes on the same day as the Vikram year: 21 March 2024 gives 1945, the next day 1946.
int ACHelpers::getShakaYear(const DateTime& date) { return date.year() - (beforeNewYear(date) ? 79 : 78); }

std::string ACHelpers::getShakaMonth(double sunLongitude) {
  detail::requireFinite(sunLongitude, "getShakaMonth");
  const double l = detail::reduceLongitude(sunLongitude);
  // Months are 30 degrees wide and centred on multiples of 30, hence the shift by 15; adding 360
  // keeps the fmod argument from going negative below 15. Longitude 0 becomes 345, then 11, and k
  // is 12; longitude 15 gives k = 1, Vaishakha.
  const int k = static_cast<int>(std::floor(std::fmod(l - 15 + 360, 360.0) / 30)) + 1;
  // The remainder turns 12 into 0, so Chaitra covers 345 up to, but not including, 15 degrees.
  return std::string(kLunarMonths[k % 12]);
}

}  // namespace tarvano::utils
