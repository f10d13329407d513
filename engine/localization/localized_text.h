#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvano::localization {

class TranslationsManager;

// A text produced before it is shown: a translation key with named
// arguments whose values are English texts or keys. Resolved into a
// language only when it is displayed. Immutable.
class LocalizedText {
 public:
  using Arg = std::pair<std::string, std::string>;
  using Args = std::vector<Arg>;

  explicit LocalizedText(std::string key, Args args = {});

  const std::string& key() const { return key_; }
  // In the order first given; a name given twice keeps its last value.
  const Args& args() const { return args_; }
  // The value of a named argument, or nullptr.
  const std::string* arg(std::string_view name) const;

  // "LocalizedText(key, {name: value, ...})".
  std::string toString() const;
  // Equal values have equal hash codes; argument order does not matter.
  std::size_t hashCode() const;

  friend bool operator==(const LocalizedText& a, const LocalizedText& b);

 private:
  std::string key_;
  Args args_;
};

// Replaces every "{name}" of the template whose name is an argument by the
// argument's value, in one pass (a value is never scanned for placeholders
// again). Unknown placeholders stay as written.
std::string fillPlaceholders(std::string_view templ, const LocalizedText::Args& values);

struct LocalizedTextResolve {
  // The finished text in a screen language: each argument value translated
  // (as a key or an English text), then the key's text (language, else
  // English, else the key itself) with its placeholders filled.
  static std::string resolve(const LocalizedText& text, const TranslationsManager& translations,
                             std::string_view languageCode);
};

}  // namespace tarvano::localization

template <>
struct std::hash<tarvano::localization::LocalizedText> {
  std::size_t operator()(const tarvano::localization::LocalizedText& text) const noexcept { return text.hashCode(); }
};
