#pragma once

// Decides what every channel delivers and keeps the pending notifications
// in line with the settings: each refresh re-plans the day series at the
// delivery plan's times, restores the stored reminders and re-sends the
// push registration when it changed.

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app_export.h"
#include "features/notifications/notification_schedule.h"
#include "core/state/provider.h"
#include "services/notification_service.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::notifications {

class APP_EXPORT NotificationScheduler : public QObject {
  Q_OBJECT

 public:
  explicit NotificationScheduler(providers::ProviderContainer& container, QObject* parent = nullptr);

  // Re-plans every channel, each series in a turn of the event loop of its
  // own; `done` runs once every series was handed over.
  // A refresh asked for while one runs is run once more after it, so each
  // channel ends cancelled and posted once.
  void refresh(std::function<void()> done = {});
  bool isRefreshing() const { return running_; }
  // Posts the channel's current content: at once, or once today's
  // horoscope or today's auspicious-day scan is in. `done` gets the
  // permission state, or what posting threw.
  using FireDone = std::function<void(NotificationFireResult, std::exception_ptr)>;
  void showNow(NotificationChannel channel, FireDone done);
  // Forgets the last push registration and sends it again.
  void registerPushAfterLogin();

 Q_SIGNALS:
  void refreshed();

 private:
  void runRefresh();
  // Runs the first slice in the next turn of the event loop, the rest each
  // in a turn after it, then ends the refresh's part.
  void runSlices(std::shared_ptr<std::deque<std::function<void()>>> slices);
  void finishOne();
  void scheduleNudge(const NotificationPreferences& prefs, int days);
  void scheduleRelationship(const NotificationPreferences& prefs, int days);
  void scheduleVerse(const NotificationPreferences& prefs, int days);
  void scheduleMuhurta(const NotificationPreferences& prefs, int days);
  void scheduleChartEvents(const NotificationPreferences& prefs, int days);
  void syncPush();
  TimeOfDay deliveryTime(NotificationChannel channel) const;
  std::optional<ChartInputs> chartInputs() const;
  void logFailure(const std::string& payloadName, const std::string& error) const;

  QPointer<providers::ProviderContainer> container_;
  bool running_ = false;
  bool again_ = false;
  int outstanding_ = 0;
  std::vector<std::function<void()>> waiting_;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<NotificationScheduler>> notificationSchedulerProvider;

}  // namespace tarvano::notifications
