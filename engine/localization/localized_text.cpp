/*
 * Holds a translation key with its arguments and turns it into finished text on demand.
 * Construction removes duplicate argument names, and lookup, equality and hashing rely on that.
 * Resolving translates the argument values first, then the key's template, and joins them in
 * fillPlaceholders.
 */
#include "localization/localized_text.h"

#include <algorithm>
#include <cstdint>

#include "localization/translations_manager.h"

namespace tarvano::localization {

namespace {

// splitmix64 finaliser: spreads a combined hash over all bits, so summing
// pair hashes does not cancel out.
std::size_t mix(std::size_t x) {
  // The added constant keeps an input of zero from staying zero through the shifts and
  // multiplications.
  std::uint64_t z = static_cast<std::uint64_t>(x) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace

LocalizedText::LocalizedText(std::string key, Args args) : key_(std::move(key)) {
  args_.reserve(args.size());
  for (auto& [name, value] : args) {
    // A repeated name overwrites the value at its first position: a=1, b=2, a=3 is stored as a=3,
    // b=2. The linear search keeps the given order.
    auto it = std::find_if(args_.begin(), args_.end(), [&](const Arg& a) { return a.first == name; });
    if (it != args_.end()) {
      it->second = std::move(value);
    } else {
      args_.emplace_back(std::move(name), std::move(value));
    }
  }
}

const std::string* LocalizedText::arg(std::string_view name) const {
  for (const auto& [n, v] : args_) {
    if (n == name) return &v;
  }
  return nullptr;
}

std::string LocalizedText::toString() const {
  std::string out = "LocalizedText(" + key_ + ", {";
  bool first = true;
  for (const auto& [name, value] : args_) {
    if (!first) out += ", ";
    first = false;
    out += name;
    out += ": ";
    out += value;
  }
  out += "})";
  return out;
}

std::size_t LocalizedText::hashCode() const {
  const std::hash<std::string> h;
  std::size_t argsHash = 0;
  // Addition makes the sum independent of argument order, as equality requires; each pair is mixed
  // before it is added.
  for (const auto& [name, value] : args_) argsHash += mix(h(name) * 31 + h(value));
  return mix(h(key_) ^ (argsHash * 0x100000001B3ull));
}

bool operator==(const LocalizedText& a, const LocalizedText& b) {
  if (a.key_ != b.key_ || a.args_.size() != b.args_.size()) return false;
  // Checking one direction is enough: names are unique on both sides and the counts are equal, so
  // finding each name of a in b leaves none over in b.
  for (const auto& [name, value] : a.args_) {
    const std::string* other = b.arg(name);
    if (!other || *other != value) return false;
  }
  return true;
}

std::string fillPlaceholders(std::string_view templ, const LocalizedText::Args& values) {
  if (values.empty()) return std::string(templ);
  std::string out;
  out.reserve(templ.size());
  std::size_t i = 0;
  while (i < templ.size()) {
    const std::size_t open = templ.find('{', i);
    if (open == std::string_view::npos) break;
    const std::size_t close = templ.find('}', open + 1);
    // An opening brace without a closing one ends the search; the rest, brace included, is copied
    // after the loop.
    if (close == std::string_view::npos) break;
    const std::string_view name = templ.substr(open + 1, close - open - 1);
    const std::string* value = nullptr;
    for (const auto& [n, v] : values) {
      if (n == name) {
        value = &v;
        break;
      }
    }
    if (value) {
      out.append(templ.substr(i, open - i));
      out += *value;
      i = close + 1;
    } else {
      // Not one of ours: keep the brace and look for a placeholder after it.
      out.append(templ.substr(i, open + 1 - i));
      // Moves past the brace only, not past the closing one, so a placeholder inside is still
      // found: "{a {name}" with name=Ram first reads the unknown name "a {name", keeps "{", and
      // ends as "{a Ram".
      i = open + 1;
    }
  }
  out.append(templ.substr(i));
  return out;
}

std::string LocalizedTextResolve::resolve(const LocalizedText& text, const TranslationsManager& translations,
                                          std::string_view languageCode) {
  // Without arguments there is nothing to fill, so braces in the translated text stay as they are.
  if (text.args().empty()) return translations.translateKey(text.key(), languageCode);
  LocalizedText::Args translated;
  translated.reserve(text.args().size());
  for (const auto& [name, value] : text.args()) {
    // Only the value is translated; the name must stay as given to match the placeholder in the
    // template.
    translated.emplace_back(name, translations.getTranslation(value, languageCode));
  }
  return fillPlaceholders(translations.translateKey(text.key(), languageCode), translated);
}

}  // namespace tarvano::localization
