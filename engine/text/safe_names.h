#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvano::text {

// True for code points that change how text around them is shown without
// being seen: C0/C1 controls, DEL, and the Unicode bidirectional marks,
// embeddings, overrides and isolates (U+061C, U+200E/F, U+202A-202E,
// U+2066-2069).
bool isControlOrBidi(char32_t cp);

// User text with every control and bidi code point removed; malformed UTF-8
// becomes U+FFFD.
std::string stripControlAndBidi(std::string_view utf8);

// A file name made from user text: controls and bidi marks removed, path
// separators ('/', '\\') and NUL replaced by '_', leading dots and spaces
// dropped (no hidden or relative names), trailing spaces and dots trimmed,
// then cut on a code point boundary to at most maxBytes bytes. Empty input
// (or input that leaves nothing) gives fallback.
std::string safeFileName(std::string_view name, std::size_t maxBytes = 255,
                         std::string_view fallback = "file");

}  // namespace tarvano::text
