#pragma once

// Positions in the PDF asset list that page blocks address directly: the
// sign pictures and the glyphs, by name.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvano::pdf {

// The file stem of an asset path: its last segment up to the first ".".
std::string pdfAssetKey(std::string_view path);

// "Aries" 3 ... "Pisces" 14. Throws std::invalid_argument "Invalid asset
// name: " + the name for any other (exact, case-sensitive).
int getPDFAssetIndex(std::string_view signName);
// "Ascendant" 15 ... "Venus" 49; throws like getPDFAssetIndex.
int getPDFSvgIndex(std::string_view glyphName);

}  // namespace tarvano::pdf
