#include "localization/translations_manager.h"

#include <nlohmann/json.hpp>

#include <unordered_set>
#include <utility>
#include <vector>

#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "text/number_text.h"

namespace tarvano::localization {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 12> kLoadOrder = {"en", "hi", "mr", "ta", "te", "kn",
                                                         "bn", "gu", "de", "nl", "es", "fr"};

constexpr std::array<std::string_view, kPDFLanguageCount> kPdfCodes = {"en", "hi", "mr", "gu", "kn", "bn",
                                                                       "ta", "te", "de", "nl", "es", "fr"};

std::size_t languageIndex(std::string_view code) {
  for (std::size_t i = 0; i < kSupportedLanguages.size(); ++i) {
    if (kSupportedLanguages[i] == code) return i;
  }
  return 0;  // English
}

// Reads a translation file's members in file order straight into (key,
// text) pairs. A DOM of ordered_json would find each key by a linear search
// through the members before it: quadratic in the thousands of keys a file
// has, and most of a start-up's wait.
//
// A value that is not a text is kept in the text form the translation files
// were written for: numbers as the app prints them, lists and maps as
// "[a, b]" and "{k: v}".
class MemberReader final : public nlohmann::json_sax<Json> {
 public:
  using Members = std::vector<std::pair<std::string, std::string>>;

  Members members;
  std::string error;       // the parser's message
  std::string foundType;   // set when the document is not an object

