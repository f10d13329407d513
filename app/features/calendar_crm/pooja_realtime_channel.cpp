/*
 * Keeps one websocket subscription alive and turns its messages into signals. A connection sends
 * the join, and a drop schedules the next connection with a growing wait unless closing_ is set.
 * Incoming texts go through onText into a bounded inbox, which readInbox empties in short slices;
 * readText parses each one and read decides which signal, if any, it becomes. closing_, behind_
 * and joinRef_ decide what is still accepted, so they are set before the step that depends on
 * them.
 */
#include "features/calendar_crm/pooja_realtime_channel.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

#include "text/bounded_json.h"

namespace tarvano::calendar_crm {

using Json = nlohmann::ordered_json;

PoojaRealtimeChannel::PoojaRealtimeChannel(QUrl socketUrl, QString name, Json joinConfig, TokenSource accessToken,
                                           QObject* parent)
    : QObject(parent),
      url_(std::move(socketUrl)),
      name_(std::move(name)),
      topic_(QStringLiteral("realtime:") + name_),
      config_(std::move(joinConfig)),
      accessToken_(std::move(accessToken)) {
  socket_.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxMessageBytes));
  socket_.setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxMessageBytes));
  steady_.setSingleShot(true);
  steady_.setInterval(kSteadyMs);
  connect(&steady_, &QTimer::timeout, this, [this] { reconnectMs_ = kFirstReconnectMs; });
  heartbeat_.setInterval(kHeartbeatMs);
  connect(&heartbeat_, &QTimer::timeout, this, [this] {
    send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()},
              {"ref", nextRef().toStdString()}});
  });
  reconnect_.setSingleShot(true);
  connect(&reconnect_, &QTimer::timeout, this, &PoojaRealtimeChannel::connectSocket);
  connect(&socket_, &QWebSocket::connected, this, [this] {
    ++connections_;
    behind_ = false;
    // A new reference for each join keeps a reply to an earlier connection's join from being taken
    // for this one's.
    joinRef_ = nextRef();
    Json payload{{"config", config_}};
    const QString token = accessToken_ ? accessToken_() : QString();
    if (!token.isEmpty()) payload["access_token"] = token.toStdString();
    send(Json{{"topic", topic_.toStdString()}, {"event", "phx_join"}, {"payload", payload},
              {"ref", joinRef_.toStdString()}, {"join_ref", joinRef_.toStdString()}});
    heartbeat_.start();
  });
  connect(&socket_, &QWebSocket::textMessageReceived, this, &PoojaRealtimeChannel::onText);
  connect(&socket_, &QWebSocket::disconnected, this, [this] {
    dropInbox();
    heartbeat_.stop();
    // A join that drops before the steady timer fires leaves the grown wait in place.
    steady_.stop();
    joined_ = false;
    if (closing_) return;
    reconnect_.start(reconnectMs_);
    // The timer already holds the old value, so the waits run 1, 2, 4, 8, 16, 32 and then 60
    // seconds, the doubled 64 being capped.
    reconnectMs_ = std::min(reconnectMs_ * 2, kMaxReconnectMs);
    // The socket closes itself on a message over the limit: that message
    // is lost, so it is the channel's failure, not a quiet drop.
    if (socket_.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
      emit failed(QStringLiteral("a realtime message was larger than a message may be"));
    }
  });
}

PoojaRealtimeChannel::~PoojaRealtimeChannel() {
  closing_ = true;
  // The handlers are cut off first, so that aborting does not run the disconnected handler on an
  // object being destroyed.
  socket_.disconnect(this);
  socket_.abort();
}

void PoojaRealtimeChannel::subscribe() {
  closing_ = false;
  connectSocket();
}

void PoojaRealtimeChannel::connectSocket() {
  if (closing_) return;
  socket_.open(url_);
}

void PoojaRealtimeChannel::close() {
  if (closing_) return;
  // Set before the socket closes: the disconnected handler then returns before it schedules a
  // reconnect.
  closing_ = true;
  reconnect_.stop();
  heartbeat_.stop();
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    send(Json{{"topic", topic_.toStdString()}, {"event", "phx_leave"}, {"payload", Json::object()},
              {"ref", nextRef().toStdString()}});
    socket_.close();
  } else {
    socket_.abort();
  }
  dropInbox();
  joined_ = false;
}

QString PoojaRealtimeChannel::nextRef() { return QString::number(++ref_); }

void PoojaRealtimeChannel::send(const Json& message) {
  socket_.sendTextMessage(QString::fromStdString(message.dump()));
}

namespace {
// The most one turn of the event loop spends reading messages.
constexpr qint64 kReadSliceNs = 2'000'000;

// Counts UTF-16 storage, two bytes a character unit, so a text of 1,000 units takes 2,000 bytes of
// the bound, whatever its size on the wire was.
qint64 bytesOf(const QString& text) { return qint64(text.size()) * qint64(sizeof(QChar)); }
}  // namespace

