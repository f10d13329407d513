#pragma once

// The only component that talks to the desktop's notifications. It owns the
// identifier scheme and the payload texts. The desktop has no scheduler of
// its own, so the pending requests are kept in a box and an in-process
// timer shows each at its instant; what fell due while the app was closed
// is shown once at the next start.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/notifications/notification_channel.h"
#include "features/notifications/notification_schedule.h"
#include "time/clock.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::notifications {

class NotificationPresenter;

struct PendingNotification {
  int id = 0;
  std::string title;
  std::string body;
  std::string payload;
  DateTime when;  // the instant it is shown
};

struct NotificationPermissionStatus {
  bool granted = false;
  std::string detail;
};
using NotificationFireResult = NotificationPermissionStatus;

// What a series handed over: posted and skipped days, and whether a
// request was refused (the rest of the series was then not handed over).
struct SeriesResult {
  int posted = 0;
  int skipped = 0;
  bool refused = false;
};

class APP_EXPORT NotificationService : public QObject {
  Q_OBJECT

 public:
  // The most requests the pending list holds; one more is refused.
  static constexpr int kDefaultCapacity = 64;
  using DevLog = std::function<void(const std::string& line)>;
  using ZoneSource = std::function<TimeZone()>;
  using EntryFunction = std::function<std::optional<SeriesEntry>(const LocalFields& date)>;
  using TextFunction = std::function<std::string(const LocalFields& date)>;
  using TapListener = std::function<void(const std::string& payload)>;

  NotificationService(std::shared_ptr<storage::Box> pending, std::shared_ptr<NotificationPresenter> presenter,
                      std::shared_ptr<const Clock> clock, ZoneSource zone, DevLog devLog,
                      int capacity = kDefaultCapacity, QObject* parent = nullptr);
  ~NotificationService() override;

  SeriesResult scheduleSeries(NotificationChannel channel, int count, const EntryFunction& entry, int hour,
                              int minute);
  SeriesResult scheduleRotatingSeries(const TextFunction& text, NotificationChannel channel, int count, int hour,
                                      int minute, const std::string& title);
  // One re-engagement reminder; false when in the past or refused.
  bool scheduleAt(const DateTime& when, const std::string& body, const std::string& triggerName, int slot,
                  const std::string& title);
  void cancel(NotificationChannel channel);
  void cancelSlot(int slot);
  void cancelAll();
  bool hasPendingSeries(NotificationChannel channel) const;
  // Shows at once; throws when nothing can show it.
  NotificationFireResult showNow(const std::string& body, NotificationChannel channel, const std::string& title);
  std::vector<PendingNotification> pendingRequests() const;
  NotificationPermissionStatus permissionStatus();
  bool requestPermission();
  // The developer page's test, ten seconds from now.
  void scheduleDaily();

  int addTapListener(TapListener listener);
  void removeTapListener(int handle);

  // Shows what is due now and waits for the next instant. What fell due
  // long ago is shown once: of a day series only its latest day.
  int deliverDue();
  // Takes off the re-engagement reminders whose instant has passed without
  // being shown (the app was closed): they were written for a user who was
  // away, and the user is back. Returns how many went.
  int dropOverdueReminders();
  // The next instant the timer waits for, if any.
  std::optional<DateTime> nextDue() const;

 private:
  void put(int id, const std::string& title, const std::string& body, const std::string& payload,
           const DateTime& when);
  void remove(const std::vector<int>& ids);
  void armTimer();
  void deliverTap(const QString& payload);
  void log(const std::string& line) const;

  std::shared_ptr<storage::Box> pending_;
  std::shared_ptr<NotificationPresenter> presenter_;
  std::shared_ptr<const Clock> clock_;
  ZoneSource zone_;
  DevLog devLog_;
  int capacity_;
  QTimer timer_;
  int nextListener_ = 1;
  std::vector<std::pair<int, TapListener>> listeners_;
};

}  // namespace tarvano::notifications
