#pragma once

#include <array>
#include <optional>
#include <string_view>

// Small pieces shared by the astrology routines of this folder.
namespace tarvano::utils::detail {

// The 27 nakshatras in zodiac order, Ashwini first (the spellings are keys).
inline constexpr std::array<std::string_view, 27> nakshatraNames = {
    "Ashwini",       "Bharani",          "Krittika",        "Rohini",         "Mrigashira",     "Ardra",
    "Punarvasu",     "Pushya",           "Ashlesha",        "Magha",          "Purva Phalguni", "Uttara Phalguni",
    "Hasta",         "Chitra",           "Swati",           "Vishakha",       "Anuradha",       "Jyeshtha",
    "Mula",          "Purva Ashadha",    "Uttara Ashadha",  "Shravana",       "Dhanishta",      "Shatabhisha",
    "Purva Bhadrapada", "Uttara Bhadrapada", "Revati"};

// Index 0..26 of a nakshatra name (exact spelling), or nothing.
std::optional<int> nakshatraIndex(std::string_view name);

// The longitude reduced into [0, 360). A tiny negative value whose remainder
// plus 360 rounds to 360 is taken as 0, so the result never reaches 360.
double reduceLongitude(double longitude);

// Position of a graha in the Vimshottari sequence, or nothing.
std::optional<int> dashaPosition(std::string_view lord);

// Throws std::domain_error naming the routine when the value is NaN or infinite.
void requireFinite(double value, const char* what);

}  // namespace tarvano::utils::detail
