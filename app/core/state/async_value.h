#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "app_export.h"

namespace tarvano::providers {

// The part of an AsyncValue that does not depend on the value's type, so
// observers (telemetry) can inspect any asynchronous state without knowing T.
class APP_EXPORT AsyncValueBase {
 public:
  enum class Kind { loading, data, error };

  Kind kind() const { return kind_; }
  bool isLoading() const { return kind_ == Kind::loading; }
  // True only for the error state itself.
  bool isError() const { return kind_ == Kind::error; }
  // True for the error state and for a loading or data value that still
  // carries the error of an earlier state.
  bool hasError() const { return static_cast<bool>(error_); }
  bool hasValue() const { return hasValue_; }

  const std::exception_ptr& error() const { return error_; }
  // The runtime type name of the error ("std::runtime_error"); "Unknown" when
  // there is none.
  const std::string& errorType() const { return errorType_; }
  // what() of the error; empty when there is none.
  const std::string& errorMessage() const { return errorMessage_; }

 protected:
  AsyncValueBase() = default;
  void setError(std::exception_ptr error);

  Kind kind_ = Kind::loading;
  bool hasValue_ = false;
  std::exception_ptr error_;
  std::string errorType_ = "Unknown";
  std::string errorMessage_;
};

// The demangled name of a type ("tarvano::providers::Provider<int>").
APP_EXPORT std::string typeNameOf(const std::type_info& type);

// Describes a caught exception: its demangled runtime type and what().
struct APP_EXPORT ErrorDescription {
  std::string type = "Unknown";
  std::string message;
  static ErrorDescription of(const std::exception_ptr& error);
};

// The state of something that arrives later: loading, data or error. A
// loading or error value may keep the value (and a loading value the error)
// of the state before it, see copyWithPrevious.
template <class T>
class AsyncValue : public AsyncValueBase {
 public:
  using ValueType = T;

  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.kind_ = Kind::data;
    v.value_.emplace(std::move(value));
    v.hasValue_ = true;
    return v;
  }
  static AsyncValue error(std::exception_ptr error) {
    AsyncValue v;
    v.kind_ = Kind::error;
    v.setError(std::move(error));
    return v;
  }
  template <class E>
  static AsyncValue errorOf(E error) {
    return AsyncValue::error(std::make_exception_ptr(std::move(error)));
  }

  // data(f()) or, when f throws, the error state holding what it threw.
  template <class F>
  static AsyncValue guard(F&& f) {
    try {
      return AsyncValue::data(f());
    } catch (...) {
      return AsyncValue::error(std::current_exception());
    }
  }

  // A loading value keeps the previous value and error; an error value keeps
  // the previous value; a data value stands alone.
  AsyncValue copyWithPrevious(const AsyncValue& previous) const {
    AsyncValue v = *this;
    if (kind_ == Kind::data) return v;
    if (!v.value_ && previous.value_) {
      v.value_ = previous.value_;
      v.hasValue_ = true;
    }
    if (kind_ == Kind::loading && !v.error_ && previous.error_) {
      v.error_ = previous.error_;
      v.errorType_ = previous.errorType_;
      v.errorMessage_ = previous.errorMessage_;
    }
    return v;
  }

  const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }

  // The value; rethrows the error when there is no value, and throws
  // std::logic_error while loading without one.
  const T& value() const {
    if (value_) return *value_;
    if (error_) std::rethrow_exception(error_);
    throw std::logic_error("AsyncValue: no value while loading");
  }

 private:
  AsyncValue() = default;
  std::optional<T> value_;
};

}  // namespace tarvano::providers
