/*
 * Moves record bodies between numbered fields and the value codec. Reading gathers count-prefixed
 * pairs into a map from which fields are taken by number; writing emits the same layout, so both
 * sides have to change together. The codec is held by reference and must outlive the reader or
 * writer.
 */
#include "storage/type_adapter.h"

#include <string>

#include "storage/codec_internal.h"
#include "storage/storage_error.h"

namespace tarvano::storage {

const Value& RecordFields::value(std::uint8_t number) const {
  // Static, so the returned reference stays valid after the call; a missing field looks the same
  // as a stored null.
  static const Value null;
  const auto it = fields_.find(number);
  return it == fields_.end() ? null : it->second;
}

const Value& RecordFields::present(std::uint8_t number) const {
  const auto it = fields_.find(number);
  if (it == fields_.end() || it->second.isNull()) {
    throw StorageError("Required field " + std::to_string(number) + " is missing from the stored record.");
  }
  return it->second;
}

void RecordFields::throwKind(std::uint8_t number, const Value& found, Value::Kind expected) {
  throw StorageError("Field " + std::to_string(number) + " of the stored record holds " +
                     std::string(Value::kindName(found.kind())) + ", expected " +
                     std::string(Value::kindName(expected)) + ".");
}

std::uint8_t RecordReader::readByte() { return decoder_.u8(); }

Value RecordReader::readValue() { return decoder_.value(); }

RecordFields RecordReader::readFields() {
  RecordFields fields;
  const std::uint8_t count = decoder_.u8();
  for (std::uint8_t i = 0; i < count; ++i) {
    const std::uint8_t number = decoder_.u8();
    // The number is read in its own statement because the order in which call arguments are
    // evaluated is unspecified.
    fields.set(number, decoder_.value());
  }
  return fields;
}

void RecordWriter::writeByte(std::uint8_t byte) { encoder_.u8(byte); }

void RecordWriter::writeValue(const Value& value) { encoder_.value(value); }

void RecordWriter::writeField(std::uint8_t number, const Value& value) {
  encoder_.u8(number);
  encoder_.value(value);
}

void RecordWriter::writeFields(std::initializer_list<std::pair<std::uint8_t, Value>> fields) {
  // The count is one byte: 256 fields would be written as 0. Checking first means nothing is
  // written on failure.
  if (fields.size() > 255) throw StorageError("A record holds at most 255 fields.");
  encoder_.u8(static_cast<std::uint8_t>(fields.size()));
  for (const auto& [number, value] : fields) writeField(number, value);
}

}  // namespace tarvano::storage
