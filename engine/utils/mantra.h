#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The nine grahas as the remedies and mantra screens know them, and the
// constant per-graha mantra table.
namespace tarvano::utils {

// The value names ("sun" .. "ketu") go into identifiers and translation keys.
enum class Graha { sun, moon, mars, mercury, jupiter, venus, saturn, rahu, ketu };

inline constexpr std::array<Graha, 9> kAllGrahas = {Graha::sun,     Graha::moon,  Graha::mars,
                                                    Graha::mercury, Graha::jupiter, Graha::venus,
                                                    Graha::saturn,  Graha::rahu,  Graha::ketu};

enum class MantraScript { latin, devanagari, bengali, gujarati, tamil, telugu, kannada };

inline constexpr int kMantraScriptCount = 7;

// "sun"; "latin".
std::string_view valueName(Graha graha);
std::string_view valueName(MantraScript script);
// "Graha.sun"; "MantraScript.latin".
std::string toString(Graha graha);
std::string toString(MantraScript script);

// The chart's graha names "Sun" .. "Ketu" (exact spelling); none for any
// other text, "sun" and "Ascendant" included.
std::optional<Graha> grahaNamed(std::string_view name);

// One graha's mantra data. Constant instances; the views point at static
// texts.
struct MantraEntry {
  Graha graha;
  std::string_view key;          // "sun": also the remedies' "planet" parameter
  std::string_view sanskritKey;  // "graha_sanskrit_sun"
  // By MantraScript; an empty text is a script the entry lacks.
  std::array<std::string_view, kMantraScriptCount> beej;
  std::array<std::string_view, kMantraScriptCount> stotra;
  std::string_view meaningKey;  // "mantra_meaning_sun"
  std::string_view benefitKey;  // "mantra_benefit_sun"
  int count;                    // repetitions
  std::string_view day;         // "sunday" .. "saturday"
  std::string_view timeKey;     // "mantra_time_sunrise", "_moonrise", "_morning" or "_sunset"

  // The beej mantra of the script, else the Devanagari one.
  std::string_view beejIn(MantraScript script) const;
  // The stotra of the script, else Devanagari, else Latin, else "".
  std::string_view stotraIn(MantraScript script) const;
};

// The graha's entry; every graha has one.
const MantraEntry& mantraForGraha(Graha graha);

// "hi" and "mr" devanagari, "bn" bengali, "gu" gujarati, "ta" tamil, "te"
// telugu, "kn" kannada; latin for every other code.
MantraScript defaultScriptForLocale(std::string_view languageCode);

// The lord of a sign by its English name, trimmed and compared without case
// ("  Leo " is the Sun's); none for anything else.
std::optional<Graha> lordOfSign(std::optional<std::string_view> signName);

}  // namespace tarvano::utils
