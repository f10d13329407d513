#pragma once

#include <string>
#include <string_view>

#include "localization/pdf_languages.h"

namespace tarvano::localization {

// Roman letters typed on an ordinary keyboard turned into the Indian script
// of a document language, from fixed tables and without any service. Hindi
// and Marathi give Devanagari; Gujarati, Kannada, Bengali, Tamil and Telugu
// their own scripts; every other language (and the empty text) comes back
// unchanged. Texts are UTF-8; characters that start no key are copied.
class OfflineTransliterator {
 public:
  static std::string transliterate(std::string_view text, PDFLanguages language);

  // True when the language has a script of its own here.
  static bool hasScript(PDFLanguages language);
};

}  // namespace tarvano::localization
