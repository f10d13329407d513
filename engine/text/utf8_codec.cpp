/*
 * Translates between UTF-8 bytes and code points, one at a time. Decoding takes the sequence
 * length from the lead byte and then folds in six bits per trailing byte; encoding splits them out
 * again. Neither direction reports an error: what Unicode forbids becomes U+FFFD. Each decode
 * consumes at least one byte, so a loop over a text ends.
 */
#include "text/utf8_codec.h"

namespace tarvano::text {

namespace {

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

}  // namespace

char32_t decodeUtf8(std::string_view utf8, std::size_t& pos) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }

  // Bounds of the second byte depend on the lead byte: they exclude
  // overlong forms, UTF-16 surrogates and values above U+10FFFF.
  int trailing = 0;
  unsigned char secondLo = 0x80, secondHi = 0xBF;
  char32_t cp = 0;
  if (inRange(lead, 0xC2, 0xDF)) {
    trailing = 1;
    cp = lead & 0x1F;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    trailing = 2;
    cp = lead & 0x0F;
    // E0 9F BF would give U+07FF, which fits in two bytes, hence the A0 floor.
    if (lead == 0xE0) secondLo = 0xA0;
    if (lead == 0xED) secondHi = 0x9F;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    trailing = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) secondLo = 0x90;
    if (lead == 0xF4) secondHi = 0x8F;
  } else {
    ++pos;  // a continuation byte or a lead byte no valid text uses
    return kReplacementCharacter;
  }

  std::size_t i = pos + 1;
  for (int k = 0; k < trailing; ++k, ++i) {
    const unsigned char lo = k == 0 ? secondLo : 0x80;
    const unsigned char hi = k == 0 ? secondHi : 0xBF;
    if (i >= utf8.size() || !inRange(byteAt(i), lo, hi)) {
      // In E2 82 41 the loop stops at 41: one U+FFFD covers E2 82, and 41 is read next as 'A'.
      pos = i;  // the bad byte starts the next read
      return kReplacementCharacter;
    }
    // For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byteAt(i) & 0x3F);
  }
  pos = i;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace tarvano::text
