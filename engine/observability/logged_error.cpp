/*
 * Reduces an exception to two strings, its type name and its text, which stay valid after the
 * catch block ends. Stored and current exceptions both go through fromException.
 */
#include "observability/logged_error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "text/unicode.h"

namespace tarvano::observability {

LoggedError::LoggedError(std::string type, std::string text) : type(std::move(type)), text(std::move(text)) {}

// typeid on a reference to a polymorphic class gives the runtime type, so a std::runtime_error
// caught as std::exception keeps its own name.
LoggedError::LoggedError(const std::exception& error) : type(typeNameOf(typeid(error))), text(error.what()) {}

LoggedError LoggedError::fromException(const std::exception_ptr& error) {
  // Rethrowing a null pointer is undefined, so it skips to the fallback.
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return LoggedError(e);
    } catch (...) {
    }
  }
  return LoggedError("Unknown", "Unknown exception");
}

LoggedError LoggedError::current() { return fromException(std::current_exception()); }

std::string typeNameOf(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  if (status == 0 && demangled) return demangled.get();
  return type.name();
}

std::string ExceptionExtension::message(std::string_view textForm) {
  const auto colon = textForm.find(':');
  if (colon == std::string_view::npos || colon + 1 == textForm.size()) return std::string(textForm);
  // "Outer: inner: x" gives "inner: x".
  return text::trimUnicode(textForm.substr(colon + 1));
}

}  // namespace tarvano::observability
