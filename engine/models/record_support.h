#pragma once

// Shared by the chart records' sources only (not a public header): reading
// stored fields with named, kind-checked errors, and the value, text and
// JSON forms of single fields.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "models/record_text.h"
#include "storage/storage_error.h"
#include "storage/type_adapter.h"
#include "storage/value.h"
#include "time/date_time.h"

namespace tarvano::models::detail {

// "a text", "a Planets record", ...
std::string describeValue(const storage::Value& value);
std::string describeKind(storage::Value::Kind kind);
std::string describeRecord(const std::type_info& type);

// The stored fields of one record of the named kind. Every failure is a
// StorageError that names the record kind, the field number and name, and
// what was found instead of what was expected; it ends the reading of the
// box value that holds the record.
class StoredFields {
 public:
  StoredFields(storage::RecordFields fields, std::string_view recordName)
      : fields_(std::move(fields)), recordName_(recordName) {}

  // Null when the number was not stored (or was stored as null).
  const storage::Value& value(std::uint8_t number) const { return fields_.value(number); }

  // Throws when the field is missing or null.
  const storage::Value& present(std::uint8_t number, std::string_view name) const;

  template <class T>
  void read(std::uint8_t number, std::string_view name, std::optional<T>& out) const {
    const storage::Value& v = value(number);
    if (v.isNull()) {
      out.reset();
      return;
    }
    if (!v.is<T>()) failKind(number, name, v, describeKind(storage::Value::kindOf<T>()));
    out = v.as<T>();
  }
  void read(std::uint8_t number, std::string_view name, RecordText& out) const {
    std::optional<std::string> text;
    read(number, name, text);
    out = std::move(text);
  }

  template <class T>
  T required(std::uint8_t number, std::string_view name) const {
    const storage::Value& v = present(number, name);
    if (!v.is<T>()) failKind(number, name, v, describeKind(storage::Value::kindOf<T>()));
    return v.as<T>();
  }

  // A nested record of exactly kind R (the chart records are final).
  template <class R>
  std::shared_ptr<const R> optionalRecord(std::uint8_t number, std::string_view name) const {
    const storage::Value& v = value(number);
    if (v.isNull()) return nullptr;
    return recordOf<R>(number, name, v);
  }
  template <class R>
  std::shared_ptr<const R> requiredRecord(std::uint8_t number, std::string_view name) const {
    return recordOf<R>(number, name, present(number, name));
  }

  // Lists of nested records and lists of such lists. A stored list of any
  // length is taken as it is; an empty list of any list kind counts as an
  // empty list of records.
  template <class R>
  std::shared_ptr<const std::vector<std::shared_ptr<const R>>> recordList(std::uint8_t number,
                                                                          std::string_view name) const {
    return recordListAt<R>(fieldLabel(number, name), present(number, name));
  }
  template <class R>
  std::shared_ptr<const std::vector<std::shared_ptr<const std::vector<std::shared_ptr<const R>>>>> recordListList(
      std::uint8_t number, std::string_view name) const {
    const storage::Value& v = present(number, name);
    auto out = std::make_shared<std::vector<std::shared_ptr<const std::vector<std::shared_ptr<const R>>>>>();
    if (isEmptyList(v)) return out;
    if (!v.is<storage::ValueList>()) failKind(number, name, v, "a list of lists");
    const auto& items = v.as<storage::ValueList>();
    out->reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      out->push_back(recordListAt<R>("element " + std::to_string(i) + " of " + fieldLabel(number, name), items[i]));
    }
    return out;
  }

  // Integer lists: stored as a list of integers, or as a general list whose
  // elements are all integers.
  std::shared_ptr<const std::vector<std::int64_t>> integerList(std::uint8_t number, std::string_view name) const;
  // Real-number lists, likewise; null when the field is missing.
  std::shared_ptr<const std::vector<double>> optionalRealList(std::uint8_t number, std::string_view name) const;

  // "field 6 (latitude)".
  static std::string fieldLabel(std::uint8_t number, std::string_view name);
  [[noreturn]] void failKind(std::uint8_t number, std::string_view name, const storage::Value& found,
                             const std::string& expected) const {
    failAt(fieldLabel(number, name), found, expected);
  }
  // "Cannot read <record>: <where> holds <found>, expected <expected>."
  [[noreturn]] void failAt(const std::string& where, const storage::Value& found, const std::string& expected) const;

 private:
  static bool isEmptyList(const storage::Value& v);

  template <class R>
  std::shared_ptr<const R> recordOf(std::uint8_t number, std::string_view name, const storage::Value& v) const {
    if (v.is<storage::RecordPtr>()) {
      if (auto typed = std::dynamic_pointer_cast<const R>(v.as<storage::RecordPtr>())) return typed;
    }
    failKind(number, name, v, describeRecord(typeid(R)));
  }

  // The list v of records R; `where` names it in errors ("field 0
  // (ascendantPlanets)", "element 3 of field 1 (bhavChalitHouses)").
  template <class R>
  std::shared_ptr<const std::vector<std::shared_ptr<const R>>> recordListAt(const std::string& where,
                                                                            const storage::Value& v) const {
    auto out = std::make_shared<std::vector<std::shared_ptr<const R>>>();
    if (isEmptyList(v)) return out;
    const std::string expected = describeRecord(typeid(R));
    if (!v.is<storage::ValueList>()) failAt(where, v, "a list of " + expected.substr(2) + "s");
    const auto& items = v.as<storage::ValueList>();
    out->reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::shared_ptr<const R> typed;
      if (items[i].is<storage::RecordPtr>()) {
        typed = std::dynamic_pointer_cast<const R>(items[i].as<storage::RecordPtr>());
      }
      if (!typed) failAt("element " + std::to_string(i) + " of " + where, items[i], expected);
      out->push_back(std::move(typed));
    }
    return out;
  }

  storage::RecordFields fields_;
  std::string_view recordName_;
};

// The stored value of an optional field (null when absent).
template <class T>
storage::Value toValue(const std::optional<T>& field) {
  return field ? storage::Value(*field) : storage::Value();
}

inline storage::Value toValue(const RecordText& field) { return toValue(field.get()); }

// A list of records as a general list of nested records.
template <class R>
storage::Value recordListValue(const std::vector<std::shared_ptr<const R>>& records) {
  storage::ValueList list;
  list.reserve(records.size());
  for (const auto& record : records) list.emplace_back(record);
  return storage::Value(std::move(list));
}

// Field values as the diagnostic text forms print them: absent is "null",
// real numbers in their shortest form with ".0", date-times as
// "2026-03-02 10:00:00.000".
std::string toText(const std::optional<std::string>& field);
inline std::string toText(const RecordText& field) { return toText(field.get()); }
std::string toText(const std::optional<std::int64_t>& field);
std::string toText(const std::optional<double>& field);
std::string toText(const std::optional<bool>& field);
std::string toText(const std::optional<DateTime>& field);
std::string toText(const std::vector<std::int64_t>& list);

// Field values in JSON: absent is null.
template <class T>
nlohmann::ordered_json toJson(const std::optional<T>& field) {
  return field ? nlohmann::ordered_json(*field) : nlohmann::ordered_json(nullptr);
}
inline nlohmann::ordered_json toJson(const RecordText& field) { return toJson(field.get()); }

// Refuses a missing required member of a record being built: it would be
// written as absent and the record could then not be read back.
template <class P>
void requireMember(const P& pointer, const char* record, const char* field) {
  if (!pointer) throw std::invalid_argument(std::string(record) + ": " + field + " must be given.");
}

}  // namespace tarvano::models::detail
