#include "localization/translations_manager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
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

// Length of the UTF-8 sequence at `p` (before `end`), or 0 when it is not
// well-formed (overlong forms, surrogates and code points past U+10FFFF
// included), the ranges the JSON reader takes.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const auto within = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
  const std::size_t left = static_cast<std::size_t>(end - p);
  const unsigned char c = p[0];
  if (within(c, 0xC2, 0xDF)) return left >= 2 && within(p[1], 0x80, 0xBF) ? 2 : 0;
  if (within(c, 0xE0, 0xEF)) {
    if (left < 3) return 0;
    const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : 0xBF;
    return within(p[1], low, high) && within(p[2], 0x80, 0xBF) ? 3 : 0;
  }
  if (within(c, 0xF0, 0xF4)) {
    if (left < 4) return 0;
    const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
    return within(p[1], low, high) && within(p[2], 0x80, 0xBF) && within(p[3], 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// The translation files' own form: one JSON object whose values are all
// strings. Its strings are unescaped in place (an escape is never shorter
// than what it stands for), so the members view into `text` and no string
// is allocated. False for anything else (another kind of value, a byte
// order mark, malformed JSON), with `text` then partly rewritten: the
// general reader takes such a file from the start.
class TextObjectReader {
 public:
  explicit TextObjectReader(std::string& text)
      : p_(reinterpret_cast<unsigned char*>(text.data())), end_(p_ + text.size()) {}

  bool read(std::vector<TranslationMap::Entry>& members) {
    skipSpace();
    if (!take('{')) return false;
    skipSpace();
    if (!take('}')) {
      for (;;) {
        std::string_view key, value;
        if (!readString(key)) return false;
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
        if (!readString(value)) return false;
        members.emplace_back(key, value);
        skipSpace();
        if (take('}')) break;
        if (!take(',')) return false;
        skipSpace();
      }
    }
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool take(char c) {
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) return false;
    ++p_;
    return true;
  }
  bool hex4(std::uint32_t& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      const unsigned char c = *p_;
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        value |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        value |= c - 'A' + 10;
      } else {
        return false;
      }
    }
    return true;
  }
  // After the backslash of "\u": the code point of one escape or of an
  // escaped surrogate pair.
  bool codePoint(std::uint32_t& code) {
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code < 0xD800 || code > 0xDBFF) return true;
    std::uint32_t low = 0;
    if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    return true;
  }
  static unsigned char* writeUtf8(unsigned char* out, std::uint32_t code) {
    if (code < 0x80) {
      *out++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    return out;
  }
  bool readString(std::string_view& out) {
    if (!take('"')) return false;
    unsigned char* const start = p_;
    unsigned char* w = p_;  // where the unescaped text goes, never past p_
    while (p_ != end_) {
      const unsigned char c = *p_;
      if (c == '"') {
        out = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(w - start));
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c < 0x80 && c != '\\') {
        *w++ = *p_++;
        continue;
      }
      if (c >= 0x80) {
        const std::size_t length = utf8Length(p_, end_);
        if (length == 0) return false;
        for (std::size_t i = 0; i < length; ++i) *w++ = *p_++;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) return false;
      const unsigned char escaped = *p_++;
      switch (escaped) {
        case '"': *w++ = '"'; break;
        case '\\': *w++ = '\\'; break;
        case '/': *w++ = '/'; break;
        case 'b': *w++ = '\b'; break;
        case 'f': *w++ = '\f'; break;
        case 'n': *w++ = '\n'; break;
        case 'r': *w++ = '\r'; break;
        case 't': *w++ = '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!codePoint(code)) return false;
          w = writeUtf8(w, code);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  unsigned char* p_;
  unsigned char* const end_;
};

std::string assetPath(std::string_view code) { return "translations/" + std::string(code) + ".json"; }

}  // namespace

TranslationsManager& TranslationsManager::shared() {
  static TranslationsManager instance;
  return instance;
}

const std::array<std::string_view, 12>& TranslationsManager::loadOrder() { return kLoadOrder; }

void TranslationsManager::resetForTesting() {
  for (Slot& slot : slots_) {
    const std::lock_guard lock(slot.mutex);
    slot.map.clear();
    slot.decoded.store(false, std::memory_order_release);
  }
  lazyAssets_.reset();
  dropEnglishTexts();
  setDevLog({});
  loaded_ = false;
}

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
  const auto read = [&] {
    try {
      return assets.readText(path);
    } catch (const AssetError& e) {
      throw TranslationLoadError(std::string(code), e.what());
    }
  };
  std::string text = read();
  std::vector<TranslationMap::Entry> members;
  if (!TextObjectReader(text).read(members)) {
    // Not the files' usual form: the general reader says what is wrong, or
    // gives the other kinds of values their text form.
    members.clear();
    text = read();
    MemberReader reader;
    const bool parsed = Json::sax_parse(text, &reader);
    if (!reader.foundType.empty()) {
      throw TranslationLoadError(std::string(code), path + ": expected a JSON object, found " + reader.foundType);
    }
    if (!parsed) throw TranslationLoadError(std::string(code), path + ": invalid JSON: " + reader.error);
    // One block for all the members, as a file of texts is kept.
    std::size_t size = 0;
    for (const auto& [key, value] : reader.members) size += key.size() + value.size();
    text.clear();
    text.reserve(size);
    std::vector<std::pair<std::size_t, std::size_t>> offsets;
    offsets.reserve(reader.members.size());
    for (const auto& [key, value] : reader.members) {
      offsets.emplace_back(text.size(), key.size());
      text += key;
      text += value;
    }
    const std::string_view block(text);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const auto [at, keySize] = offsets[i];
      members.emplace_back(block.substr(at, keySize), block.substr(at + keySize, reader.members[i].second.size()));
    }
  }
  // Applied only once the whole file has been read: a broken file changes
  // nothing.
  const bool wasEmpty = map.empty();
  std::size_t distinct = 0;
  if (!wasEmpty) {
    std::unordered_set<std::string_view> keys;
    for (const auto& member : members) keys.insert(member.first);
    distinct = keys.size();
  }
  map.merge(std::move(text), members);
  return wasEmpty ? map.size() : distinct;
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
  dropEnglishTexts();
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
  dropEnglishTexts();
  log(summary + std::to_string(waiting) + " languages decoded when first used");
  loaded_ = true;
}

