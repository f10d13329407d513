#pragma once

// A real session bus for tests: a dbus-daemon of the test's own, listening
// on a socket inside the sandbox, and a small notification server on it
// that records what it is asked and can click a notification.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "sandbox.h"

namespace tarvano::test {

class SessionBus {
 public:
  SessionBus() {
    static int count = 0;
    const QString socket = QString::fromStdString(sandboxDir()) + QStringLiteral("/bus-%1").arg(++count);
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=") + socket});
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~SessionBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }

  bool isUp() const { return !address_.isEmpty(); }
  // The daemon's process, for a test that stalls the bus (SIGSTOP).
  qint64 pid() const { return daemon_.processId(); }
  const QString& address() const { return address_; }

  // A fresh connection to the bus, as another process would have.
  QDBusConnection connect(const QString& name) {
    const QString unique = name + QStringLiteral("-") + address_;
    names_.push_back(unique);
    return QDBusConnection::connectToBus(address_, unique);
  }

 private:
  QProcess daemon_;
  QString address_;
  std::vector<QString> names_;
};

// org.freedesktop.Notifications as a desktop would serve it.
class FakeNotificationServer : public QDBusVirtualObject {
 public:
  struct Shown {
    uint id = 0;
    uint replaces = 0;
    QString summary;
    QString body;
    QStringList actions;
  };

  explicit FakeNotificationServer(QDBusConnection connection) : connection_(std::move(connection)) {}

  bool registerOnBus() {
    return connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
           connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QVariantList args = message.arguments();
    if (message.member() == QLatin1String("Notify") && args.size() == 8) {
      Shown n;
      n.replaces = args[1].toUInt();
      n.id = n.replaces ? n.replaces : next_++;
      n.summary = args[3].toString();
      n.body = args[4].toString();
      n.actions = args[5].toStringList();
      shown.push_back(n);
      connection.send(message.createReply(QVariantList{QVariant::fromValue<uint>(n.id)}));
      return true;
    }
    if (message.member() == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariantList{capabilities}));
      return true;
    }
    if (message.member() == QLatin1String("CloseNotification") && args.size() == 1) {
      closed.push_back(args[0].toUInt());
      connection.send(message.createReply());
      return true;
    }
    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                             QStringLiteral("not served here")));
    return true;
  }

  // The user clicks the notification.
  void click(uint id) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    signal << id << QStringLiteral("default");
    connection_.send(signal);
  }

  std::vector<Shown> shown;
  std::vector<uint> closed;
  // What it says it can do: most desktops read markup in a body.
  QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};

 private:
  QDBusConnection connection_;
  uint next_ = 1;
};

}  // namespace tarvano::test
