#pragma once

#include <QFuture>

#include "app_export.h"

namespace tarvano::channel {
class BinaryMessenger;
}

namespace tarvano::updates {

// The app's side of the host's updater channel. Static members only; UI
// thread. The answer of "isSupported" is asked once and kept for the
// process.
class APP_EXPORT DesktopUpdater {
 public:
  static constexpr const char* kChannel = "com.orvelle.veltrana/updater";

  // The host's messenger, set at start-up. Without one the host counts as
  // having no updater.
  static void setMessenger(channel::BinaryMessenger* messenger);

  // The cached answer, or the host's: a missing answer, a host without the
  // channel and a platform error all give false (and are kept). An answer
  // that cannot be read fails the future and is not kept.
  static QFuture<bool> isSupported();
  // false when unsupported (without asking the host to check); otherwise the
  // host's answer to "checkForUpdates" (missing: false; platform error:
  // false; anything else unreadable fails the future).
  static QFuture<bool> checkForUpdates();

  // Tests: forgets the cached answer and the messenger.
  static void resetForTesting();
};

}  // namespace tarvano::updates
