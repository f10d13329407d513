#include "features/calendar_crm/pooja_realtime_channel.h"

#include <QDebug>

#include <algorithm>

namespace tarvano::calendar_crm {

using Json = nlohmann::ordered_json;

PoojaRealtimeChannel::PoojaRealtimeChannel(QUrl socketUrl, QString name, Json joinConfig, QString accessToken,
                                           QObject* parent)
    : QObject(parent),
      url_(std::move(socketUrl)),
      name_(std::move(name)),
      topic_(QStringLiteral("realtime:") + name_),
      config_(std::move(joinConfig)),
      accessToken_(std::move(accessToken)) {
  socket_.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxMessageBytes));
  heartbeat_.setInterval(kHeartbeatMs);
  connect(&heartbeat_, &QTimer::timeout, this, [this] {
    send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()},
              {"ref", nextRef().toStdString()}});
  });
  reconnect_.setSingleShot(true);
  connect(&reconnect_, &QTimer::timeout, this, &PoojaRealtimeChannel::connectSocket);
  connect(&socket_, &QWebSocket::connected, this, [this] {
    reconnectMs_ = 1000;
    joinRef_ = nextRef();
    Json payload{{"config", config_}};
    if (!accessToken_.isEmpty()) payload["access_token"] = accessToken_.toStdString();
    send(Json{{"topic", topic_.toStdString()}, {"event", "phx_join"}, {"payload", payload},
              {"ref", joinRef_.toStdString()}, {"join_ref", joinRef_.toStdString()}});
    heartbeat_.start();
  });
  connect(&socket_, &QWebSocket::textMessageReceived, this, &PoojaRealtimeChannel::onText);
  connect(&socket_, &QWebSocket::disconnected, this, [this] {
    heartbeat_.stop();
    joined_ = false;
    if (closing_) return;
    reconnect_.start(reconnectMs_);
    reconnectMs_ = std::min(reconnectMs_ * 2, kMaxReconnectMs);
  });
}

PoojaRealtimeChannel::~PoojaRealtimeChannel() {
  closing_ = true;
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
  joined_ = false;
}

QString PoojaRealtimeChannel::nextRef() { return QString::number(++ref_); }

void PoojaRealtimeChannel::send(const Json& message) {
  socket_.sendTextMessage(QString::fromStdString(message.dump()));
}

void PoojaRealtimeChannel::onText(const QString& text) {
  if (closing_) return;
  const Json message = Json::parse(text.toStdString(), nullptr, false);
  if (!message.is_object() || !message.contains("event") || !message["event"].is_string()) {
    emit failed(QStringLiteral("a realtime message that is not a JSON message"));
    return;
  }
  const std::string event = message["event"].get<std::string>();
  const std::string topic = message.value("topic", Json()).is_string() ? message["topic"].get<std::string>() : "";
  if (topic != topic_.toStdString()) return;  // heartbeat replies and other topics
  const Json& payload = message.contains("payload") ? message["payload"] : Json();
  if (event == "phx_reply") {
    const bool isJoinReply = message.value("ref", Json()).is_string() && message["ref"] == joinRef_.toStdString();
    if (!isJoinReply) return;
    if (payload.is_object() && payload.value("status", "") == "ok") {
      joined_ = true;
      emit joined();
    } else {
      emit failed(QStringLiteral("the realtime channel refused the join"));
    }
    return;
  }
  if (event != "postgres_changes") return;
  if (!payload.is_object() || !payload.contains("data") || !payload["data"].is_object()) {
    emit failed(QStringLiteral("a realtime change without data"));
    return;
  }
  const Json& data = payload["data"];
  const std::string table = data.value("table", Json()).is_string() ? data["table"].get<std::string>() : "";
  const Json record = data.contains("record") && data["record"].is_object() ? data["record"] : Json::object();
  emit changed(QString::fromStdString(table), record);
}

}  // namespace tarvano::calendar_crm
