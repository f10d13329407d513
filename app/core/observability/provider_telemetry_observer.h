#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app_export.h"
#include "core/state/provider_observer.h"

namespace tarvano::observability {

// Watches every provider of the root container: updates of a few key
// providers become breadcrumbs, any update into an error state a warn
// record, and a failing provider a captured exception.
class APP_EXPORT ProviderTelemetryObserver : public providers::ProviderObserver {
 public:
  static constexpr std::array<std::string_view, 3> trackedProviders{"authProvider", "kundaliStateProvider",
                                                                    "paymentProvider"};

  void didUpdateProvider(const providers::ProviderBase& provider, const providers::ProviderValue& previous,
                         const providers::ProviderValue& next, providers::ProviderContainer& container) override;
  void providerDidFail(const providers::ProviderBase& provider, const std::exception_ptr& error,
                       providers::ProviderContainer& container) override;

  static bool shouldTrackProvider(std::string_view name);
  // An AsyncValue in its error state or still carrying an earlier error.
  static bool isErrorState(const providers::ProviderValue& value);
  static std::string errorType(const providers::ProviderValue& value);
};

}  // namespace tarvano::observability
