#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "localization/pdf_languages.h"

namespace tarvano::localization {

// The English name of each document language, capitalised, in index order:
// the picker's labels and the profile's stored language.
inline constexpr std::array<std::string_view, kPDFLanguageCount> kPDFLanguageDisplayNames = {
    "English", "Hindi", "Marathi", "Gujarati", "Kannada", "Bengali",
    "Tamil",   "Telugu", "German", "Dutch",    "Spanish", "French"};

constexpr std::string_view displayName(PDFLanguages language) {
  return kPDFLanguageDisplayNames[static_cast<std::size_t>(language)];
}

// The value names of the languages ("english", "hindi", ...), as records
// sent to the backend name them.
inline constexpr std::array<std::string_view, kPDFLanguageCount> kPDFLanguageValueNames = {
    "english", "hindi", "marathi", "gujarati", "kannada", "bengali",
    "tamil",   "telugu", "german", "dutch",    "spanish", "french"};

constexpr std::string_view valueName(PDFLanguages language) {
  return kPDFLanguageValueNames[static_cast<std::size_t>(language)];
}

}  // namespace tarvano::localization
