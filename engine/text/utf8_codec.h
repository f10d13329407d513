#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvano::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the code point that starts at utf8[pos] and moves pos past it.
// Malformed input (stray continuation bytes, overlong forms, encoded
// surrogates, values above U+10FFFF, truncated sequences) yields U+FFFD and
// moves past one maximal subpart, the Unicode-recommended replacement rule
// that browsers and ICU follow too. pos must be < utf8.size().
char32_t decodeUtf8(std::string_view utf8, std::size_t& pos);

// Appends cp as UTF-8; a surrogate or a value above U+10FFFF is written as
// U+FFFD, so the result is always well-formed.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace tarvano::text
