#include "core/observability/uncaught.h"

#include "core/startup/guarded_zone.h"

namespace tarvano::routing {

// Screens report through the one handler of the guarded zone.
void reportUncaught(const std::exception_ptr& error) noexcept { startup::GuardedZone::handleError(error); }

}  // namespace tarvano::routing
