#pragma once

#include <memory>

#include "app_export.h"
#include "core/state/provider.h"

namespace tarvano::prefs {
class PrefsStore;
}

namespace tarvano::jaap {

// Haptic feedback of the jaap counter. The desktop has no actuator, so its
// form does nothing; tests put a recorder in its place.
class APP_EXPORT Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void lightImpact() = 0;
  virtual void mediumImpact() = 0;
  virtual void heavyImpact() = 0;
  virtual void selectionClick() = 0;
};

class APP_EXPORT DesktopHaptics final : public Haptics {
 public:
  void lightImpact() override {}
  void mediumImpact() override {}
  void heavyImpact() override {}
  void selectionClick() override {}
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<Haptics>> hapticsProvider;

// The preferences store that holds the user's own mantras: the one the
// start-up sets, or an in-memory store until it has.
extern APP_EXPORT const providers::Provider<std::shared_ptr<prefs::PrefsStore>> jaapPrefsProvider;
APP_EXPORT void setJaapPrefsStore(std::shared_ptr<prefs::PrefsStore> prefs);

}  // namespace tarvano::jaap
