#include "storage/box_key.h"

#include <algorithm>

#include "storage/storage_error.h"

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
  // UTF-8 bytes sort like code points, and code points like UTF-16 units,
  // except that characters above U+FFFF (lead bytes F0-F4; surrogate pairs
  // D800-DBFF in UTF-16) sort before U+E000..U+FFFF (lead bytes EE-EF).
  // Lead bytes never occur as continuation bytes, so swapping those two
  // groups of byte values gives the UTF-16 order with one byte comparison.
  const auto rank = [](char c) -> unsigned {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xEE && b <= 0xEF) return b + 5u;  // to F3-F4
    if (b >= 0xF0 && b <= 0xF4) return b - 2u;  // to EE-F2
    return b;
  };
  const std::size_t common = std::min(a.size(), b.size());
  const auto mismatch = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin());
  if (mismatch.first == a.begin() + static_cast<std::ptrdiff_t>(common)) return a.size() <=> b.size();
  return rank(*mismatch.first) <=> rank(*mismatch.second);
}

}  // namespace tarvano::storage
