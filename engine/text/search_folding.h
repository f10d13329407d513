#pragma once

#include <string>
#include <string_view>

namespace tarvano::text {

// The search key of a place name or a typed query: full Unicode lower-casing,
// combining diacritical marks (U+0300..U+036F) dropped, and the precomposed
// Latin letters of the folding table replaced by ASCII ("Zürich" -> "zurich",
// "Straße" -> "strasse"). Punctuation, digits and white space are kept.
// Idempotent.
std::string foldForSearch(std::string_view text);

// A display form of a name: combining diacritical marks and the Indic
// dependent vowel signs and viramas (U+0900..U+0DFF) dropped, and the table
// letters replaced with their case kept ("Ōsaka" -> "Osaka", "Æ" -> "Ae").
std::string stripDiacriticsForDisplay(std::string_view text);

}  // namespace tarvano::text
