#pragma once

// The byte-level reader and writer behind the frame codec and the record
// reader/writer. Internal to engine/storage.

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/box_key.h"
#include "storage/value.h"

namespace tarvano::storage {
class TypeRegistry;
}

namespace tarvano::storage::detail {

// Values nest at most this deep (lists and maps inside lists, maps and
// records), as in the channel codec: a crafted file must not exhaust the
// stack of the reader.
inline constexpr int kMaxValueNesting = 512;

class ValueEncoder {
 public:
  ValueEncoder(Bytes& out, const TypeRegistry& registry) : out_(out), registry_(registry) {}

  void u8(std::uint8_t b);
  void u32(std::uint32_t v);
  void f64(double d);
  void count(std::size_t n);
  void raw(const std::uint8_t* data, std::size_t size);
  void utf8(const std::string& s);  // byte count, then the bytes
  void key(const BoxKey& key);
  void value(const Value& v);

 private:
  Bytes& out_;
  const TypeRegistry& registry_;
  int depth_ = 0;
};

// Reads inside data[0, size) only; beyond it every read throws the short-read
// error.
class ValueDecoder {
 public:
  ValueDecoder(const std::uint8_t* data, std::size_t size, const TypeRegistry& registry)
      : data_(data), size_(size), registry_(registry) {}

  bool atEnd() const { return pos_ == size_; }
  std::uint8_t u8();
  std::uint32_t u32();
  double f64();
  BoxKey key();
  Value value();

 private:
  void need(std::size_t n) const;
  std::uint32_t count(std::size_t minItemBytes);
  std::string utf8(std::size_t n);
  DateTime dateTime(bool isUtc);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  const TypeRegistry& registry_;
  int depth_ = 0;
};

}  // namespace tarvano::storage::detail
