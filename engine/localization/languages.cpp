/*
 * Picks the start language by reducing locale names to a bare lower-case code and testing it
 * against the supported list.
 */
#include "localization/languages.h"

#include <algorithm>

namespace tarvano::localization {

bool isSupportedLanguage(std::string_view code) {
  return std::find(kSupportedLanguages.begin(), kSupportedLanguages.end(), code) != kSupportedLanguages.end();
}

std::string languageCodeOf(std::string_view localeName) {
  // Without a separator the result is npos, and substr then takes the whole name.
  const std::size_t end = localeName.find_first_of("_-.@");
  std::string code(localeName.substr(0, end));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return code;
}

std::string startLanguage(const std::optional<std::string>& saved, std::string_view deviceLocale) {
  // A saved "pt_BR" reduces to "pt", which is not supported, so a device locale of "de-AT" decides
  // and gives "de".
  if (saved) {
    const std::string code = languageCodeOf(*saved);
    if (isSupportedLanguage(code)) return code;
  }
  const std::string device = languageCodeOf(deviceLocale);
  if (isSupportedLanguage(device)) return device;
  return std::string(kFallbackLanguage);
}

}  // namespace tarvano::localization
