#include "core/startup/push_messaging.h"

namespace tarvano::startup {

void PushMessaging::initialize() {}

void PushMessaging::onBackgroundMessage(PushBackgroundHandler handler) { backgroundHandler_ = std::move(handler); }

std::optional<QString> PushMessaging::deviceToken() const { return std::nullopt; }

void pushBackgroundHandler(const PushMessage&) {}

}  // namespace tarvano::startup
