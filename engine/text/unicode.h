#pragma once

#include <string>
#include <string_view>

// Unicode-aware text operations over UTF-8. Invalid UTF-8 input is read as
// U+FFFD (see utf8_codec.h); results are well-formed UTF-8.
namespace tarvano::text {

// Full case mapping in the root locale (ICU): one character may map to
// several ("ß" upper-cases to "SS"; "İ" lower-cases to "i" + U+0307), and a
// capital sigma at the end of a word lower-cases to the final form "ς".
std::string toLowerUnicode(std::string_view utf8);
std::string toUpperUnicode(std::string_view utf8);

// Strips leading and trailing whitespace: U+0009..U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and
// the byte-order mark U+FEFF (the set a Dart String.trim strips).
std::string trimUnicode(std::string_view utf8);

// Trims as trimUnicode does and replaces every inner run of those
// whitespace characters by one space.
std::string collapseWhitespace(std::string_view utf8);

// Canonical decomposition / composition (ICU Normalizer2).
std::string normalizeNfd(std::string_view utf8);
std::string normalizeNfc(std::string_view utf8);

// General category Mn, Mc or Me.
bool isCombiningMark(char32_t cp);

std::u32string toCodePoints(std::string_view utf8);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string fromCodePoints(std::u32string_view codePoints);

}  // namespace tarvano::text
