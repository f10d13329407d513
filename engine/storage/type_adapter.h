#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "storage/value.h"

namespace tarvano::storage {

namespace detail {
class ValueDecoder;
class ValueEncoder;
}  // namespace detail

// The stored fields of one record: field number -> value.
class RecordFields {
 public:
  // Later pairs with the same number replace earlier ones.
  void set(std::uint8_t number, Value value) { fields_[number] = std::move(value); }

  bool contains(std::uint8_t number) const { return fields_.count(number) != 0; }
  // The stored value, or null when the field is missing.
  const Value& value(std::uint8_t number) const;

  // A field that must be present and of kind T (the record cannot be built
  // otherwise): throws StorageError when it is missing, null or another kind.
  template <class T>
  const T& required(std::uint8_t number) const {
    const Value& v = present(number);
    if (!v.is<T>()) throwKind(number, v, Value::kindOf<T>());
    return v.as<T>();
  }
  // A field that may be missing or null; any other kind than T throws.
  template <class T>
  std::optional<T> optional(std::uint8_t number) const {
    const Value& v = value(number);
    if (v.isNull()) return std::nullopt;
    if (!v.is<T>()) throwKind(number, v, Value::kindOf<T>());
    return v.as<T>();
  }
  // A nested record of kind R (or a subclass).
  template <class R>
  std::shared_ptr<const R> requiredRecord(std::uint8_t number) const {
    return recordOf<R>(number, present(number));
  }
  template <class R>
  std::shared_ptr<const R> optionalRecord(std::uint8_t number) const {
    const Value& v = value(number);
    if (v.isNull()) return nullptr;
    return recordOf<R>(number, v);
  }

 private:
  template <class R>
  std::shared_ptr<const R> recordOf(std::uint8_t number, const Value& v) const {
    if (v.is<RecordPtr>()) {
      if (auto typed = std::dynamic_pointer_cast<const R>(v.as<RecordPtr>())) return typed;
    }
    throwKind(number, v, Value::Kind::record);
  }
  const Value& present(std::uint8_t number) const;
  [[noreturn]] static void throwKind(std::uint8_t number, const Value& found, Value::Kind expected);

  std::map<std::uint8_t, Value> fields_;
};

// Reads the bytes of one stored record; every read stays inside the frame
// that holds it and throws "Not enough bytes available." beyond it.
class RecordReader {
 public:
  explicit RecordReader(detail::ValueDecoder& decoder) : decoder_(decoder) {}

  std::uint8_t readByte();
  // One value with its own type byte (records nested in it included).
  Value readValue();
  // The usual record body: a count byte, then that many pairs of field
  // number and value.
  RecordFields readFields();

 private:
  detail::ValueDecoder& decoder_;
};

// Writes the bytes of one stored record (after the type byte, which the store
// writes).
class RecordWriter {
 public:
  explicit RecordWriter(detail::ValueEncoder& encoder) : encoder_(encoder) {}

  void writeByte(std::uint8_t byte);
  void writeValue(const Value& value);
  // One field: its number, then its value with its own type byte.
  void writeField(std::uint8_t number, const Value& value);
  // The usual record body: the count, then the fields in the given order.
  void writeFields(std::initializer_list<std::pair<std::uint8_t, Value>> fields);

 private:
  detail::ValueEncoder& encoder_;
};

// Reads and writes one record kind. It is registered once with the store
// under its type id (0 to 223); its values are stored with type byte 32 + id.
class TypeAdapter {
 public:
  virtual ~TypeAdapter() = default;

  virtual int typeId() const = 0;
  // The record class this adapter writes; a value of exactly this class is
  // written by this adapter before any other that accepts it.
  virtual const std::type_info& recordType() const = 0;
  // Whether the record belongs to this kind (its class or a subclass).
  virtual bool accepts(const Record& record) const = 0;

  // Builds the record from its stored bytes; throws StorageError (or the
  // reader's short-read error) when the bytes do not form a valid record.
  virtual RecordPtr read(RecordReader& reader) const = 0;
  // Writes the record; it is of this adapter's kind.
  virtual void write(RecordWriter& writer, const Record& record) const = 0;
};

// The usual adapter of record class R: implement typeId, read and writeRecord.
template <class R>
class RecordAdapter : public TypeAdapter {
 public:
  const std::type_info& recordType() const final { return typeid(R); }
  bool accepts(const Record& record) const final { return dynamic_cast<const R*>(&record) != nullptr; }
  void write(RecordWriter& writer, const Record& record) const final {
    writeRecord(writer, static_cast<const R&>(record));
  }

 protected:
  virtual void writeRecord(RecordWriter& writer, const R& record) const = 0;
};

}  // namespace tarvano::storage
