#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localization/pdf_languages.h"
#include "localization/translation_map.h"

namespace tarvano::localization {

class AssetReader;

// A translation file that could not be read, decoded, or is not a JSON
// object. what() is the underlying error; languageCode() names the file.
class TranslationLoadError : public std::runtime_error {
 public:
  TranslationLoadError(std::string languageCode, const std::string& message)
      : std::runtime_error(message), languageCode_(std::move(languageCode)) {}
  const std::string& languageCode() const { return languageCode_; }

 private:
  std::string languageCode_;
};

// All twelve string maps in memory, so any text can be translated into any
// language at any time (the screen language, a document's language), plus
// the reverse lookup from an English text to its key.
//
// Not thread-safe: loads and lookups happen on one thread (the UI thread).
class TranslationsManager {
 public:
  using DevLog = std::function<void(const std::string&)>;

  TranslationsManager() = default;
  TranslationsManager(const TranslationsManager&) = delete;
  TranslationsManager& operator=(const TranslationsManager&) = delete;

  // The App's process-wide instance; tests build their own.
  static TranslationsManager& shared();

  // Where the load lines ("en ENTRIES : 12", "Error loading ...") go; none
  // by default.
  void setDevLog(DevLog log) { devLog_ = std::move(log); }

  // Reads "translations/<code>.json" for all twelve languages. Every file is
  // tried; entries of the files that loaded are kept (added or replaced,
  // never removed). Throws TranslationLoadError for the first file (in load
  // order) that is missing, is not valid JSON or is not a JSON object.
  void loadAllTranslations(const AssetReader& assets);
  // True once a load read every file; a failed load leaves it as it was,
  // so a later caller can try again.
  bool isLoaded() const { return loaded_; }

  // The map of a language code; English for a code outside the twelve.
  const TranslationMap& getTranslationsForLanguage(std::string_view code) const;

  // The first key (in English-file order) whose English text equals the
  // text, or the text itself.
  std::string getKey(const std::string& text) const;

  // A key or an English text in the given screen language: the language's
  // text of its key, else the English text, else the input unchanged.
  std::string getTranslation(const std::string& keyOrText, std::string_view languageCode) const;

  // A key or an English text in a document language.
  std::string getTranslationForPDF(const std::string& keyOrText, PDFLanguages language) const;
  static std::string_view pdfLanguageCode(PDFLanguages language);

  // The screen lookup of a key: the language's text, else the English text,
  // else the key itself (placeholders are not filled here).
  std::string translateKey(const std::string& key, std::string_view languageCode) const;

  // The load order of the files.
  static const std::array<std::string_view, 12>& loadOrder();

 private:
  TranslationMap& mapFor(std::string_view code);
  // Every key of each English text, in file order.
  const std::unordered_map<std::string, std::vector<std::string>>& valueToKey() const;
  // The keys that may carry the text's translation: those of an English
  // text, else the input itself.
  std::vector<std::string> candidateKeys(const std::string& keyOrText) const;
  void log(const std::string& line) const;

  std::array<TranslationMap, 12> maps_;  // in the order of kSupportedLanguages
  mutable std::optional<std::unordered_map<std::string, std::vector<std::string>>> valueToKey_;
  DevLog devLog_;
  bool loaded_ = false;
};

}  // namespace tarvano::localization