  bool null() override { return scalar("null"); }
  bool boolean(bool value) override { return scalar(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return scalar(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(text::numberToText(value)); }
  bool string(string_t& value) override {
    if (depth_ == 0) return notAnObject("string");
    if (depth_ == 1) {
      members.emplace_back(std::move(key_), std::move(value));
      return true;
    }
    separate();
    text_ += value;
    return true;
  }
  bool binary(binary_t&) override { return notAnObject("binary"); }
  bool start_object(std::size_t) override { return open('{'); }
  bool key(string_t& value) override {
    if (depth_ == 1) {
      key_ = std::move(value);
      return true;
    }
    separate();
    text_ += value;
    text_ += ": ";
    afterKey_ = true;
    return true;
  }
  bool end_object() override { return close('}'); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return notAnObject("array");
    return open('[');
  }
  bool end_array() override { return close(']'); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  bool notAnObject(const char* type) {
    foundType = type;
    return false;
  }
  bool scalar(const std::string& textForm) {
    if (depth_ == 0) return notAnObject(textForm == "true" || textForm == "false" ? "boolean"
                                        : textForm == "null"                     ? "null"
                                                                                 : "number");
    if (depth_ == 1) {
      members.emplace_back(std::move(key_), textForm);
      return true;
    }
    separate();
    text_ += textForm;
    return true;
  }
  // A nested value after another in its list or map.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) text_ += ", ";
      first_.back() = false;
    }
  }
  bool open(char bracket) {
    if (depth_++ == 0) return true;  // the document's own object
    separate();
    text_ += bracket;
    first_.push_back(true);
    return true;
  }
  bool close(char bracket) {
    if (--depth_ == 0) return true;
    text_ += bracket;
    first_.pop_back();
    if (depth_ == 1) {
      members.emplace_back(std::move(key_), std::move(text_));
      text_.clear();
    }
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::string text_;         // the text form of the nested value being read
  std::vector<bool> first_;  // per open nested list or map: nothing written yet
  bool afterKey_ = false;
};

std::string assetPath(std::string_view code) { return "translations/" + std::string(code) + ".json"; }

}  // namespace

TranslationsManager& TranslationsManager::shared() {
  static TranslationsManager instance;
  return instance;
}

const std::array<std::string_view, 12>& TranslationsManager::loadOrder() { return kLoadOrder; }

void TranslationsManager::setDevLog(DevLog log) {
  const std::lock_guard lock(logMutex_);
  devLog_ = std::move(log);
}

void TranslationsManager::log(const std::string& line) const {
  const std::lock_guard lock(logMutex_);
  if (devLog_) devLog_(line);
}

TranslationsManager::Slot& TranslationsManager::slotFor(std::string_view code) const {
  return slots_[languageIndex(code)];
}

bool TranslationsManager::isDecoded(std::string_view code) const {
  return slotFor(code).decoded.load(std::memory_order_acquire);
}

const TranslationMap& TranslationsManager::getTranslationsForLanguage(std::string_view code) const {
  const std::size_t index = languageIndex(code);
  ensureDecoded(index);
  return slots_[index].map;
}

std::size_t TranslationsManager::decodeInto(const AssetReader& assets, std::string_view code,
                                            TranslationMap& map) const {
  const std::string path = assetPath(code);
  std::string text;
  try {
    text = assets.readText(path);
  } catch (const AssetError& e) {
    throw TranslationLoadError(std::string(code), e.what());
  }
  MemberReader reader;
  const bool parsed = Json::sax_parse(text, &reader);
  if (!reader.foundType.empty()) {
    throw TranslationLoadError(std::string(code), path + ": expected a JSON object, found " + reader.foundType);
  }
  if (!parsed) throw TranslationLoadError(std::string(code), path + ": invalid JSON: " + reader.error);
  // Applied only once the whole file has been read: a broken file changes
  // nothing.
  std::unordered_set<std::string_view> keys;
  for (auto& [key, value] : reader.members) {
    keys.insert(key);
    map.set(key, std::move(value));
  }
  return keys.size();
}

void TranslationsManager::ensureDecoded(std::size_t index) const {
  Slot& slot = slots_[index];
  if (slot.decoded.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(slot.mutex);
  if (slot.decoded.load(std::memory_order_relaxed)) return;
  if (lazyAssets_) {
    const std::string_view code = kSupportedLanguages[index];
    try {
      const std::size_t entries = decodeInto(*lazyAssets_, code, slot.map);
      log(std::string(code) + " ENTRIES : " + std::to_string(entries));
    } catch (const TranslationLoadError& e) {
      // Tried once: the language shows English rather than reading a broken
      // file on every lookup.
      log("Error loading " + std::string(code) + " translations: " + e.what());
    }
  }
  slot.decoded.store(true, std::memory_order_release);
}

void TranslationsManager::prefetch(std::string_view code) const { ensureDecoded(languageIndex(code)); }

void TranslationsManager::loadAllTranslations(const AssetReader& assets) {
  std::optional<TranslationLoadError> firstError;
  for (std::string_view code : kLoadOrder) {
    Slot& slot = slotFor(code);
    const std::lock_guard lock(slot.mutex);
    try {
      const std::size_t entries = decodeInto(assets, code, slot.map);
      log(std::string(code) + " ENTRIES : " + std::to_string(entries));
      slot.decoded.store(true, std::memory_order_release);
    } catch (const TranslationLoadError& e) {
      log("Error loading " + std::string(code) + " translations: " + e.what());
      if (!firstError) firstError = e;
    }
  }
  // Dropped after a failed load as well: the English map may have changed,
  // and a stale reverse map would hand out keys of texts that are gone.
  valueToKey_.reset();
  if (firstError) {
    log(std::string("Error loading translations: ") + firstError->what());
    throw *firstError;
  }
  loaded_ = true;
}

void TranslationsManager::loadTranslations(std::shared_ptr<const AssetReader> assets, std::string_view startLanguage) {
  const auto fail = [this](const TranslationLoadError& e) {
    log("Error loading " + e.languageCode() + " translations: " + e.what());
    log(std::string("Error loading translations: ") + e.what());
    throw e;
  };
  for (std::string_view code : kLoadOrder) {
    if (!assets->exists(assetPath(code))) {
      fail(TranslationLoadError(std::string(code), "Unable to load asset: \"" + assetPath(code) + "\""));
    }
  }
  const std::string_view start = kSupportedLanguages[languageIndex(startLanguage)];
  std::string summary = "translations: ";
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const std::string_view code = kSupportedLanguages[i];
    Slot& slot = slots_[i];
    const std::lock_guard lock(slot.mutex);
    if (code != kFallbackLanguage && code != start) {
      // Read again from the new source when first asked, like a second load.
      slot.decoded.store(false, std::memory_order_release);
      ++waiting;
      continue;
    }
    try {
      const std::size_t entries = decodeInto(*assets, code, slot.map);
      summary += std::string(code) + " " + std::to_string(entries) + " entries, ";
    } catch (const TranslationLoadError& e) {
      fail(e);
    }
    slot.decoded.store(true, std::memory_order_release);
  }
  lazyAssets_ = std::move(assets);
  valueToKey_.reset();
  log(summary + std::to_string(waiting) + " languages decoded when first used");
  loaded_ = true;
}

const std::unordered_map<std::string, std::vector<std::string>>& TranslationsManager::valueToKey() const {
  if (!valueToKey_) {
    std::unordered_map<std::string, std::vector<std::string>> reverse;
    const TranslationMap& english = getTranslationsForLanguage(kFallbackLanguage);
    reverse.reserve(english.size());
    for (const auto& [key, text] : english.entries()) reverse[text].push_back(key);
    valueToKey_ = std::move(reverse);
  }
  return *valueToKey_;
}

std::vector<std::string> TranslationsManager::candidateKeys(const std::string& keyOrText) const {
  const auto& reverse = valueToKey();
  auto it = reverse.find(keyOrText);
  return it == reverse.end() ? std::vector<std::string>{keyOrText} : it->second;
}

std::string TranslationsManager::getKey(const std::string& text) const {
  // The first key of a text that several keys share.
  const auto& reverse = valueToKey();
  auto it = reverse.find(text);
  return it == reverse.end() ? text : it->second.front();
}

std::string TranslationsManager::getTranslation(const std::string& keyOrText, std::string_view languageCode) const {
  // A text shared by several keys takes the translation of whichever key the
  // language has: a newer key with the same English text must not hide an
  // older key's translation.
  const std::vector<std::string> keys = candidateKeys(keyOrText);
  const TranslationMap& map = getTranslationsForLanguage(languageCode);
  for (const std::string& key : keys) {
    if (const std::string* text = map.find(key)) return *text;
  }
  if (const std::string* text = getTranslationsForLanguage(kFallbackLanguage).find(keys.front())) return *text;
  return keyOrText;
}

std::string_view TranslationsManager::pdfLanguageCode(PDFLanguages language) {
  const int index = static_cast<int>(language);
  if (index < 0 || index >= kPDFLanguageCount) return kFallbackLanguage;
  return kPdfCodes[static_cast<std::size_t>(index)];
}

std::string TranslationsManager::getTranslationForPDF(const std::string& keyOrText, PDFLanguages language) const {
  const TranslationMap& map = getTranslationsForLanguage(pdfLanguageCode(language));
  if (const std::string* text = map.find(keyOrText)) return *text;
  const auto& reverse = valueToKey();
  if (auto it = reverse.find(keyOrText); it != reverse.end()) {
    for (const std::string& key : it->second) {
      if (const std::string* text = map.find(key)) return *text;
    }
  }
  if (const std::string* text = getTranslationsForLanguage(kFallbackLanguage).find(keyOrText)) return *text;
  return keyOrText;
}

std::string TranslationsManager::translateKey(const std::string& key, std::string_view languageCode) const {
  if (const std::string* text = getTranslationsForLanguage(languageCode).find(key)) return *text;
  if (const std::string* text = getTranslationsForLanguage(kFallbackLanguage).find(key)) return *text;
  return key;
}

}  // namespace tarvano::localization
