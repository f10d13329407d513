/*
 * Translates provider events into telemetry. An update passes a filter on the new value and the
 * provider's name and, if it is kept, becomes a breadcrumb; a failure skips the filter and is
 * captured as an exception. No state is kept between calls, so each event is judged alone.
 */
#include "core/observability/provider_telemetry_observer.h"

#include <nlohmann/json.hpp>

#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "core/state/async_value.h"
#include "core/state/provider.h"
#include "text/unicode.h"

namespace tarvano::observability {

bool ProviderTelemetryObserver::shouldTrackProvider(std::string_view name) {
  // Both sides are lowered and compared as substrings, so a provider named "AuthProvider.family"
  // matches "authProvider".
  const std::string lower = text::toLowerUnicode(name);
  for (const auto tracked : trackedProviders) {
    if (lower.find(text::toLowerUnicode(tracked)) != std::string::npos) return true;
  }
  return false;
}

bool ProviderTelemetryObserver::isErrorState(const providers::ProviderValue& value) {
  return value.async && value.async->hasError();
}

std::string ProviderTelemetryObserver::errorType(const providers::ProviderValue& value) {
  // Repeats the error check, so it can be called on a value that was not tested first.
  if (!value.async || !value.async->hasError()) return "Unknown";
  return value.async->errorType();
}

void ProviderTelemetryObserver::didUpdateProvider(const providers::ProviderBase& provider,
                                                  const providers::ProviderValue&,
                                                  const providers::ProviderValue& next,
                                                  providers::ProviderContainer&) {
  const std::string name = provider.displayName();
  const bool error = isErrorState(next);
  // Errors are kept from every provider, healthy updates only from tracked ones: an untracked
  // "themeProvider" is dropped until its value has an error, and is then recorded as a warning.
  if (!error && !shouldTrackProvider(name)) return;
  nlohmann::ordered_json data = {{"provider", name}, {"has_error", error}};
  if (error) data["error_type"] = errorType(next);
  Telemetry::addBreadcrumb("Provider updated: " + name, "state", data,
                           error ? ServiceLevel::warning : ServiceLevel::debug);
}

void ProviderTelemetryObserver::providerDidFail(const providers::ProviderBase& provider,
                                                const std::exception_ptr& error, providers::ProviderContainer&) {
  const std::string name = provider.displayName();
  try {
    Telemetry::captureException(LoggedError::fromException(error), "", "Reactive provider failure: " + name,
                                {{"provider", name}, {"provider_type", provider.typeName()}}, ServiceLevel::error);
  } catch (...) {
    // The container keeps running whatever the reporter does.
  }
}

}  // namespace tarvano::observability
