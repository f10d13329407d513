#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvano::localization {

// The twelve screen languages, in the order the language lists show them.
inline constexpr std::array<std::string_view, 12> kSupportedLanguages = {
    "en", "hi", "mr", "gu", "ta", "te", "kn", "bn", "de", "nl", "es", "fr"};

inline constexpr std::string_view kFallbackLanguage = "en";

// Preferences key of the chosen screen language.
inline constexpr std::string_view kLocalePrefsKey = "locale";

bool isSupportedLanguage(std::string_view code);

// The language part of a locale name: "de_DE", "de-DE", "de_DE.UTF-8" and
// "de" all give "de" (lower-cased).
std::string languageCodeOf(std::string_view localeName);

// The language the screen starts in: the saved one, else the device's when it
// is one of the twelve, else English. A saved value outside the twelve is
// ignored like a missing one.
std::string startLanguage(const std::optional<std::string>& saved, std::string_view deviceLocale);

}  // namespace tarvano::localization
