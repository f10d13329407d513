#pragma once

// The desktop's notification server (org.freedesktop.Notifications on the
// session bus): what the notification service shows, closes and hears taps
// from. Our identifiers are mapped to the server's.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>

#include "app_export.h"

namespace tarvano::notifications {

class APP_EXPORT NotificationPresenter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~NotificationPresenter() override;

  // Whether a notification server is there to show anything. Answers at
  // once; a presenter that has to ask may answer what it last heard.
  virtual bool isAvailable() = 0;
  // Shows (or replaces) the notification of our identifier. Throws when
  // nothing can be shown; the server's own refusal arrives later and is
  // written to the developer log.
  virtual void show(int id, const QString& title, const QString& body, const QString& payload) = 0;
  // Withdraws what is shown under our identifier; nothing when none is.
  virtual void close(int id) = 0;
  virtual void closeAll() = 0;

 Q_SIGNALS:
  // The user clicked a notification of ours.
  void tapped(const QString& payload);
  void failed(const QString& error);
};

class APP_EXPORT FreedesktopNotifications final : public NotificationPresenter {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";

  explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  // What the bus last said (false before its first answer); each call asks
  // again behind it, without waiting, and an answer late by more than the
  // time-out counts as no server.
  bool isAvailable() override;
  void show(int id, const QString& title, const QString& body, const QString& payload) override;
  void close(int id) override;
  void closeAll() override;
  // Whether the server has answered with its identifier for ours.
  bool isShown(int id) const { return serverIds_.count(id) > 0; }

 private Q_SLOTS:
  void onActionInvoked(uint serverId, const QString& actionKey);
  void onClosed(uint serverId, uint reason);

 private:
  void forget(uint serverId);
  void probe();
  // Whether the server reads markup in a body, asked once.
  void askCapabilities();

  QDBusConnection bus_;
  bool subscribed_ = false;
  bool available_ = false;
  bool probing_ = false;
  bool capabilitiesAsked_ = false;
  bool readsMarkup_ = true;
  std::map<int, uint> serverIds_;   // our identifier -> the server's
  std::map<uint, int> ourIds_;      // the server's -> ours
  std::map<uint, QString> payloads_;
};

}  // namespace tarvano::notifications
