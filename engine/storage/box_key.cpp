#include "storage/box_key.h"

#include "storage/storage_error.h"
#include "text/utf8_codec.h"

namespace tarvano::storage {

void BoxKey::throwOutOfRange(const std::string& key) {
  throw StorageError("Integer keys need to be in the range 0 - 4294967295, not " + key + ".");
}

std::uint32_t BoxKey::integer() const {
  if (!isInteger()) throw StorageError("The key " + describe() + " is not an integer.");
  return std::get<0>(key_);
}

const std::string& BoxKey::text() const {
  if (!isText()) throw StorageError("The key " + describe() + " is not a text.");
  return std::get<1>(key_);
}

std::string BoxKey::describe() const {
  if (isInteger()) return std::to_string(std::get<0>(key_));
  return "\"" + std::get<1>(key_) + "\"";
}

std::strong_ordering BoxKey::operator<=>(const BoxKey& other) const {
  if (isInteger() != other.isInteger()) return isInteger() ? std::strong_ordering::less : std::strong_ordering::greater;
  if (isInteger()) return std::get<0>(key_) <=> std::get<0>(other.key_);
  return compareUtf16(std::get<1>(key_), std::get<1>(other.key_));
}

std::strong_ordering compareUtf16(std::string_view a, std::string_view b) {
  // Code points compare like their UTF-16 units except that a character
  // above U+FFFF (a surrogate pair, D800-DBFF first) sorts before
  // U+E000..U+FFFF; comparing the first unit covers that case.
  const auto firstUnit = [](char32_t cp) -> char32_t {
    return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10);
  };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = text::decodeUtf8(a, i);
    const char32_t cb = text::decodeUtf8(b, j);
    if (ca == cb) continue;
    const bool bothWide = ca >= 0x10000 && cb >= 0x10000;
    return bothWide ? ca <=> cb : firstUnit(ca) <=> firstUnit(cb);
  }
  if (i < a.size()) return std::strong_ordering::greater;
  if (j < b.size()) return std::strong_ordering::less;
  // Only malformed bytes (all read as U+FFFD) get here unequal; order them
  // by bytes so that distinct texts never compare equal.
  return a.compare(b) <=> 0;
}

}  // namespace tarvano::storage
