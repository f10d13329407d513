#pragma once

// Registers the device's push token with the backend, with the user's Moon
// sign and whether the daily horoscope may come as a push message. An
// unchanged registration is not sent again in the same run.

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/notifications/push_registration.h"

namespace tarvano::network {
class BackendClient;
}

namespace tarvano::notifications {

struct APP_EXPORT PushRegistrationInputs {
  std::optional<QString> deviceToken;  // none on this desktop
  std::optional<QString> accessToken;  // none while signed out
  std::optional<int> moonSign;         // 1 .. 12
  bool horoscopeOptIn = false;
};

class APP_EXPORT PushService {
 public:
  using DevLog = std::function<void(const std::string& line)>;
  static constexpr int kTimeoutMs = 30000;

  // Sends the registration when it changed; never throws. The future ends
  // when nothing more will happen.
  static QFuture<void> syncRegistration(const PushRegistrationInputs& inputs, network::BackendClient* backend,
                                        const DevLog& log);
  // Forgets the last registration first, so it is sent even unchanged.
  static QFuture<void> registerAfterLogin(const PushRegistrationInputs& inputs, network::BackendClient* backend,
                                          const DevLog& log);
  // Which push tokens the device has; their values stay out of the text.
  static PushDiagnostics diagnose(const std::optional<QString>& deviceToken);
  static void resetForTesting();
};

}  // namespace tarvano::notifications
