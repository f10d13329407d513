#include "core/state/async_value.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tarvano::providers {

std::string typeNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

ErrorDescription ErrorDescription::of(const std::exception_ptr& error) {
  ErrorDescription d;
  if (!error) return d;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    d.type = typeNameOf(typeid(e));
    d.message = e.what();
  } catch (...) {
    // Not derived from std::exception: the thrown type is still known.
    if (const std::type_info* t = abi::__cxa_current_exception_type()) d.type = typeNameOf(*t);
  }
  return d;
}

void AsyncValueBase::setError(std::exception_ptr error) {
  ErrorDescription d = ErrorDescription::of(error);
  error_ = std::move(error);
  errorType_ = std::move(d.type);
  errorMessage_ = std::move(d.message);
}

}  // namespace tarvano::providers
