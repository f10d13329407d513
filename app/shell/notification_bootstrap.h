#pragma once

// Connects the notification machinery to the running app: taps open their
// screens (and bring the window forward), and once local notifications
// have started, coming back to the foreground, a change of the user's own
// chart and a sign-in re-plan or re-register.

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

#include "app_export.h"
#include "core/state/provider_container.h"

class QWidget;

namespace tarvano::notifications {

class APP_EXPORT NotificationBootstrap : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kTraceLabel = "notification bootstrap";

  NotificationBootstrap(providers::ProviderContainer& container, QWidget* window, QObject* parent = nullptr);
  ~NotificationBootstrap() override;

  // The one-time start, after the first frame: re-arms the come-back
  // reminders, drops the reminders that fell due while the app was closed,
  // shows the day series' latest due day, then re-plans.
  void start();
  bool started() const { return started_; }

  // What a tap does with its payload. During the first run the payload is
  // kept and opened once the first run ends.
  void handlePayload(const std::string& payload);

 private:
  void bootstrap();
  // Coming back to the front re-plans only on a new day: the series cover
  // days ahead, and the settings re-plan on their own.
  void onActivated();
  std::string todayKey() const;
  bool inFirstRun() const;
  void holdUntilFirstRunEnds(const std::string& payload);
  void refreshSchedule();
  void noteAppOpen();
  void registerPushForNewSession();
  void goHome();
  void bringWindowForward();
  void log(const std::string& line) const;

  QPointer<providers::ProviderContainer> container_;
  QPointer<QWidget> window_;
  int tapListener_ = 0;
  bool started_ = false;
  bool wasAuthenticated_ = false;
  const void* lastChart_ = nullptr;
  std::string plannedDay_;
  std::optional<std::string> heldPayload_;
  providers::ProviderSubscription firstRunListener_;
  providers::ProviderSubscription authListener_;
  providers::ProviderSubscription chartListener_;
};

// Taps on a horoscope or verse notification open today's full-screen card
// over this window once its text is known.
APP_EXPORT void useHomeDeepLinks(providers::ProviderContainer& container, QWidget* window);

}  // namespace tarvano::notifications
