#pragma once

#include "app_export.h"

namespace tarvano::startup {

// What the first screens ask of the platform and would wait for on the
// window's thread, done ahead on workers while the start-up runs: the
// session bus's connection (notifications, the keyring) and the loading of
// the network-information plugins (the connectivity watch). The window's
// thread later finds them ready; nothing here is needed for correctness.
class APP_EXPORT PlatformWarmUp {
 public:
  // Once per process; later calls do nothing.
  static void start();
};

}  // namespace tarvano::startup
