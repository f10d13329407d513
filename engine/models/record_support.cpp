/*
 * Supplies what the record adapters share: checked access to stored fields, error texts that name
 * the record and field, and the text form of optional values. A missing required field or a list
 * element of the wrong kind ends in a StorageError, so a record is not built from it. The list
 * readers accept a typed list, an empty list of another kind, or a general list whose elements are
 * checked one by one.
 */
#include "models/record_support.h"

#include "text/number_text.h"

namespace tarvano::models::detail {

using storage::Value;

std::string describeKind(Value::Kind kind) { return std::string(Value::kindName(kind)); }

std::string describeRecord(const std::type_info& type) { return "a " + storage::typeNameOf(type) + " record"; }

// A record is described by its own type name, which tells more in an error than the kind shared by
// all records.
std::string describeValue(const Value& value) {
  if (value.is<storage::RecordPtr>()) return "a " + value.as<storage::RecordPtr>()->typeName() + " record";
  return describeKind(value.kind());
}

std::string StoredFields::fieldLabel(std::uint8_t number, std::string_view name) {
  return "field " + std::to_string(number) + " (" + std::string(name) + ")";
}

// Turns a null value into an error naming the field, so callers can go on to test the kind alone.
const Value& StoredFields::present(std::uint8_t number, std::string_view name) const {
  const Value& v = value(number);
  if (v.isNull()) {
    throw storage::StorageError("Cannot read " + std::string(recordName_) + ": required " + fieldLabel(number, name) +
                                " is missing.");
  }
  return v;
}

// Always throws, so callers need no return after it. `where` may be more than a field label, as in
// "element 2 of field 4 (name)".
void StoredFields::failAt(const std::string& where, const Value& found, const std::string& expected) const {
  throw storage::StorageError("Cannot read " + std::string(recordName_) + ": " + where + " holds " +
                              describeValue(found) + ", expected " + expected + ".");
}

// An empty list has no element that could contradict the wanted type, so the readers below accept
// it whatever its declared element kind. Values that are not lists give false, including null.
bool StoredFields::isEmptyList(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::bytes:
      return v.as<storage::Bytes>().empty();
    case Value::Kind::integerList:
      return v.as<std::vector<std::int64_t>>().empty();
    case Value::Kind::realList:
      return v.as<std::vector<double>>().empty();
    case Value::Kind::booleanList:
      return v.as<std::vector<bool>>().empty();
    case Value::Kind::textList:
      return v.as<std::vector<std::string>>().empty();
    case Value::Kind::list:
      return v.as<storage::ValueList>().empty();
    default:
      return false;
  }
}

// The result is a fresh copy and never null, because a missing field has already thrown in
// present.
std::shared_ptr<const std::vector<std::int64_t>> StoredFields::integerList(std::uint8_t number,
                                                                           std::string_view name) const {
  const Value& v = present(number, name);
  if (v.is<std::vector<std::int64_t>>())
    return std::make_shared<const std::vector<std::int64_t>>(v.as<std::vector<std::int64_t>>());
  auto out = std::make_shared<std::vector<std::int64_t>>();
  // Has to come before the general-list test, which would otherwise refuse an empty list of texts
  // or reals.
  if (isEmptyList(v)) return out;
  if (!v.is<storage::ValueList>()) failKind(number, name, v, "a list of integers");
  const auto& items = v.as<storage::ValueList>();
  out->reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // One wrong element fails the whole read, and its zero-based index goes into the message.
    if (!items[i].is<std::int64_t>()) {
      failAt("element " + std::to_string(i) + " of " + fieldLabel(number, name), items[i], "an integer");
    }
    out->push_back(items[i].as<std::int64_t>());
  }
  return out;
}

// Unlike integerList, a missing field is allowed and gives a null pointer, while a stored empty
// list gives a pointer to an empty vector. Callers must test the pointer before using it and can
// tell the two cases apart.
std::shared_ptr<const std::vector<double>> StoredFields::optionalRealList(std::uint8_t number,
                                                                          std::string_view name) const {
  const Value& v = value(number);
  if (v.isNull()) return nullptr;
  if (v.is<std::vector<double>>()) return std::make_shared<const std::vector<double>>(v.as<std::vector<double>>());
  auto out = std::make_shared<std::vector<double>>();
  if (isEmptyList(v)) return out;
  if (!v.is<storage::ValueList>()) failKind(number, name, v, "a list of real numbers");
  const auto& items = v.as<storage::ValueList>();
  out->reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is<double>()) {
      failAt("element " + std::to_string(i) + " of " + fieldLabel(number, name), items[i], "a real number");
    }
    out->push_back(items[i].as<double>());
  }
  return out;
}

std::string toText(const std::optional<std::string>& field) { return field ? *field : "null"; }

std::string toText(const std::optional<std::int64_t>& field) { return field ? text::intToText(*field) : "null"; }

std::string toText(const std::optional<double>& field) { return field ? text::numberToText(*field) : "null"; }

// The optional is tested before its value, so an absent flag prints "null" and is not mistaken for
// false.
std::string toText(const std::optional<bool>& field) {
  if (!field) return "null";
  return *field ? "true" : "false";
}

std::string toText(const std::optional<DateTime>& field) { return field ? field->toString() : "null"; }

// The separator goes before each element but the first: 1, 2 and 3 give "[1, 2, 3]", and an empty
// list gives "[]".
std::string toText(const std::vector<std::int64_t>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += text::intToText(list[i]);
  }
  out += "]";
  return out;
}

}  // namespace tarvano::models::detail
