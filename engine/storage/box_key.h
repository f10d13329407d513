#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tarvano::storage {

// A key of a box entry: an unsigned 32-bit integer or a UTF-8 text of at most
// 255 bytes (the length limit is checked when an entry is written).
class BoxKey {
 public:
  static constexpr std::uint32_t kMaxInteger = 0xFFFFFFFFu;

  // Integers outside 0 .. 4294967295 throw StorageError.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  BoxKey(T key) : key_(std::uint32_t{0}) {
    if (std::cmp_less(key, 0) || std::cmp_greater(key, kMaxInteger)) throwOutOfRange(std::to_string(key));
    key_ = static_cast<std::uint32_t>(key);
  }
  BoxKey(std::string key) : key_(std::move(key)) {}
  BoxKey(std::string_view key) : key_(std::string(key)) {}
  BoxKey(const char* key) : key_(std::string(key)) {}

  bool isInteger() const { return key_.index() == 0; }
  bool isText() const { return key_.index() == 1; }
  // Throws StorageError when the key is of the other kind.
  std::uint32_t integer() const;
  const std::string& text() const;

  // For messages: the integer in decimal, or the text in double quotes.
  std::string describe() const;

  bool operator==(const BoxKey& other) const = default;
  // The order of a box's index: integer keys first, ascending, then text
  // keys by their UTF-16 code units.
  std::strong_ordering operator<=>(const BoxKey& other) const;

 private:
  [[noreturn]] static void throwOutOfRange(const std::string& key);

  std::variant<std::uint32_t, std::string> key_;
};

// Compares two UTF-8 texts by their UTF-16 code units (the order in which
// text keys are listed).
std::strong_ordering compareUtf16(std::string_view a, std::string_view b);

}  // namespace tarvano::storage