void TranslationsManager::dropEnglishTexts() {
  const std::lock_guard lock(reverseMutex_);
  englishTexts_.reset();
}

const TextIndex& TranslationsManager::englishTexts() const {
  const std::lock_guard lock(reverseMutex_);
  if (!englishTexts_) englishTexts_ = std::make_unique<TextIndex>(getTranslationsForLanguage(kFallbackLanguage));
  return *englishTexts_;
}

std::vector<std::string_view> TranslationsManager::candidateKeys(const std::string& keyOrText) const {
  std::vector<std::string_view> keys = englishTexts().keysOf(keyOrText);
  if (keys.empty()) keys.emplace_back(keyOrText);
  return keys;
}

std::string TranslationsManager::getKey(const std::string& text) const {
  // The first key of a text that several keys share.
  const std::string_view* key = englishTexts().firstKeyOf(text);
  return key ? std::string(*key) : text;
}

std::string TranslationsManager::getTranslation(const std::string& keyOrText, std::string_view languageCode) const {
  // A text shared by several keys takes the translation of whichever key the
  // language has: a newer key with the same English text must not hide an
  // older key's translation.
  const std::vector<std::string_view> keys = candidateKeys(keyOrText);
  const TranslationMap& map = getTranslationsForLanguage(languageCode);
  for (const std::string_view key : keys) {
    if (const std::string_view* text = map.find(key)) return std::string(*text);
  }
  if (const std::string_view* text = getTranslationsForLanguage(kFallbackLanguage).find(keys.front())) {
    return std::string(*text);
  }
  return keyOrText;
}

std::string_view TranslationsManager::pdfLanguageCode(PDFLanguages language) {
  const int index = static_cast<int>(language);
  if (index < 0 || index >= kPDFLanguageCount) return kFallbackLanguage;
  return kPdfCodes[static_cast<std::size_t>(index)];
}

std::string TranslationsManager::getTranslationForPDF(const std::string& keyOrText, PDFLanguages language) const {
  const TranslationMap& map = getTranslationsForLanguage(pdfLanguageCode(language));
  if (const std::string_view* text = map.find(keyOrText)) return std::string(*text);
  for (const std::string_view key : englishTexts().keysOf(keyOrText)) {
    if (const std::string_view* text = map.find(key)) return std::string(*text);
  }
  if (const std::string_view* text = getTranslationsForLanguage(kFallbackLanguage).find(keyOrText)) {
    return std::string(*text);
  }
  return keyOrText;
}

std::string TranslationsManager::translateKey(const std::string& key, std::string_view languageCode) const {
  if (const std::string_view* text = getTranslationsForLanguage(languageCode).find(key)) return std::string(*text);
  if (const std::string_view* text = getTranslationsForLanguage(kFallbackLanguage).find(key)) {
    return std::string(*text);
  }
  return key;
}

}  // namespace tarvano::localization
