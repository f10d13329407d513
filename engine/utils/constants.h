#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "utils/translate_fn.h"

// The fixed vocabulary of the chart system. Everything here is a program
// constant except kPrediction and horoscopeSigns, which translate their texts
// once, on first use, and keep them for the life of the process.
namespace tarvano::utils {

// Ephemeris body numbers the chart kernel computes, in order (Sun, Moon,
// Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto in the Swiss
// Ephemeris numbering); planetNames[i] names planets[i].
inline constexpr std::array<int, 10> planets = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

inline constexpr std::array<std::string_view, 10> planetNames = {
    "Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

// Rows of the shodashvarga table: the order of a chart's body list.
inline constexpr std::array<std::string_view, 13> planetNamesSodashvarga = {
    "Ascendant", "Sun",    "Moon",    "Mercury", "Venus", "Mars", "Jupiter",
    "Saturn",    "Uranus", "Neptune", "Pluto",   "Rahu",  "Ketu"};

struct ZodiacSign {
  std::string_view name;
  double angle;  // starting longitude, degrees
};

inline constexpr std::array<ZodiacSign, 12> zodiacSigns = {{{"Aries", 0.0},
                                                            {"Taurus", 30.0},
                                                            {"Gemini", 60.0},
                                                            {"Cancer", 90.0},
                                                            {"Leo", 120.0},
                                                            {"Virgo", 150.0},
                                                            {"Libra", 180.0},
                                                            {"Scorpio", 210.0},
                                                            {"Sagittarius", 240.0},
                                                            {"Capricorn", 270.0},
                                                            {"Aquarius", 300.0},
                                                            {"Pisces", 330.0}}};

// Vimshottari order and period years (yearsOfDashaInSequence[i] belongs to
// planetsInDashaSequence[i]; 120 years in all).
inline constexpr std::array<std::string_view, 9> planetsInDashaSequence = {
    "Ketu", "Venus", "Sun", "Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury"};
inline constexpr std::array<int, 9> yearsOfDashaInSequence = {7, 20, 6, 10, 7, 18, 16, 19, 17};

// The year of every dasha system: 365.2425 days, a whole number of
// microseconds (31,556,952 seconds).
inline constexpr std::int64_t kDashaYearMicroseconds = 31'556'952'000'000;

// Panchang yogas, index 0 first.
inline constexpr std::array<std::string_view, 27> yogNames = {
    "Vishkumbha", "Priti",   "Ayushman", "Saubhagya", "Shobhana", "Atiganda", "Sukarma",
    "Dhriti",     "Shoola",  "Ganda",    "Vriddhi",   "Dhruva",   "Vyaghata", "Harshana",
    "Vajra",      "Siddhi",  "Vyatipata", "Variyana", "Parigha",  "Shiva",    "Siddha",
    "Sadhya",     "Shubha",  "Shukla",   "Brahma",    "Indra",    "Vaidhriti"};

// The seven karanas that repeat through the lunar month.
inline constexpr std::array<std::string_view, 7> recurrentKaranas = {"Bava",   "Balava", "Kaulava", "Taitila",
                                                                     "Gara",   "Vanija", "Vishti"};

// Planetary friendship matrix. Row 0 is the header; every other row is a
// planet followed by its view of each header planet ("---" against itself).
// Not symmetric: a cell is the row planet's view of the column planet.
inline constexpr std::array<std::array<std::string_view, 10>, 10> matriTable = {{
    {"---", "Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn", "Rahu", "Ketu"},
    {"Sun", "---", "Friend", "Friend", "Neutral", "Friend", "Enemy", "Enemy", "Enemy", "Enemy"},
    {"Moon", "Friend", "---", "Neutral", "Friend", "Neutral", "Neutral", "Neutral", "Enemy", "Enemy"},
    {"Mars", "Friend", "Friend", "---", "Enemy", "Friend", "Neutral", "Neutral", "Enemy", "Friend"},
    {"Mercury", "Friend", "Enemy", "Neutral", "---", "Neutral", "Friend", "Neutral", "Neutral", "Neutral"},
    {"Jupiter", "Friend", "Friend", "Friend", "Enemy", "---", "Enemy", "Neutral", "Friend", "Neutral"},
    {"Venus", "Enemy", "Enemy", "Neutral", "Friend", "Neutral", "---", "Friend", "Friend", "Friend"},
    {"Saturn", "Enemy", "Enemy", "Enemy", "Friend", "Neutral", "Friend", "---", "Friend", "Enemy"},
    {"Rahu", "Enemy", "Enemy", "Enemy", "Neutral", "Neutral", "Friend", "Friend", "---", "Enemy"},
    {"Ketu", "Enemy", "Enemy", "Friend", "Neutral", "Neutral", "Friend", "Enemy", "Enemy", "---"},
}};

// Lucky attributes by sign, Aries first.
inline constexpr std::array<std::string_view, 12> luckyGems = {
    "Red Coral",     "Diamond",   "Green Emerald",   "Pearl",         "Ruby",          "Green Emerald",
    "Diamond",       "Red Coral", "Yellow Sapphire", "Blue Sapphire", "Blue Sapphire", "Yellow Sapphire"};
inline constexpr std::array<std::string_view, 12> luckyColors = {
    "Red",               "Transparent White", "Green",  "Milky White", "Copper Red", "Green",
    "Transparent White", "Red",               "Yellow", "Blue",        "Blue",       "Yellow"};
inline constexpr std::array<std::string_view, 12> luckyDays = {
    "Tuesday", "Friday",  "Wednesday", "Monday",   "Sunday",   "Wednesday",
    "Friday",  "Tuesday", "Thursday",  "Saturday", "Saturday", "Thursday"};

// The general-prediction texts of one sign, translated from the keys
// "<sign>_general", "<sign>_body", ... ("aries_general").
struct SignPrediction {
  std::string general;
  std::string body;
  std::string nature;
  std::string weakness;
  // A comma-separated list; readers split it.
  std::string famousPersonalities;
};

// Twelve entries, Aries first. Built on the first call with that call's
// translation; later calls return the same texts whatever they pass.
const std::array<SignPrediction, 12>& kPrediction(const TranslateFn& translate);

struct HoroscopeSign {
  std::string key;    // lower-case English name, "aries"
  std::string icon;   // "assets/images/Aries.png"
  std::string title;  // "Aries", "Taurus", then the translations of "gemini" ... "pisces"
  int number;         // 1 (Aries) .. 12 (Pisces)
};

// The daily-horoscope signs in zodiac order, built like kPrediction.
const std::array<HoroscopeSign, 12>& horoscopeSigns(const TranslateFn& translate);
// The entry of a lower-case sign name, or nullptr.
const HoroscopeSign* findHoroscopeSign(const std::array<HoroscopeSign, 12>& signs, std::string_view key);

// "assets/svgs/<name>.svg": lower-case file names for the known bodies and
// "Ascendant", the name unchanged otherwise.
std::string getPlanetSvg(std::string_view name);

// "assets/images/Aries.png" for the twelve English sign names (exact match),
// otherwise "".
std::string getSignImage(std::string_view signName);

}  // namespace tarvano::utils
