#pragma once

#include <string>
#include <string_view>

#include "utils/translate_fn.h"

namespace tarvano::utils {

// The translation key of a lunar month name in either spelling the engines
// use ("Shravan", "Shravana" -> "panchang_month_shravan", ..._shravana); a
// text that is no month comes back unchanged. Months are looked up by key
// because Jyeshtha, Magha and Shravana are nakshatra names too, and the two
// read differently in the Indian languages.
std::string lunarMonthKey(std::string_view englishName);

// A month name, or "Adhik " and a month name, in the translation's language;
// any other text is translated as a whole.
std::string translateLunarMonth(std::string_view text, const TranslateFn& translate);

// A value that joins names and numbers ("Rohini - Pada 2", "Purva Phalguni 3",
// "Shukla Pratipada"): the whole text when the translation knows it, else
// each part between " - " on its own, and within a part the longest run of
// words that the translation knows, then the next; numbers and unknown words
// stay as they are.
std::string translatePieces(const std::string& text, const TranslateFn& translate);

// A clock text that ends in " AM" or " PM" ("06:41 AM", "9:00 AM – 10:00 PM")
// with every day half in the translation's language; other texts unchanged.
std::string translateDayHalves(const std::string& clockText, const TranslateFn& translate);

// The name of a body with the retrograde mark after it (" (R)" in English)
// when it is retrograde, in the translation's language; a translation that
// lacks the mark's key still gets "(R)", not the bare key.
std::string withRetrogradeMark(std::string name, bool retrograde, const TranslateFn& translate);

}  // namespace tarvano::utils
