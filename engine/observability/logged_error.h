#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace tarvano::observability {

// The error object attached to a log record or a captured exception. C++
// exceptions do not outlive their catch block in a form we can print later,
// so a record keeps what it needs as text: the runtime type name (reported
// as the exception type and used by the provider observer) and the text
// form (what() for a std::exception).
struct LoggedError {
  std::string type;
  std::string text;

  LoggedError() = default;
  LoggedError(std::string type, std::string text);
  // Implicit on purpose: `AppLogger::exception(e, ...)` inside a catch block.
  LoggedError(const std::exception& error);  // NOLINT(google-explicit-constructor)

  // From a stored exception; a non-std exception has type "Unknown" and the
  // text "Unknown exception". A null pointer gives the same.
  static LoggedError fromException(const std::exception_ptr& error);
  // Of the exception being handled (inside a catch block).
  static LoggedError current();
};

// The demangled name of a type_info, e.g. "std::runtime_error".
std::string typeNameOf(const std::type_info& type);

// The short message of an exception: the text after its first ":", trimmed;
// the whole text when it has no ":" or ends with its first ":".
struct ExceptionExtension {
  static std::string message(std::string_view textForm);
  static std::string message(const LoggedError& error) { return message(error.text); }
  static std::string message(const std::exception& error) { return message(std::string_view(error.what())); }
};

}  // namespace tarvano::observability
