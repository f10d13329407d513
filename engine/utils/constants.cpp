/*
 * Builds the two translated sign tables and resolves the asset paths of signs and bodies. Both
 * builders walk zodiacSigns in order, so one index stands for the same sign in either table, and
 * lower-cased English names serve as the translation keys. The finished tables sit in
 * function-local statics, which C++ initialises once even when several threads make the first call
 * together. If the translation throws during that call, the static stays unset and the next call
 * builds it again.
 */
#include "utils/constants.h"

#include <algorithm>
#include <cctype>

namespace tarvano::utils {

namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string signImagePath(std::string_view signName) { return "assets/images/" + std::string(signName) + ".png"; }

std::array<SignPrediction, 12> buildPredictions(const TranslateFn& translate) {
  std::array<SignPrediction, 12> out;
  for (std::size_t i = 0; i < zodiacSigns.size(); ++i) {
    const std::string base = lowerAscii(zodiacSigns[i].name);
    out[i] = SignPrediction{translate(base + "_general"), translate(base + "_body"), translate(base + "_nature"),
                            translate(base + "_weakness"), translate(base + "_famous_personalities")};
  }
  return out;
}

std::array<HoroscopeSign, 12> buildHoroscopeSigns(const TranslateFn& translate) {
  std::array<HoroscopeSign, 12> out;
  for (std::size_t i = 0; i < zodiacSigns.size(); ++i) {
    const std::string_view name = zodiacSigns[i].name;
    const std::string key = lowerAscii(name);
    // Aries and Taurus carry fixed English titles; the rest are translated.
    std::string title = i < 2 ? std::string(name) : translate(key);
    out[i] = HoroscopeSign{key, signImagePath(name), std::move(title), static_cast<int>(i) + 1};
  }
  return out;
}

struct SvgEntry {
  std::string_view name;
  std::string_view path;
};

constexpr std::array<SvgEntry, 13> kPlanetSvgs = {{
    {"Sun", "assets/svgs/sun.svg"},
    {"Moon", "assets/svgs/moon.svg"},
    {"Mercury", "assets/svgs/mercury.svg"},
    {"Venus", "assets/svgs/venus.svg"},
    {"Mars", "assets/svgs/mars.svg"},
    {"Jupiter", "assets/svgs/jupiter.svg"},
    {"Saturn", "assets/svgs/saturn.svg"},
    {"Uranus", "assets/svgs/uranus.svg"},
    {"Neptune", "assets/svgs/neptune.svg"},
    {"Pluto", "assets/svgs/pluto.svg"},
    {"Rahu", "assets/svgs/rahu.svg"},
    {"Ketu", "assets/svgs/ketu.svg"},
    {"Ascendant", "assets/svgs/ascendant.svg"},
}};

}  // namespace

const std::array<SignPrediction, 12>& kPrediction(const TranslateFn& translate) {
  // Translated once, in the language current at first use.
  static const std::array<SignPrediction, 12> table = buildPredictions(translate);
  return table;
}

const std::array<HoroscopeSign, 12>& horoscopeSigns(const TranslateFn& translate) {
  static const std::array<HoroscopeSign, 12> table = buildHoroscopeSigns(translate);
  return table;
}

// The result points into signs, so it must not outlive that array. Matching is case-sensitive:
// "aries" is found, "Aries" gives nullptr.
const HoroscopeSign* findHoroscopeSign(const std::array<HoroscopeSign, 12>& signs, std::string_view key) {
  for (const HoroscopeSign& s : signs) {
    if (s.key == key) return &s;
  }
  return nullptr;
}

// An unlisted name is not an error: "Chiron" yields "assets/svgs/Chiron.svg", with no check that
// such a file exists.
std::string getPlanetSvg(std::string_view name) {
  for (const SvgEntry& e : kPlanetSvgs) {
    if (e.name == name) return std::string(e.path);
  }
  return "assets/svgs/" + std::string(name) + ".svg";
}

std::string getSignImage(std::string_view signName) {
  for (const ZodiacSign& s : zodiacSigns) {
    if (s.name == signName) return signImagePath(s.name);
  }
  return "";
}

}  // namespace tarvano::utils
