#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/date_time.h"

namespace tarvano::models {
class KundaliDetailModel;
}

namespace tarvano {
class Clock;
}

namespace tarvano::utils {

// Nakshatra of a longitude by the rounded table (boundaries at multiples of
// 40/3 written with three decimals).
struct NakshatraPada {
  std::string nakshatra;            // "Ashwini" .. "Revati"
  std::string pada;                 // "Pada 1" .. "Pada 4"
  std::string percentageTravelled;  // shortest round-trip decimal text, "50.0"
};

// NakshatraPada plus the KP sub lord of the same longitude (exact division).
struct NakAndPad {
  std::string nakshatra;
  std::string pada;
  std::string percentageTravelled;
  std::string subLord;
};

// The nine Vimshottari mahadashas as four parallel lists in sequence order.
struct DashaSequence {
  std::vector<std::string> dashas;
  std::vector<int> years;
  std::vector<DateTime> dashaStart;
  std::vector<DateTime> dashaEnd;
};

struct AntarDasha {
  std::string planet;
  DateTime startDate;
  DateTime endDate;
};

// A birth syllable: consonant key ("" for a bare vowel) and vowel key.
struct Syllable {
  std::string consonant;
  std::string vowel;
  bool operator==(const Syllable&) const = default;
};

// Classical attributes of longitudes, nakshatras, signs and dates. Every
// routine is static and side-effect free; the texts they return are keys
// (translated, compared and fed back into other routines), so their spelling
// is fixed. Lookups answer "---" (or -1, or an empty list) for inputs outside
// their tables and never throw; routines that parse texts pass the parse
// error on.
class ACHelpers {
 public:
  // Nothing for a longitude that is not a finite number.
  static std::optional<NakshatraPada> _staticGetNakshatra(double longitude);
  // Throws std::domain_error for a longitude that is not a finite number.
  // Within a few thousandths of a degree of a boundary the name (rounded
  // table) and the sub lord (exact division) may belong to neighbouring
  // nakshatras.
  static NakAndPad getNakAndPad(double longitude);

  static std::string getLordOfNakshtra(std::string_view nakshatra);
  static std::string getNadi(std::string_view nakshatra);
  static std::string getGanFromNakshtra(std::string_view nakshatra);
  static std::string getVarnaFromRashi(std::string_view sign);
  static std::string getPayaFromRashi(std::string_view sign);
  static std::string getDayLord(std::string_view weekdayName);
  static std::string getYogNames(int number);

  // Sign numbers of houses 1..12 when house 1 holds firstSign (any integer,
  // taken modulo 12).
  static std::vector<int> generatePersonalAstrologyHouseNumbers(int firstSign);

  // False (the nadi dosha stands) only when both partners are among the nine
  // exception padas.
  static bool nadiCancelation(std::string_view nakshatraA, int padaA, std::string_view nakshatraB, int padaB);
  // Row 0..35 of the ashtakoota points table, or -1 for an unknown name.
  static int getGunMelanTableIndex(std::string_view nakshatra, int pada);

  // Vimshottari mahadashas from the Moon's nakshatra lord, the travelled
  // share of that nakshatra (percent, as text) and the birth date
  // "day/month/year" (local midnight; the birth time plays no part). A year
  // is 365.2425 days; instants are whole microseconds. Four empty lists for a
  // lord outside the sequence. Throws FormatException for a date text
  // without three integer parts or a percentage that is not a number.
  static DashaSequence dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                      std::string_view travelledPercentage,
                                                      std::string_view birthDate);
  // The same counted from the birth instant itself.
  static DashaSequence dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                      std::string_view travelledPercentage, const DateTime& birth);
  // The same for a chart's birth data: from its birth instant (its UTC date
  // and time), so every computer shows the same dates and the birth time
  // counts; boundaries are local date-times, as the screens print them. A
  // record without its UTC date counts from the midnight that starts its
  // date text; one with neither throws FormatException.
  static DashaSequence dashasPlanetAndYearsInSequence(std::string_view startingLord,
                                                      std::string_view travelledPercentage,
                                                      const models::KundaliDetailModel& birthData);
  // The nine antardashas of a mahadasha, its own lord first; empty for a lord
  // outside the sequence.
  static std::vector<AntarDasha> getYearsOfAntarDashas(int mahadashaYears, const DateTime& mahadashaStart,
                                                       std::string_view mahadashaLord);
  // Index of the period holding the clock's present instant, or 0 when none.
  static int currentDashaIndex(const DashaSequence& dashas, const Clock& clock);
  static int getCurrentAntarDashaIndex(const std::vector<AntarDasha>& antarDashas, const Clock& clock);

  // From the date's own calendar fields.
  static int getWesternZodiacNumber(const DateTime& date);
  static int getVikramYear(const DateTime& date);
  static int getShakaYear(const DateTime& date);
  // Lunar month of the Sun's sidereal longitude; throws std::domain_error for
  // a value that is not a finite number.
  static std::string getShakaMonth(double sunLongitude);

  // Birth syllables of a nakshatra and pada ("Pada 2" or "2") in the script
  // of a two-letter language code, Latin spellings for other languages;
  // joined with ", ", or "---" when there is none.
  static std::string getBirthLetters(std::optional<std::string_view> nakshatra, std::optional<std::string_view> pada,
                                     std::string_view languageCode);
  static std::vector<std::string> getBirthLetterVariants(std::optional<std::string_view> nakshatra,
                                                         std::optional<std::string_view> pada,
                                                         std::string_view languageCode);
  static std::optional<Syllable> _syllableFor(std::optional<std::string_view> nakshatra,
                                              std::optional<std::string_view> pada);
  // script: "deva", "bn", "gu", "te", "kn" or "ta"; empty for any other.
  static std::vector<std::string> _scriptVariants(const Syllable& syllable, std::string_view script);
  // Adds offset to every code point of the text.
  static std::string _shiftScript(std::string_view text, int offset);
  static std::vector<std::string> _latinVariants(const Syllable& syllable);
};

}  // namespace tarvano::utils
