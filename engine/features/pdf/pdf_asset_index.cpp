/*
 * Maps sign and glyph names to positions in the PDF asset list by adding a table's first position
 * to the index of the match. Both tables are positional, so inserting or moving a name renumbers
 * what follows it. The path helper works on its own and takes no part in the lookups.
 */
#include "features/pdf/pdf_asset_index.h"

#include <array>
#include <utility>

namespace tarvano::pdf {

namespace {

constexpr std::array<std::string_view, 12> kSigns = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                                     "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// In asset-list order from position 15.
constexpr std::array<std::string_view, 35> kGlyphs = {
    "Ascendant",      "Chiron",      "Conjunction",         "Left Hemisphere",    "Jupiter",   "Ketu",
    "Mars",           "Midheaven",   "Mercury",             "Moon",               "Neptune",   "Mutable Mode",
    "Moon Warning Gibbous", "Novile", "Opposition",         "Octile",             "Planet Moon",
    "Planet on Midheaven",  "Planet in Own Sign", "Pluto",  "Quadrature",         "Quintile",  "Retrograde",
    "Quincunx",       "Rahu",        "Saturn",              "Semi-Sextile",       "Septile",   "Sesquiquadrate",
    "Sextile",        "Square",      "Sun",                 "Trine",              "Uranus",    "Venus"};

template <std::size_t N>
int find(const std::array<std::string_view, N>& names, std::string_view name, int first) {
  // The position is offset plus index: "Cancer" at index 3 with first 3 gives 6.
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return first + static_cast<int>(i);
  }
  throw std::invalid_argument("Invalid asset name: " + std::string(name));
}

}  // namespace

std::string pdfAssetKey(std::string_view path) {
  const auto slash = path.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The first dot ends the key, so "a/moon.min.svg" gives "moon"; without a dot the whole segment
  // stays.
  return std::string(last.substr(0, last.find('.')));
}

int getPDFAssetIndex(std::string_view signName) { return find(kSigns, signName, 3); }

int getPDFSvgIndex(std::string_view glyphName) { return find(kGlyphs, glyphName, 15); }

}  // namespace tarvano::pdf
