#pragma once

#include <exception>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::providers {

// Watches every provider of a container (telemetry, logging). The container
// calls these on the UI thread, synchronously, as things happen; values are
// views valid only during the call. Observers are not owned by the container
// and must outlive it.
class APP_EXPORT ProviderObserver {
 public:
  virtual ~ProviderObserver();

  // A provider was built for the first time. `value` is empty when the build
  // failed (providerDidFail follows).
  virtual void didAddProvider(const ProviderBase& provider, const ProviderValue& value, ProviderContainer& container);
  // A provider's value was replaced: by a notifier's setState or by a rebuild.
  virtual void didUpdateProvider(const ProviderBase& provider, const ProviderValue& previous,
                                 const ProviderValue& next, ProviderContainer& container);
  // A provider's state was dropped (auto-dispose, or the container ended).
  virtual void didDisposeProvider(const ProviderBase& provider, ProviderContainer& container);
  // Building a provider threw (for an asynchronous state, the error it was
  // turned into), or one of its dispose callbacks threw.
  virtual void providerDidFail(const ProviderBase& provider, const std::exception_ptr& error,
                               ProviderContainer& container);
};

}  // namespace tarvano::providers
