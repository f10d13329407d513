/*
 * Turns an uncaught exception into a LoggedError and passes it to the app logger, its text behind
 * a fixed prefix.
 */
#include "routing/uncaught.h"

#include "observability/app_logger.h"
#include "observability/logged_error.h"

namespace tarvano::routing {

void reportUncaught(const std::exception_ptr& error) noexcept {
  const auto logged = observability::LoggedError::fromException(error);
  observability::AppLogger::exception(logged, {}, "Uncaught zone error: " + logged.text, "zone.error", true);
}

}  // namespace tarvano::routing
