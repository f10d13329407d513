/*
 * Creates styled text specifications for PDF output and derives a string key from each. The style
 * functions differ only in the values they hand to make(); copyWith() varies an existing spec, and
 * cacheKey() serialises the result. Two specs share a key only when the fields written there print
 * alike, so a new field that affects the drawn image has to be added to the key as well.
 */
#include "features/pdf/text_spec.h"

#include "text/number_text.h"

namespace tarvano::pdf {

namespace {

// Sets six fields; the others stay as TextSpec initialises them.
TextSpec make(std::string text, double fontSize, bool bold, std::uint32_t color, double maxWidth, double maxHeight) {
  TextSpec spec;
  spec.text = std::move(text);
  spec.fontSize = fontSize;
  spec.bold = bold;
  spec.color = color;
  spec.maxWidth = maxWidth;
  spec.maxHeight = maxHeight;
  return spec;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

TextSpec TextSpec::content(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 8, false, kPdfTextBlack87, maxWidth, maxHeight);
}

TextSpec TextSpec::contentSemiBold(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 8, true, kPdfTextBlack87, maxWidth, maxHeight);
}

TextSpec TextSpec::heading(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 12, false, kPdfBrand, maxWidth, maxHeight);
}

TextSpec TextSpec::headingBold(std::string text, double maxWidth, double maxHeight) {
  return make(std::move(text), 12, true, kPdfBrand, maxWidth, maxHeight);
}

// The height is fixed at 20, so captions differing only in the height a caller wants cannot be
// made here.
TextSpec TextSpec::caption(std::string text, double maxWidth) {
  return make(std::move(text), 6, false, kPdfTextBlack87, maxWidth, 20);
}

TextSpec TextSpec::copyWith(const Changes& changes) const {
  TextSpec copy = *this;
  if (changes.fontSize) copy.fontSize = *changes.fontSize;
  if (changes.bold) copy.bold = *changes.bold;
  if (changes.color) copy.color = *changes.color;
  if (changes.textAlign) copy.textAlign = *changes.textAlign;
  // Not part of Changes: a copy gets these two values even when the source had others.
  copy.spareFlag = false;
  copy.pixelRatio = 3.0;
  return copy;
}

// The order of the fields is part of the key, so moving one changes the keys of all specs. The
// alignment is written as its enum ordinal, which means that reordering the enumerators changes
// keys too. A bold 12 pt spec starts with its text, then |12.0|true.
std::string TextSpec::cacheKey() const {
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

void appendSpecs(TextSpecs& specs, const TextSpecs& more) { specs.insert(specs.end(), more.begin(), more.end()); }

}  // namespace tarvano::pdf
