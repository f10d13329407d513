#pragma once

// Connects the notification machinery to the running app: taps open their
// screens (and bring the window forward), and once local notifications
// have started, coming back to the foreground, a change of the user's own
// chart and a sign-in re-plan or re-register.

#include <QObject>
#include <QPointer>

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

  // The one-time start, after the first frame: shows what fell due while
  // the app was closed, then re-plans and notes the app opening.
  void start();
  bool started() const { return started_; }

  // What a tap does with its payload.
  void handlePayload(const std::string& payload);

 private:
  void bootstrap();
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
  providers::ProviderSubscription authListener_;
  providers::ProviderSubscription chartListener_;
};

}  // namespace tarvano::notifications
