/*
 * Decodes user text one code point at a time and re-encodes what may stay, with isControlOrBidi as
 * the shared test for what is dropped; safeFileName adds its rules for separators, the ends of the
 * name and its length.
 */
#include "text/safe_names.h"

#include "text/utf8_codec.h"

namespace tarvano::text {

bool isControlOrBidi(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return true;
  if (cp >= 0x202A && cp <= 0x202E) return true;
  return cp >= 0x2066 && cp <= 0x2069;
}

std::string stripControlAndBidi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = decodeUtf8(utf8, pos);
    if (!isControlOrBidi(cp)) appendUtf8(out, cp);
  }
  return out;
}

std::string safeFileName(std::string_view name, std::size_t maxBytes, std::string_view fallback) {
  std::string out;
  out.reserve(name.size() < maxBytes ? name.size() : maxBytes);
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t cp = decodeUtf8(name, pos);
    if (isControlOrBidi(cp)) continue;
    if (cp == U'/' || cp == U'\\') cp = U'_';
    if (out.empty() && (cp == U'.' || cp == U' ')) continue;
    std::string piece;
    appendUtf8(piece, cp);
    // The first code point that does not fit ends the name. Trimming the end has to follow this
    // cut, which can leave a space or dot last: "ab cd" at 3 bytes becomes "ab ", then "ab".
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (out.empty()) return std::string(fallback.substr(0, maxBytes));
  return out;
}

}  // namespace tarvano::text
