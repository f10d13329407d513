#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "storage/box_key.h"
#include "time/date_time.h"

namespace tarvano::storage {

class Value;
class BoxBase;

using Bytes = std::vector<std::uint8_t>;
using ValueList = std::vector<Value>;
// Keys and values of any kind, in insertion order (as maps are written).
using ValueMap = std::vector<std::pair<Value, Value>>;

// An integer of any size, kept as its decimal text ("-123", "18446744073709551616").
struct BigInt {
  std::string decimal;
  bool operator==(const BigInt&) const = default;
};

// A list of stored objects of another box: that box's name and the keys of
// the objects in it.
struct StoredObjectList {
  std::string boxName;
  std::vector<BoxKey> keys;
  bool operator==(const StoredObjectList&) const = default;
};

// Base of every record kind kept in boxes (charts, places, profiles, ...).
// Records are immutable once built and are shared by pointer.
class Record {
 public:
  virtual ~Record() = default;
  // The record kind's name, for messages; by default the class name.
  virtual std::string typeName() const;
};
using RecordPtr = std::shared_ptr<const Record>;

// The unqualified class name of a type ("KundaliModel").
std::string typeNameOf(const std::type_info& type);

// A record that remembers the box and key it is stored under. The store binds
// it when it is put as an entry's value (or read from a box file) and unbinds
// it when that entry is replaced or deleted; one instance lives under at most
// one key of one box. Copies start unbound.
class StoredObject : public Record {
 public:
  StoredObject() = default;
  StoredObject(const StoredObject&) : Record() {}
  StoredObject& operator=(const StoredObject&) { return *this; }

  bool isInBox() const { return boxId_ != 0; }
  // Name of the box holding the object (empty when unbound).
  const std::string& boxName() const { return boxName_; }
  // Its key in that box (none when unbound).
  const std::optional<BoxKey>& key() const { return key_; }

 private:
  friend class BoxBase;
  mutable std::uint64_t boxId_ = 0;
  mutable std::string boxName_;
  mutable std::optional<BoxKey> key_;
};

// One value of a box entry: every kind the box file format can hold.
class Value {
 public:
  enum class Kind : std::uint8_t {
    null,
    integer,
    real,
    boolean,
    text,
    bytes,
    integerList,
    realList,
    booleanList,
    textList,
    list,
    map,
    storedObjects,
    dateTime,
    bigInt,
    record,
  };

  // Alternatives in the order of Kind.
  using Variant = std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes, std::vector<std::int64_t>,
                               std::vector<double>, std::vector<bool>, std::vector<std::string>, ValueList, ValueMap,
                               StoredObjectList, DateTime, BigInt, RecordPtr>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : value_(v) {}
  // Unsigned integers above the signed 64-bit range throw StorageError.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T v) : value_(std::int64_t{0}) {
    if (std::cmp_greater(v, INT64_MAX)) throwIntegerOutOfRange();
    value_ = static_cast<std::int64_t>(v);
  }
  Value(double v) : value_(v) {}
  Value(const char* v) : value_(std::string(v)) {}
  Value(std::string v) : value_(std::move(v)) {}
  Value(std::string_view v) : value_(std::string(v)) {}
  Value(Bytes v) : value_(std::move(v)) {}
  Value(std::vector<std::int64_t> v) : value_(std::move(v)) {}
  Value(std::vector<double> v) : value_(std::move(v)) {}
  Value(std::vector<bool> v) : value_(std::move(v)) {}
  Value(std::vector<std::string> v) : value_(std::move(v)) {}
  Value(ValueList v) : value_(std::move(v)) {}
  Value(ValueMap v) : value_(std::move(v)) {}
  Value(StoredObjectList v) : value_(std::move(v)) {}
  Value(DateTime v) : value_(v) {}
  Value(BigInt v) : value_(std::move(v)) {}
  template <class R>
    requires std::derived_from<R, Record>
  Value(std::shared_ptr<R> record) : value_(RecordPtr(std::move(record))) {
    if (!std::get<RecordPtr>(value_)) value_ = std::monostate{};
  }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::null; }
  const Variant& variant() const { return value_; }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  // The value as T; throws StorageError naming both kinds when it is another.
  template <class T>
  const T& as() const {
    if (const T* v = std::get_if<T>(&value_)) return *v;
    throwKindMismatch(kindOf<T>());
  }
  // The record as R (a subclass check); throws StorageError for anything else.
  template <class R>
  std::shared_ptr<const R> record() const {
    if (const RecordPtr* r = std::get_if<RecordPtr>(&value_)) {
      if (auto typed = std::dynamic_pointer_cast<const R>(*r)) return typed;
      throwRecordMismatch(typeid(R).name());
    }
    throwKindMismatch(Kind::record);
  }

  static std::string_view kindName(Kind kind);
  // The Kind of the alternative T.
  template <class T>
  static constexpr Kind kindOf() {
    return kindIn<T>(static_cast<Variant*>(nullptr));
  }

  // Records compare by identity (they define no equality of their own).
  bool operator==(const Value& other) const;

 private:
  template <class T, class... Ts>
  static constexpr Kind kindIn(std::variant<Ts...>*) {
    std::size_t index = 0;
    ((std::is_same_v<T, Ts> ? false : (++index, true)) && ...);
    return static_cast<Kind>(index);
  }
  [[noreturn]] static void throwIntegerOutOfRange();
  [[noreturn]] void throwKindMismatch(Kind expected) const;
  [[noreturn]] void throwRecordMismatch(const char* expectedType) const;

  Variant value_;
};

}  // namespace tarvano::storage
