#pragma once

#include "services/desktop_notifications.h"

namespace tarvano::bench {

// A notification server that takes everything and shows nothing, so a
// benchmark times the service alone.
class SilentPresenter : public notifications::NotificationPresenter {
 public:
  bool isAvailable() override { return true; }
  void show(int, const QString&, const QString&, const QString&) override {}
  void close(int) override {}
  void closeAll() override {}
};

}  // namespace tarvano::bench
