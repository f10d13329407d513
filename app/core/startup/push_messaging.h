#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "app_export.h"

namespace tarvano::startup {

// A push message as the handlers see it.
struct APP_EXPORT PushMessage {
  QString messageId;
  QVariantMap data;
};

using PushBackgroundHandler = std::function<void(const PushMessage&)>;

// Our push-messaging client. This desktop has no push service to register
// with: initialising succeeds, a background handler is kept, and there is
// never a device token, so nothing is registered with the backend.
class APP_EXPORT PushMessaging {
 public:
  virtual ~PushMessaging() = default;

  // Throws when the platform cannot be set up.
  virtual void initialize();
  virtual void onBackgroundMessage(PushBackgroundHandler handler);
  virtual std::optional<QString> deviceToken() const;

  const PushBackgroundHandler& backgroundHandler() const { return backgroundHandler_; }

 private:
  PushBackgroundHandler backgroundHandler_;
};

struct APP_EXPORT PushService {
  // Every platform this build runs on takes push messages.
  static bool isSupported() { return true; }
};

// Messages that arrive while the app is in the background: nothing to do.
APP_EXPORT void pushBackgroundHandler(const PushMessage& message);

}  // namespace tarvano::startup
