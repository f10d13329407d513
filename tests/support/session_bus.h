#pragma once

// A real session bus for tests: a dbus-daemon of the test's own, listening
// on a socket inside the sandbox, and a small notification server on it
// that records what it is asked and can click a notification.
//
// The bus reads a configuration of its own, not the system's session one:
// that one lists the machine's service folders, so whatever is installed
// there (gnome-keyring's secret service, a notification daemon) would be
// started on demand and answer a test that expects no such service. Only
// the services a test starts itself, or names in a folder of its own,
// exist on it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "sandbox.h"

namespace tarvano::test {

// Makes the bus at DBUS_SESSION_BUS_ADDRESS this process's session bus for
// GIO (libsecret, and through it the keychain, talk to it with GDBus) and
// keeps GIO from ending the process when that bus goes away: GDBus sends
// itself SIGTERM when its session bus closes, which would end a test whose
// bus stops before the process does. Holds GIO's connection until dropped.
class GioSessionConnection {
 public:
  GioSessionConnection();
  ~GioSessionConnection();
  GioSessionConnection(const GioSessionConnection&) = delete;
  GioSessionConnection& operator=(const GioSessionConnection&) = delete;
  bool isUp() const { return connection_ != nullptr; }

 private:
  void* connection_ = nullptr;
};

class SessionBus {
 public:
  // `serviceFolder`: a folder of the test's own with .service files the
  // bus may start on demand; none by default.
  explicit SessionBus(const QString& serviceFolder = {}) {
    static int count = 0;
    const QString base = QString::fromStdString(sandboxDir()) + QStringLiteral("/bus-%1").arg(++count);
    const QString socket = base;
    const QString config = base + QStringLiteral(".conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QByteArray text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:path=" + socket.toUtf8() + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n";
    if (!serviceFolder.isEmpty()) text += "  <servicedir>" + QDir(serviceFolder).absolutePath().toUtf8() + "</servicedir>\n";
    text +=
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n";
    file.write(text);
    file.close();
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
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
    // GIO sees its bus close before its connection goes.
    if (gio_) QTest::qWait(50);
  }

  bool isUp() const { return !address_.isEmpty(); }
  // Makes this bus the process's session bus (DBUS_SESSION_BUS_ADDRESS),
  // also for GIO, which then outlives it. Call it before anything in the
  // process first asks for the session bus.
  bool becomeSessionBus() {
    if (!isUp()) return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    gio_ = std::make_unique<GioSessionConnection>();
    return gio_->isUp();
  }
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
  std::unique_ptr<GioSessionConnection> gio_;
};

// The desktop's secret service (org.freedesktop.secrets) as most desktops
// have it: gnome-keyring-daemon, on the given bus, with a login keyring of
// the sandbox's own made and unlocked with a password of the test's.
class GnomeKeyring {
 public:
  explicit GnomeKeyring(const SessionBus& bus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    daemon_.setProcessEnvironment(env);
    daemon_.setProgram(QStringLiteral("gnome-keyring-daemon"));
    daemon_.setArguments({QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                          QStringLiteral("--unlock")});
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) return;
    // --unlock reads the keyring's password from its input, to its end.
    daemon_.write("test-keyring-password");
    daemon_.closeWriteChannel();
    const QString name = QStringLiteral("keyring-watch-") + bus.address();
    QDBusConnection watch = QDBusConnection::connectToBus(bus.address(), name);
    for (int i = 0; i < 200 && daemon_.state() == QProcess::Running; ++i) {
      if (watch.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
        up_ = true;
        break;
      }
      QTest::qWait(50);
    }
    QDBusConnection::disconnectFromBus(name);
  }
  ~GnomeKeyring() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(2000);
  }
  bool isUp() const { return up_; }

  // The items held under a keychain service name, as libsecret's own tool
  // finds them (what the app wrote, not what it says it wrote).
  static int itemsOf(const SessionBus& bus, const QString& service) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    if (!tool.waitForFinished(20000)) return -1;
    // One "[/path]" heading line per item.
    int items = 0;
    for (const QByteArray& line : (tool.readAllStandardOutput() + tool.readAllStandardError()).split('\n')) {
      if (line.startsWith('[')) ++items;
    }
    return items;
  }

 private:
  QProcess daemon_;
  bool up_ = false;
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
