/*
 * Builds the text descriptions of a PDF page and the strings under which their images are cached.
 * The named styles all go through make(), which takes size, weight and colour from the style and
 * the text and limits from the caller. cacheKey() then reads the finished piece, so changing a
 * style value here also changes the keys of the pieces built with it.
 */
#include "features/pdf/text_piece.h"

#include "text/number_text.h"

namespace tarvano::pdf {

namespace {

// Underline, alignment, spare flag and pixel ratio keep the defaults of TextPiece, so equal
// arguments give equal pieces.
TextPiece make(std::string text, double fontSize, bool bold, std::uint32_t color, double maxWidth, double maxHeight) {
  TextPiece piece;
  piece.text = std::move(text);
  piece.fontSize = fontSize;
  piece.bold = bold;
  piece.color = color;
  piece.maxWidth = maxWidth;
  piece.maxHeight = maxHeight;
  return piece;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

TextPiece TextPiece::content(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 8, false, kPdfTextBlack87, maxWidth, maxHeight);
}

TextPiece TextPiece::contentSemiBold(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 8, true, kPdfTextBlack87, maxWidth, maxHeight);
}

TextPiece TextPiece::heading(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 12, false, kPdfBrand, maxWidth, maxHeight);
}

TextPiece TextPiece::headingBold(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 12, true, kPdfBrand, maxWidth, maxHeight);
}

TextPiece TextPiece::caption(std::string text, double maxWidth) {
  return make(std::move(text), 6, false, kPdfTextBlack87, maxWidth, 20);
}

TextPiece TextPiece::copyWith(const Changes& changes) const {
  TextPiece copy = *this;
  if (changes.fontSize) copy.fontSize = *changes.fontSize;
  if (changes.bold) copy.bold = *changes.bold;
  if (changes.color) copy.color = *changes.color;
  if (changes.textAlign) copy.textAlign = *changes.textAlign;
  // These two are reset whatever the source held, so even a copy with no changes can differ from
  // its source in the key.
  copy.spareFlag = false;
  copy.pixelRatio = 3.0;
  return copy;
}

// The text can hold a '|' without making keys ambiguous, because the nine fields after it are
// numbers and booleans. content("Sun", 100) gives
// Sun|8.0|false|false|false|3707764736|100.0|24.0|0|3.0.
std::string TextPiece::cacheKey() const {
  std::string key = text;
  key += '|';
  key += text::numberToText(fontSize);
  key += '|';
  key += boolText(bold);
  key += '|';
  key += boolText(spareFlag);
  key += '|';
  key += boolText(underline);
  key += '|';
  key += std::to_string(color);
  key += '|';
  key += text::numberToText(maxWidth);
  key += '|';
  key += text::numberToText(maxHeight);
  key += '|';
  key += std::to_string(static_cast<int>(textAlign));
  key += '|';
  key += text::numberToText(pixelRatio);
  return key;
}

// The two arguments must be different vectors, since insert may not read from the vector it grows.
void appendPieces(TextPieces& pieces, const TextPieces& more) { pieces.insert(pieces.end(), more.begin(), more.end()); }

}  // namespace tarvano::pdf
