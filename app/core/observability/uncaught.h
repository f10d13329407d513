#pragma once

#include <exception>
#include <utility>

#include "app_export.h"

namespace tarvano::routing {

// An error that escaped a screen's event handler: logged at fatal level as
// "Uncaught zone error: " with the error, tag "zone.error", as every error
// nothing else caught.
APP_EXPORT void reportUncaught(const std::exception_ptr& error) noexcept;

// Runs a handler and reports what escapes it; a throw out of a Qt event
// handler would end the process.
template <class F>
void runGuarded(F&& handler) noexcept {
  try {
    std::forward<F>(handler)();
  } catch (...) {
    reportUncaught(std::current_exception());
  }
}

}  // namespace tarvano::routing
