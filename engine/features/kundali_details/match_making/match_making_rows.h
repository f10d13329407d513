#pragma once

// What the match-making sections of a pair show: the birth details and
// avakada chakra rows of each person, the planet table cells, the gun melan
// total with its nadi verdict, and each person's manglik sentence.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
class Planets;
}  // namespace tarvano::models

namespace tarvano::kundali_details {

struct InfoRow {
  std::string label;
  std::string value;
  friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

// Translation keys by their text and data words through getTranslation.
struct MatchTranslators {
  utils::TranslateFn key;
  utils::TranslateFn value;
};

// name, dob, day, time, city, country, latitude, longitude, timeZone; a
// missing value shows "---".
std::vector<InfoRow> birthDetailRows(const models::KundaliModel& chart, const MatchTranslators& tr);

// moonSign, nakshatra (with its pada), nakshatraLord, birthLetter, tithi,
// yog, karan, naadi, gan, varna from the Moon (planet entry 2) and the
// panchang. A missing karana shows empty when `emptyMissingKaran` (the
// desktop cards), "---" otherwise. The nakshatra row is always
// "<nakshatra> - <pada> - <number>", with "---" for a missing nakshatra and
// `missingPada` for a missing pada number.
std::vector<InfoRow> avakadaRows(const models::KundaliModel& chart, const MatchTranslators& tr,
                                 std::string_view languageCode, bool emptyMissingKaran,
                                 std::string_view missingPada = "---");

// The lord of a sign number: 1 "Mars" ... 12 "Jupiter"; "---" otherwise.
std::string signLordName(std::optional<long long> signNumber);

// The seven column titles of the planet table, translated.
std::vector<std::string> matchTableTitles(const MatchTranslators& tr);
// The seven cells of one body: name (with " (R)"), sign, sign lord,
// position, nakshatra, pada number, nakshatra lord.
std::vector<std::string> matchTableCells(const models::Planets& planet, const MatchTranslators& tr);

// One person's side of the gun melan.
struct GunMelanPerson {
  std::optional<std::string> nakshatra;  // of the first "Moon" entry
  std::optional<std::string> padaText;   // "Pada 2"
  std::optional<int> padaNumber;         // the second word of padaText
  std::string nadi;                      // getNadi of entry 2's nakshatra
};

GunMelanPerson gunMelanPerson(const models::KundaliModel& chart);

struct GunMelanResult {
  int row = -1;     // the second (female) person's table index
  int column = -1;  // the first (male) person's
  double tablePoints = 0;
  double points = 0;  // after a cancelled nadi dosha: + 8, at most 36
  bool sameNadi = false;
  bool cancelled = false;
};

// The table points after the nadi rule: with the same nadi and the dosha
// cancelled, 8 more, at most 36; otherwise unchanged.
double gunPointsAfterNadi(double tablePoints, bool sameNadi, bool cancelled);

// None when either person lacks a Moon nakshatra with a table index or a
// pada number 1..4: the table cannot be read then.
std::optional<GunMelanResult> computeGunMelan(const GunMelanPerson& first, const GunMelanPerson& second);

// "28", "24.5".
std::string gunPointsText(double points);
// "totalGun: 28".
std::string gunTotalLine(const GunMelanResult& result, const MatchTranslators& tr);
// "sameNadi ekNadiDoshCancelled." / "... NotCancelled." / "differentNadi".
std::string gunVerdictLine(const GunMelanResult& result, const MatchTranslators& tr);

// The person card: name, ascendant, moonSign, moonNakshtra, pada, naadi,
// ekNadi.
std::vector<InfoRow> gunMelanCardRows(const models::KundaliModel& chart, const GunMelanPerson& person, bool sameNadi,
                                      const MatchTranslators& tr);

// The house of the first "Mars" entry, none without one.
std::optional<int> marsHouse(const models::KundaliModel& chart);
// The house of the first "Mars" entry when it is 1, 4, 7, 8 or 12.
std::optional<int> manglikHouse(const models::KundaliModel& chart);

// "<name> <isMangalik> 12th <house>." or "<name> <isNotMangalik>." The
// second person's not-manglik sentence has no full stop when
// `dropFinalStopForSecond` (the desktop layout).
std::string manglikSentence(const models::KundaliModel& chart, bool firstPerson, bool dropFinalStopForSecond,
                            const MatchTranslators& tr);

}  // namespace tarvano::kundali_details
