#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "features/notifications/notification_channel.h"

class QAbstractButton;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::settings {

// Diagnostics for the people who build and test the app: firing each
// notification channel, the permission and the queued list, push tokens,
// the rating prompt and the crash-reporting service's test event and logs.
// Its texts are fixed English texts; every result goes to the snack bar.
class APP_EXPORT DevModePage : public QWidget {
 public:
  DevModePage(providers::ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);

  // The button with that label, or null.
  QAbstractButton* button(const QString& label) const;

  void fire(notifications::NotificationChannel channel);
  void reschedule();
  void checkPermission();
  void requestPermission();
  void listPending();
  void scheduleTest();
  void checkPushTokens();
  void reregisterPush();
  void showRatingPrompt();
  void resetRating();
  void explainRating();
  // The test error after its dialog's OK.
  void sendTestError();
  void sendTestLog();

 private:
  QAbstractButton* addButton(QVBoxLayout* column, const QString& label, const QColor& color,
                             std::function<void()> onTap);
  void confirmTestError();
  void report(const QString& message);
  // Shows what the action answers (nothing when empty), or the prefix and
  // the error text when it throws.
  void attempt(const QString& failurePrefix, const std::function<QString()>& action);

  providers::ProviderContainer& container_;
};

}  // namespace tarvano::settings
