/*
 * Holds one compile-time table of asset paths and a search that turns a path into its position.
 * Positions count from 0, so the cover image is 1 and the last entry is 55. Inserting, removing or
 * moving an entry shifts the positions after it, and code that uses fixed numbers must change with
 * it. The array's size is written out: an extra path without a larger size does not compile, while
 * too large a size leaves empty entries at the end.
 */
#pragma once

#include <array>
#include <string_view>

namespace tarvano::widgets {

// The image assets of the PDF documents, in the fixed order the document
// builders look them up by (by file name or by position).
inline constexpr std::array<std::string_view, 56> pdfAssets = {
    "assets/images/kundali_one.png",
    "assets/images/cover.png",
    "assets/images/kundali_two.png",
    "assets/images/Aries.png",
    "assets/images/Taurus.png",
    "assets/images/Gemini.png",
    "assets/images/Cancer.png",
    "assets/images/Leo.png",
    "assets/images/Virgo.png",
    "assets/images/Libra.png",
    "assets/images/Scorpio.png",
    "assets/images/Sagittarius.png",
    "assets/images/Capricorn.png",
    "assets/images/Aquarius.png",
    "assets/images/Pisces.png",
    "assets/svgs/ascendant.svg",
    "assets/svgs/chiron.svg",
    "assets/svgs/conjunction.svg",
    "assets/svgs/hemi-left.svg",
    "assets/svgs/jupiter.svg",
    "assets/svgs/ketu.svg",
    "assets/svgs/mars.svg",
    "assets/svgs/mc.svg",
    "assets/svgs/mercury.svg",
    "assets/svgs/moon.svg",
    "assets/svgs/neptune.svg",
    "assets/svgs/mode-mutable.svg",
    "assets/svgs/moon-waning-gibbous.svg",
    "assets/svgs/novile.svg",
    "assets/svgs/opposition.svg",
    "assets/svgs/octile.svg",
    "assets/svgs/planet-moon.svg",
    "assets/svgs/planet-on-midheaven.svg",
    "assets/svgs/planet-own-sign.svg",
    "assets/svgs/pluto.svg",
    "assets/svgs/quad-missing-bottom-right.svg",
    "assets/svgs/quintile.svg",
    "assets/svgs/retrograde.svg",
    "assets/svgs/quincunx.svg",
    "assets/svgs/rahu.svg",
    "assets/svgs/saturn.svg",
    "assets/svgs/semi-sextile.svg",
    "assets/svgs/septile.svg",
    "assets/svgs/sesquiquadrate.svg",
    "assets/svgs/sextile.svg",
    "assets/svgs/square.svg",
    "assets/svgs/sun.svg",
    "assets/svgs/trine.svg",
    "assets/svgs/uranus.svg",
    "assets/svgs/venus.svg",
    "assets/images/natal_chart_final.png",
    "assets/images/natal_chart_outer.png",
    "assets/images/sudarshanchakra.png",
    "assets/images/kundali_three.png",
    "assets/images/tarvano_deziz_logo_final.png",
    "assets/images/tarvano_download_qr.png",
};

// The position of an asset path in pdfAssets, or -1.
constexpr int pdfAssetIndex(std::string_view path) {
  // A linear search from the front, usable at compile time as well; a path listed twice would give
  // its first position.
  for (std::size_t i = 0; i < pdfAssets.size(); ++i) {
    // The whole path must match, case included: "cover.png" without its folder is not found.
    if (pdfAssets[i] == path) return static_cast<int>(i);
  }
  // Callers must test for -1 before indexing, since as an unsigned index it becomes a huge number.
  return -1;
}

}  // namespace tarvano::widgets
