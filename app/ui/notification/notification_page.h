#pragma once

// The page of "/notifications": the master switch and one tile per channel,
// each with its switch and delivery time. A pure editor of the notification
// settings: every change goes to their setters, which store it and re-plan.

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/notifications/notification_preferences.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::notifications {

// "12:05 AM", "12:30 PM", "7:00 AM".
APP_EXPORT QString formatDeliveryTime(TimeOfDay time);

// An on/off switch drawn in the accent colour.
class APP_EXPORT AdaptiveSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit AdaptiveSwitch(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The time of a tile and its change control.
class APP_EXPORT TimePickerButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TimePickerButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class APP_EXPORT ChannelTile : public QWidget {
  Q_OBJECT

 public:
  ChannelTile(const QString& title, const QString& subtitle, bool hasTime, QWidget* parent = nullptr);

  // value: the stored switch; active: whether the tile can be used.
  void show(bool value, bool active, std::optional<TimeOfDay> time, bool moved);

  AdaptiveSwitch* toggle() const { return switch_; }
  TimePickerButton* timeButton() const { return time_; }
  QLabel* movedNote() const { return moved_; }
  QLabel* titleLabel() const { return title_; }
  bool isActive() const { return active_; }
  std::optional<TimeOfDay> shownTime() const { return shownTime_; }

 Q_SIGNALS:
  void switched(bool value);
  void pickTime();

 private:
  QLabel* title_;
  QLabel* subtitle_;
  AdaptiveSwitch* switch_;
  TimePickerButton* time_ = nullptr;
  QLabel* moved_ = nullptr;
  bool active_ = true;
  std::optional<TimeOfDay> shownTime_;
};

class APP_EXPORT NotificationPage : public QWidget {
  Q_OBJECT

 public:
  // Asks for a time (the platform's picker by default); none when cancelled.
  using TimePicker = std::function<std::optional<TimeOfDay>(QWidget* over, TimeOfDay initial)>;
  static constexpr int kPhoneWidth = 600;

  explicit NotificationPage(providers::ProviderContainer& container, QWidget* parent = nullptr);

  void setTimePicker(TimePicker picker) { picker_ = std::move(picker); }
  ChannelTile* masterTile() const { return master_; }
  ChannelTile* tileFor(NotificationChannel channel) const;
  bool isPhoneLayout() const { return phone_; }
  widgets::CommonAppBar* appBar() const { return bar_; }
  QLabel* heading() const { return heading_; }

  // The platform's time picker in the app's light colours.
  static std::optional<TimeOfDay> pickWithDialog(QWidget* over, TimeOfDay initial);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void layoutFor(int width);
  void pick(NotificationChannel channel);
  void runSetter(const std::function<void()>& setter);

  providers::ProviderContainer& container_;
  TimePicker picker_;
  widgets::CommonAppBar* bar_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* column_;
  QLabel* heading_;
  ChannelTile* master_;
  std::vector<std::pair<NotificationChannel, ChannelTile*>> tiles_;
  bool phone_ = false;
};

}  // namespace tarvano::notifications
