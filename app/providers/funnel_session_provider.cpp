/*
 * Defines the app-wide holder of the link session, empty until one is set.
 */
#include "providers/funnel_session_provider.h"

namespace tarvano::funnel {

const providers::StateProvider<std::optional<FunnelSession>> funnelSessionProvider(
    "funnelSessionProvider", [](providers::Ref&) { return std::optional<FunnelSession>(); });

}  // namespace tarvano::funnel