void PoojaRealtimeChannel::onText(const QString& text) {
  if (closing_ || behind_) return;
  if (inbox_.size() >= maxInboxMessages_ || inboxBytes_ + bytesOf(text) > maxInboxBytes_) {
    // The socket is dropped once the socket's own delivery is over (not
    // inside it); what it still hands over until then is not kept.
    behind_ = true;
    dropInbox();
    emit failed(QStringLiteral("the realtime channel could not keep up with the messages sent"));
    // The check of behind_ matters when a new connection came up before this queued call runs:
    // connecting clears the flag, and the new socket is left alone.
    QMetaObject::invokeMethod(this, [this] { if (behind_) socket_.abort(); }, Qt::QueuedConnection);
    return;
  }
  inboxBytes_ += bytesOf(text);
  inbox_.push_back(text);
  // One pending readInbox is enough for the whole inbox; reading_ stays set between its slices.
  if (reading_) return;
  reading_ = true;
  QTimer::singleShot(0, this, &PoojaRealtimeChannel::readInbox);
}

// Leaves reading_ as it is: a read already scheduled finds the inbox empty and clears the flag
// itself.
void PoojaRealtimeChannel::dropInbox() {
  inbox_.clear();
  inboxBytes_ = 0;
}

void PoojaRealtimeChannel::readInbox() {
  QElapsedTimer slice;
  slice.start();
  while (!inbox_.empty() && !closing_) {
    // The text leaves the inbox and the byte count before it is read, because a receiver of the
    // signals may close the channel, which empties both.
    const QString text = std::move(inbox_.front());
    inbox_.pop_front();
    inboxBytes_ -= bytesOf(text);
    readText(text);
    // Checked after a message, so a turn reads at least one even when that one takes longer than
    // the 2 ms slice.
    if (slice.nsecsElapsed() > kReadSliceNs && !inbox_.empty()) {
      QTimer::singleShot(0, this, &PoojaRealtimeChannel::readInbox);
      return;
    }
  }
  if (closing_) dropInbox();
  reading_ = false;
}

void PoojaRealtimeChannel::readText(const QString& text) {
  if (closing_) return;
  const std::string utf8 = text.toStdString();
  // Depth is checked on the raw text, before the parser builds anything from it.
  if (!text::jsonNestsWithin(utf8)) {
    emit failed(QStringLiteral("a realtime message nested too deeply"));
    return;
  }
  const Json message = Json::parse(utf8, nullptr, false);
  if (message.is_discarded()) {
    emit failed(QStringLiteral("a realtime message that is not a JSON message"));
    return;
  }
  try {
    read(message);
  } catch (const std::exception& e) {
    emit failed(QStringLiteral("a realtime message that could not be read: ") + QString::fromUtf8(e.what()));
  }
}

namespace {

// The value under the key when it is a text, else empty.
std::string textAt(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json* objectAt(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

void PoojaRealtimeChannel::read(const Json& message) {
  if (!message.is_object() || !message.contains("event") || !message["event"].is_string()) {
    emit failed(QStringLiteral("a realtime message that is not a JSON message"));
    return;
  }
  const std::string event = textAt(message, "event");
  if (textAt(message, "topic") != topic_.toStdString()) return;  // heartbeat replies and other topics
  // Read in place: a copy of a hostile payload is work for nothing.
  const Json* payload = objectAt(message, "payload");
  if (event == "phx_reply") {
    // joinRef_ is empty after a refused join, and a reply without a ref reads as empty too;
    // without the second test the two would match.
    const bool isJoinReply = textAt(message, "ref") == joinRef_.toStdString() && !joinRef_.isEmpty();
    if (!isJoinReply) return;
    if (payload && textAt(*payload, "status") == "ok") {
      joined_ = true;
      // The wait starts short again only once this join has held.
      steady_.start();
      emit joined();
      // Counts connections, not joins: when the first connection's join is refused and the
      // second's accepted, rejoined is still emitted.
      if (connections_ > 1) emit rejoined();
    } else if (payload && payload->contains("status") && !(*payload)["status"].is_string()) {
      joinFailed(QStringLiteral("the realtime channel answered the join in a form not understood"));
    } else {
      joinFailed(QStringLiteral("the realtime channel refused the join"));
    }
    return;
  }
  if (event != "postgres_changes") return;
  const Json* data = payload ? objectAt(*payload, "data") : nullptr;
  if (!data) {
    emit failed(QStringLiteral("a realtime change without data"));
    return;
  }
  static const Json kNoRecord = Json::object();
  const Json* record = objectAt(*data, "record");
  emit changed(QString::fromStdString(textAt(*data, "table")), record ? *record : kNoRecord);
}

void PoojaRealtimeChannel::joinFailed(const QString& why) {
  joined_ = false;
  joinRef_.clear();
  // Dropping the socket starts the usual wait before the next join.
  if (!closing_) socket_.abort();
  emit failed(why);
}

}  // namespace tarvano::calendar_crm
