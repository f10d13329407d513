#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "channel/binary_messenger.h"

namespace tarvano::channel {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
// Insertion order is kept, as the peer's maps keep it.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

// A value of the standard message codec. Integers that fit 32 bits are
// written as int32, others as int64, as the peer does.
class EncodableValue {
 public:
  using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                               std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                               std::vector<double>, EncodableList, EncodableMap, std::vector<float>>;

  EncodableValue() = default;
  EncodableValue(std::nullptr_t) {}
  EncodableValue(bool v) : value_(v) {}
  EncodableValue(std::int32_t v) : value_(v) {}
  EncodableValue(std::int64_t v) : value_(v) {}
  EncodableValue(double v) : value_(v) {}
  EncodableValue(const char* v) : value_(std::string(v)) {}
  EncodableValue(std::string v) : value_(std::move(v)) {}
  EncodableValue(std::vector<std::uint8_t> v) : value_(std::move(v)) {}
  EncodableValue(std::vector<std::int32_t> v) : value_(std::move(v)) {}
  EncodableValue(std::vector<std::int64_t> v) : value_(std::move(v)) {}
  EncodableValue(std::vector<double> v) : value_(std::move(v)) {}
  EncodableValue(std::vector<float> v) : value_(std::move(v)) {}
  EncodableValue(EncodableList v) : value_(std::move(v)) {}
  EncodableValue(EncodableMap v) : value_(std::move(v)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  template <typename T>
  bool is() const { return std::holds_alternative<T>(value_); }
  template <typename T>
  const T& get() const { return std::get<T>(value_); }
  const Variant& variant() const { return value_; }

  // The integer value of an int32 or int64, else nullopt.
  std::optional<std::int64_t> asInteger() const;

  bool operator==(const EncodableValue& other) const { return value_ == other.value_; }

 private:
  Variant value_;
};

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

// The reply of a method call: success carries a value; error carries a
// code, a message and details. An empty reply (no bytes) means the method
// is not implemented on the other side.
struct MethodResult {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::notImplemented;
  EncodableValue value;  // success
  std::string errorCode;
  std::optional<std::string> errorMessage;
  EncodableValue errorDetails;

  static MethodResult success(EncodableValue v) { return {Kind::success, std::move(v), {}, {}, {}}; }
  static MethodResult error(std::string code, std::optional<std::string> message = std::nullopt,
                            EncodableValue details = {}) {
    return {Kind::error, {}, std::move(code), std::move(message), std::move(details)};
  }
  static MethodResult notImplemented() { return {}; }
};

// The standard binary codec for messages and method calls on a channel.
namespace StandardCodec {

Bytes encodeMessage(const EncodableValue& value);
// Throws CodecError on truncated or malformed input.
EncodableValue decodeMessage(const Bytes& bytes);

Bytes encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(const Bytes& bytes);

Bytes encodeSuccessEnvelope(const EncodableValue& value);
Bytes encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message,
                          const EncodableValue& details = {});
// An empty byte list decodes as not implemented.
MethodResult decodeEnvelope(const Bytes& bytes);
Bytes encodeResult(const MethodResult& result);

}  // namespace StandardCodec

}  // namespace tarvano::channel
