#pragma once

#include <string_view>

namespace tarvano::localization {

// The document languages, in their fixed order (the position is the index
// stored and compared everywhere).
enum class PDFLanguages {
  english,
  hindi,
  marathi,
  gujarati,
  kannada,
  bengali,
  tamil,
  telugu,
  german,
  dutch,
  spanish,
  french,
};

inline constexpr int kPDFLanguageCount = 12;

}  // namespace tarvano::localization
