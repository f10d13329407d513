#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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

// The twelve string maps, so any text can be translated into any language at
// any time (the screen language, a document's language), plus the reverse
// lookup from an English text to its key. A map is decoded from its file
// when first needed (loadTranslations) or all at once (loadAllTranslations).
//
// Lookups happen on one thread (the UI thread); prefetch() may run on any
// thread, and a lookup of a language being decoded there waits for it.
class TranslationsManager {
 public:
  using DevLog = std::function<void(const std::string&)>;

  TranslationsManager() = default;
  TranslationsManager(const TranslationsManager&) = delete;
  TranslationsManager& operator=(const TranslationsManager&) = delete;

  // The App's process-wide instance; tests build their own.
  static TranslationsManager& shared();
  // Back to nothing loaded: a later load never removes entries, so tests
  // that start the App more than once in a process begin from here.
  void resetForTesting();

  // Where the load lines ("en ENTRIES : 12", "Error loading ...") go; none
  // by default. A language decoded later logs from the thread that asked
  // for it.
  void setDevLog(DevLog log);

  // Reads "translations/<code>.json" for all twelve languages. Every file is
  // tried; entries of the files that loaded are kept (added or replaced,
  // never removed). Throws TranslationLoadError for the first file (in load
  // order) that is missing, is not valid JSON or is not a JSON object.
  void loadAllTranslations(const AssetReader& assets);
  // The start-up's load: checks that all twelve files are there, decodes
  // English (every lookup falls back to it) and the start language now and
  // each other language when it is first looked up or prefetched, so the
  // languages nobody uses take no time and no memory. Throws
  // TranslationLoadError for a missing file or a broken English or start
  // language file; a broken file found later is logged, and its language
  // shows English. Logs one summary line.
  void loadTranslations(std::shared_ptr<const AssetReader> assets, std::string_view startLanguage);
  // Decodes a language now unless it is already: for a caller about to need
  // it, from a worker thread so the UI thread does not wait. Any thread.
  void prefetch(std::string_view code) const;
  // Whether the language's map has been decoded (or tried and failed).
  bool isDecoded(std::string_view code) const;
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
  // One language: its map, filled once under the lock, then read freely.
  struct Slot {
    std::mutex mutex;
    std::atomic<bool> decoded{false};
    TranslationMap map;
  };

  Slot& slotFor(std::string_view code) const;
  // Decodes the language from the lazy source unless that happened already.
  void ensureDecoded(std::size_t index) const;
  // Reads and decodes one file into the slot's map (its lock held); the
  // number of members, or TranslationLoadError.
  std::size_t decodeInto(const AssetReader& assets, std::string_view code, TranslationMap& map) const;
  // Every key of each English text, in file order; built when first asked.
  const TextIndex& englishTexts() const;
  // After the English map changed: a stale index would hand out keys of
  // texts that are gone.
  void dropEnglishTexts();
  // The keys that may carry the text's translation: those of an English
  // text, else the input itself.
  std::vector<std::string_view> candidateKeys(const std::string& keyOrText) const;
  void log(const std::string& line) const;

  mutable std::array<Slot, 12> slots_;  // in the order of kSupportedLanguages
  std::shared_ptr<const AssetReader> lazyAssets_;
  mutable std::mutex reverseMutex_;
  mutable std::unique_ptr<TextIndex> englishTexts_;
  mutable std::mutex logMutex_;
  DevLog devLog_;
  bool loaded_ = false;
};

}  // namespace tarvano::localization
