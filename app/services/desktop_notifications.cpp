/*
 * Shows, replaces and withdraws desktop notifications through asynchronous D-Bus calls, and turns
 * the server's signals back into taps. Callers use their own identifiers; the server's answer to
 * Notify supplies its identifier, and only then do the three maps link the two and keep the
 * payload. A click looks the payload up by server identifier, and a close signal drops the
 * entries. Availability and markup support are cached flags that later replies update, so the
 * event loop must run for any of this to take effect.
 */
#include "services/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <stdexcept>

namespace tarvano::notifications {
namespace {

// The server's answer must not keep a request around for long.
constexpr int kCallTimeoutMs = 5000;
// Whether a server is there: asked often, so answered soon or not at all.
constexpr int kProbeTimeoutMs = 2000;
constexpr const char* kAppName = "Tarvano Astrology";

}  // namespace

NotificationPresenter::~NotificationPresenter() = default;

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : NotificationPresenter(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  subscribed_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
  // Asked here so that an answer may already be in when isAvailable() is first called.
  probe();
}

bool FreedesktopNotifications::isAvailable() {
  if (!bus_.isConnected()) return false;
  probe();
  // The probe just started cannot have answered yet, so this is the earlier result; if the server
  // has gone since, this call still gives true and a later one false.
  return available_;
}

void FreedesktopNotifications::probe() {
  // Both questions go to the bus without waiting on the window's thread: a
  // stalled bus would otherwise hold the window for the default 25 seconds.
  if (probing_ || !bus_.isConnected()) return;
  // Stays set through both questions, so repeated isAvailable() calls share one probe; each path
  // that ends the probe must clear it, or no other would ever start.
  probing_ = true;
  static const QString bus = QStringLiteral("org.freedesktop.DBus");
  static const QString busPath = QStringLiteral("/org/freedesktop/DBus");
  QDBusMessage owned = QDBusMessage::createMethodCall(bus, busPath, bus, QStringLiteral("NameHasOwner"));
  owned << QString::fromLatin1(kService);
  // As a child of this object the watcher dies with it, so the callback cannot run on a destroyed
  // presenter.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(owned, kProbeTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    const QDBusPendingReply<bool> reply = *watcher;
    if (reply.isValid() && reply.value()) {
      available_ = true;
      probing_ = false;
      askCapabilities();
      return;
    }
    if (reply.isError()) {
      available_ = false;
      probing_ = false;
      return;
    }
    // Not running now: a server the bus starts on demand counts too.
    QDBusMessage list =
        QDBusMessage::createMethodCall(bus, busPath, bus, QStringLiteral("ListActivatableNames"));
    auto* second = new QDBusPendingCallWatcher(bus_.asyncCall(list, kProbeTimeoutMs), this);
    connect(second, &QDBusPendingCallWatcher::finished, this, [this, second] {
      second->deleteLater();
      const QDBusPendingReply<QStringList> names = *second;
      available_ = names.isValid() && names.value().contains(QString::fromLatin1(kService));
      probing_ = false;
    });
  });
}

void FreedesktopNotifications::askCapabilities() {
  if (capabilitiesAsked_ || !bus_.isConnected()) return;
  // Set before the answer and not reset on failure: the question goes out once, and until a valid
  // reply arrives bodies are escaped.
  capabilitiesAsked_ = true;
  QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kProbeTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> capabilities = *watcher;
    // No answer: the server may still read markup, so the body stays escaped.
    if (capabilities.isValid()) readsMarkup_ = capabilities.value().contains(QStringLiteral("body-markup"));
  });
}

void FreedesktopNotifications::show(int id, const QString& title, const QString& body, const QString& payload) {
  if (!bus_.isConnected()) throw std::runtime_error("no session bus to reach the notification server");
  askCapabilities();
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  const auto known = serverIds_.find(id);
  // Zero asks the server for a new notification; a known identifier makes it replace the one on
  // screen.
  const uint replaces = known == serverIds_.end() ? 0u : known->second;
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("veltrana"));
  // A server that reads markup in the body would draw a horoscope's or a
  // verse's "<b>" as bold and drop a bare "&": the body goes as text.
  call << QString::fromLatin1(kAppName) << replaces << QString() << title
       << (readsMarkup_ ? body.toHtmlEscaped() : body)
       << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << qint32(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, payload] {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    // A refusal leaves the maps alone, so an earlier notification under this identifier can still
    // be tapped or closed.
    if (reply.isError()) {
      emit failed(reply.error().message());
      return;
    }
    available_ = true;
    const uint serverId = reply.value();
    // If 7 was shown as 41 and the server now answers 42, the entries of 41 go first, then 7 is
    // linked to 42.
    if (const auto old = serverIds_.find(id); old != serverIds_.end() && old->second != serverId) forget(old->second);
    serverIds_[id] = serverId;
    ourIds_[serverId] = id;
    payloads_[serverId] = payload;
  });
}

void FreedesktopNotifications::close(int id) {
  const auto it = serverIds_.find(id);
  if (it == serverIds_.end() || !bus_.isConnected()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
  call << it->second;
  bus_.asyncCall(call, kCallTimeoutMs);
  // Dropped without waiting for the server; its later NotificationClosed signal then finds nothing
  // to erase.
  forget(it->second);
}

void FreedesktopNotifications::closeAll() {
  // The identifiers are copied first because close() erases from serverIds_, which would
  // invalidate a loop running over it.
  std::vector<int> ids;
  for (const auto& [id, serverId] : serverIds_) ids.push_back(id);
  for (const int id : ids) close(id);
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
  if (actionKey != QLatin1String("default")) return;
  const auto it = payloads_.find(serverId);
  // No payload is held for a server identifier that was never recorded here or is already
  // forgotten, so its click is ignored.
  if (it == payloads_.end()) return;
  emit tapped(it->second);
}

void FreedesktopNotifications::onClosed(uint serverId, uint) { forget(serverId); }

void FreedesktopNotifications::forget(uint serverId) {
  if (const auto our = ourIds_.find(serverId); our != ourIds_.end()) {
    // Our identifier is unlinked only while it still points to this server identifier, so a newer
    // notification keeps its link.
    if (const auto mapped = serverIds_.find(our->second); mapped != serverIds_.end() && mapped->second == serverId) {
      serverIds_.erase(mapped);
    }
    ourIds_.erase(our);
  }
  payloads_.erase(serverId);
}

}  // namespace tarvano::notifications
