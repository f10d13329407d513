/*
 * Turns each user moment into one scheduled notification and keeps its fire time in the
 * preferences box while it is pending. Arming schedules and records, disarming withdraws only what
 * is recorded, and the re-plan replays the records against the service, so the box entry ties the
 * three together. Clock, zone, box and service are read from the container at each call, and
 * nothing but the container pointer is held here.
 */
#include "providers/notification_providers/lifecycle_triggers.h"

#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/notification_providers/notification_providers.h"
#include "core/state/provider_container.h"
#include "services/notification_service.h"
#include "storage/box.h"

namespace tarvano::notifications {

using engagement::LifecycleTrigger;

LocalLifecycleTriggers::LocalLifecycleTriggers(providers::ProviderContainer& container) : container_(&container) {}

// False as well once the container is gone, so a caller that got true may read from the container
// without another check.
bool LocalLifecycleTriggers::enabled() const {
  return container_ && container_->read(notificationPreferencesProvider).isActive(NotificationChannel::lifecycle);
}

void LocalLifecycleTriggers::arm(LifecycleTrigger trigger) {
  if (!enabled()) return;
  const NotificationPreferences& prefs = container_->read(notificationPreferencesProvider);
  const TimeOfDay at = prefs.timeFor(NotificationChannel::lifecycle);
  const DateTime now = container_->read(kundali::clockProvider)->now();
  const DateTime fire =
      engagement::lifecycleFireTime(trigger, now, at.hour, at.minute, container_->read(notificationZoneProvider)());
  const auto& info = engagement::infoOf(trigger);
  const std::shared_ptr<storage::Box> box = container_->read(notificationPrefsBoxProvider);
  const storage::BoxKey key(engagement::lifecycleKey(trigger));
  // The record follows the service's answer: a refused request also drops the record of an earlier
  // arming, so reapply() has nothing stale to bring back.
  if (container_->read(notificationServiceProvider)
          ->scheduleAt(fire, std::string(info.body), std::string(info.name), info.slot, std::string(info.title))) {
    box->put(key, storage::Value(fire.millisecondsSinceEpoch()));
  } else {
    box->deleteKey(key);
  }
}

void LocalLifecycleTriggers::disarm(LifecycleTrigger trigger) {
  if (!container_) return;
  const std::shared_ptr<storage::Box> box = container_->read(notificationPrefsBoxProvider);
  const storage::BoxKey key(engagement::lifecycleKey(trigger));
  // No record means nothing is pending, so a repeated disarm cancels nothing and writes no log
  // line.
  if (!box->containsKey(key)) return;
  box->deleteKey(key);
  container_->read(notificationServiceProvider)->cancelSlot(engagement::infoOf(trigger).slot);
  container_->read(notificationLogProvider)("lifecycle: disarmed " + std::string(engagement::infoOf(trigger).name));
}

void LocalLifecycleTriggers::noteAppOpen() {
  arm(LifecycleTrigger::comeBack);
  arm(LifecycleTrigger::longGone);
}

void LocalLifecycleTriggers::reapply() {
  if (!container_) return;
  const std::shared_ptr<storage::Box> box = container_->read(notificationPrefsBoxProvider);
  NotificationService& service = *container_->read(notificationServiceProvider);
  if (!enabled()) {
    for (const auto& info : engagement::kLifecycleTriggers) {
      box->deleteKey(storage::BoxKey(engagement::lifecycleKey(info.trigger)));
      service.cancelSlot(info.slot);
    }
    return;
  }
  const DateTime now = container_->read(kundali::clockProvider)->now();
  for (const auto& info : engagement::kLifecycleTriggers) {
    const storage::BoxKey key(engagement::lifecycleKey(info.trigger));
    const storage::Value stored = box->get(key);
    // A trigger that was never armed has no integer here and is left alone.
    if (!stored.is<std::int64_t>()) continue;
    const DateTime fire = DateTime::fromMillisecondsSinceEpoch(stored.as<std::int64_t>());
    // The stored instant is used as it is, not worked out again from the present delivery time. A
    // fire time equal to now is not after it, so that record is dropped.
    if (fire.isAfter(now) &&
        service.scheduleAt(fire, std::string(info.body), std::string(info.name), info.slot, std::string(info.title))) {
      continue;
    }
    box->deleteKey(key);
  }
}

void useLocalLifecycleTriggers(providers::ProviderContainer& container) {
  container.overrideWith(engagement::lifecycleTriggersProvider,
                         providers::Provider<std::shared_ptr<engagement::LifecycleTriggers>>(
                             "lifecycleTriggersProvider", [](providers::Ref& ref) {
                               return std::make_shared<LocalLifecycleTriggers>(ref.container());
                             }));
}

}  // namespace tarvano::notifications
