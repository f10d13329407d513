#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text is stored as UTF-8, but lengths, indices and limits of user-visible
// text are counted in UTF-16 code units, as the rest of the system counts
// them: a character outside the BMP (an emoji, say) counts 2, a combining
// mark counts 1 on its own.
//
// Every function here reads invalid UTF-8 as U+FFFD (one per maximal bad
// subpart, see utf8_codec.h), which counts 1 unit, and every string returned
// is well-formed UTF-8.
namespace tarvano::text {

// Number of UTF-16 code units of the text.
std::size_t utf16Length(std::string_view utf8);

// The units [start, end), with the range rules of a UTF-16 string's
// substring: 0 <= start <= end <= utf16Length(utf8), else std::out_of_range.
// A cut through a surrogate pair leaves a lone surrogate, which UTF-8 cannot
// carry: it is written as U+FFFD (as a UTF-8 encoder writes a lone surrogate),
// so the result still measures end - start units.
std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t end);
// From start to the end of the text.
std::string utf16Substring(std::string_view utf8, std::size_t start);

// The longest prefix of at most maxUnits units. A surrogate pair that would
// be split by the limit is dropped whole (the cut falls before it), so the
// result may hold maxUnits - 1 units; a character is never broken.
std::string utf16Clamp(std::string_view utf8, std::size_t maxUnits);

std::u16string toUtf16(std::string_view utf8);
// A lone surrogate in the input is written as U+FFFD.
std::string fromUtf16(std::u16string_view utf16);

// Number of user-perceived characters (extended grapheme clusters, per the
// ICU character break iterator).
std::size_t graphemeCount(std::string_view utf8);

}  // namespace tarvano::text
