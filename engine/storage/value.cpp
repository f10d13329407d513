/*
 * Supplies the text and the throwing helpers behind the templates of Value: kind names, class
 * names taken from run-time type information, and the StorageErrors built from both. Equality is
 * left to the variant.
 */
#include "storage/value.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "storage/storage_error.h"

namespace tarvano::storage {

namespace {

// "tarvano::models::KundaliModel" -> "KundaliModel".
std::string shortTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // When demangling fails the mangled name is used, so a message still identifies the type. The
  // text is copied before the buffer is freed.
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates with malloc, so the caller frees; a null pointer is harmless here.
  std::free(demangled);
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string typeNameOf(const std::type_info& type) { return shortTypeName(type.name()); }

// Record is polymorphic, so typeid gives the object's actual class, and a subclass gets its own
// name without overriding this.
std::string Record::typeName() const { return shortTypeName(typeid(*this).name()); }

std::string_view Value::kindName(Kind kind) {
  switch (kind) {
    case Kind::null: return "null";
    case Kind::integer: return "an integer";
    case Kind::real: return "a real number";
    case Kind::boolean: return "a boolean";
    case Kind::text: return "a text";
    case Kind::bytes: return "a list of bytes";
    case Kind::integerList: return "a list of integers";
    case Kind::realList: return "a list of real numbers";
    case Kind::booleanList: return "a list of booleans";
    case Kind::textList: return "a list of texts";
    case Kind::list: return "a list";
    case Kind::map: return "a map";
    case Kind::storedObjects: return "a list of stored objects";
    case Kind::dateTime: return "a date-time";
    case Kind::bigInt: return "a large integer";
    case Kind::record: return "a record";
  }
  // Reached only for a number outside the enumerators.
  return "a value";
}

// Different kinds are never equal: integer 1 does not match real 1.0. A real NaN does not equal
// even itself.
bool Value::operator==(const Value& other) const { return value_ == other.value_; }

void Value::throwIntegerOutOfRange() { throw StorageError("Integer is out of the signed 64-bit range."); }

void Value::throwKindMismatch(Kind expected) const {
  std::string found(kindName(kind()));
  // The dereference relies on the record constructor, which turns an empty pointer into the null
  // kind.
  if (kind() == Kind::record) found += " (" + std::get<RecordPtr>(value_)->typeName() + ")";
  throw StorageError("Expected " + std::string(kindName(expected)) + ", found " + found + ".");
}

void Value::throwRecordMismatch(const char* expectedType) const {
  throw StorageError("Expected a record of type " + shortTypeName(expectedType) + ", found " +
                     std::get<RecordPtr>(value_)->typeName() + ".");
}

}  // namespace tarvano::storage
