#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtWebSockets/QWebSocket>

#include <deque>
#include <functional>

#include <nlohmann/json.hpp>

#include "app_export.h"

namespace tarvano::calendar_crm {

// One realtime channel of the hosted backend over its websocket (the
// Phoenix message protocol, version 1): joins the topic with the change
// filters given, keeps the socket alive with heartbeats, joins again after
// a dropped connection or a refused join, and hands on every change event.
// Each connection after a drop waits twice as long as the one before, up to
// a minute; the wait starts short again only once a join has held for
// kSteadyMs, so a server that accepts joins and then drops the socket is
// not asked again and again. Messages are untrusted: one that is not JSON,
// nests deeper than text::kMaxJsonNesting, is larger than kMaxMessageBytes
// (the socket is then closed) or has the wrong shape is a failure, never an
// exception. UI thread.
class APP_EXPORT PoojaRealtimeChannel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHeartbeatMs = 25000;
  static constexpr int kMaxReconnectMs = 60000;
  // A larger message closes the socket unread: a reported failure, and a
  // rejoin later (which pulls what changed meanwhile).
  static constexpr qint64 kMaxMessageBytes = 1 << 20;
  static constexpr int kFirstReconnectMs = 1000;
  // A join that held this long counts as a working connection.
  static constexpr int kSteadyMs = 30000;
  // What may wait unread: a server that sends faster than the channel
  // reads is cut off (a reported failure; the rejoin pulls what changed),
  // so memory never grows with the length of a flood.
  static constexpr qint64 kMaxInboxBytes = 8 * kMaxMessageBytes;
  static constexpr std::size_t kMaxInboxMessages = 20000;

  // `socketUrl` is the backend's realtime address ("ws(s)://.../realtime/
  // v1/websocket?apikey=...&vsn=1.0.0"); `joinConfig` the join payload's
  // "config" object; `accessToken` is asked at every join, so a rejoin
  // after the session refreshed its token sends the new one.
  using TokenSource = std::function<QString()>;
  PoojaRealtimeChannel(QUrl socketUrl, QString name, nlohmann::ordered_json joinConfig, TokenSource accessToken,
                       QObject* parent = nullptr);
  ~PoojaRealtimeChannel() override;

  const QString& name() const { return name_; }
  void subscribe();
  // Leaves the topic and closes the socket; nothing arrives afterwards.
  void close();
  bool isJoined() const { return joined_; }
  // Subscribed and not closed since.
  bool isOpen() const { return !closing_; }

 Q_SIGNALS:
  // A change event: the table and the new record (empty for a delete).
  void changed(const QString& table, const nlohmann::ordered_json& record);
  // Every accepted join; `rejoined` follows it for a join on any connection
  // but the first (changes made while no socket was joined were not heard).
  void joined();
  void rejoined();
  // A message that could not be read or was too large, a flood the channel
  // could not keep up with, or a refused join.
  void failed(const QString& why);

 public:
  // The wait before the next connection after a drop (tests).
  int reconnectDelayMs() const { return reconnectMs_; }
  // Messages received and not read yet (tests).
  std::size_t unreadCount() const { return inbox_.size(); }
  // Tests: a smaller bound.
  void setInboxBounds(std::size_t messages, qint64 bytes) {
    maxInboxMessages_ = messages;
    maxInboxBytes_ = bytes;
  }

 private:
  void connectSocket();
  // Messages are read in slices of the event loop's turns: a flood that
  // arrives in one read costs the window's thread a few milliseconds a
  // turn, not the whole flood at once. What is unread when the socket goes
  // is dropped with it: it belongs to a connection that is over, and the
  // rejoin pulls what changed.
  void onText(const QString& text);
  void readInbox();
  void dropInbox();
  void readText(const QString& text);
  void read(const nlohmann::ordered_json& message);
  // A join refused or answered in a shape not understood: the socket is
  // dropped and joined again later.
  void joinFailed(const QString& why);
  void send(const nlohmann::ordered_json& message);
  QString nextRef();

  QUrl url_;
  QString name_;
  QString topic_;
  nlohmann::ordered_json config_;
  TokenSource accessToken_;
  QWebSocket socket_;
  std::deque<QString> inbox_;
  qint64 inboxBytes_ = 0;
  std::size_t maxInboxMessages_ = kMaxInboxMessages;
  qint64 maxInboxBytes_ = kMaxInboxBytes;
  bool reading_ = false;
  // The inbox overflowed: the socket is being dropped.
  bool behind_ = false;
  QTimer heartbeat_;
  QTimer reconnect_;
  QTimer steady_;
  int reconnectMs_ = kFirstReconnectMs;
  int ref_ = 0;
  QString joinRef_;
  bool joined_ = false;
  int connections_ = 0;
  bool closing_ = false;
};

}  // namespace tarvano::calendar_crm
