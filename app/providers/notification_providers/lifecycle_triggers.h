#pragma once

// Re-engagement reminders over the local notifications: armed some days
// after a user moment, withdrawn when the user does what they ask. The fire
// time is kept in "notification_prefs" while a reminder is pending.

#include <QPointer>

#include "app_export.h"
#include "providers/engagement/engagement_hooks.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::notifications {

class APP_EXPORT LocalLifecycleTriggers final : public engagement::LifecycleTriggers {
 public:
  explicit LocalLifecycleTriggers(providers::ProviderContainer& container);

  void arm(engagement::LifecycleTrigger trigger) override;
  void disarm(engagement::LifecycleTrigger trigger) override;
  // comeBack, then longGone.
  void noteAppOpen();
  // After a re-plan: stored reminders still ahead are scheduled again, the
  // rest forgotten; with reminders off every one is forgotten.
  void reapply();

 private:
  bool enabled() const;

  QPointer<providers::ProviderContainer> container_;
};

// The real reminders in place of the hook's silent default.
APP_EXPORT void useLocalLifecycleTriggers(providers::ProviderContainer& container);

}  // namespace tarvano::notifications
