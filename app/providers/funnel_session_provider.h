#pragma once

#include <optional>
#include <string>

#include "app_export.h"
#include "core/state/notifier.h"

namespace tarvano::funnel {

// The run is a visit through a quick-kundali link. Started once the link's
// charts are in place and never cleared; a later link replaces it.
struct FunnelSession {
  std::optional<std::string> leadToken;
  bool operator==(const FunnelSession&) const = default;
};

// None at start.
extern APP_EXPORT const providers::StateProvider<std::optional<FunnelSession>> funnelSessionProvider;

}  // namespace tarvano::funnel
