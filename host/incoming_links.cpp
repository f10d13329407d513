#include "incoming_links.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include "channel/standard_codec.h"
#include "plugin_registry.h"

namespace veltrana {

namespace StandardCodec = tarvano::channel::StandardCodec;
using tarvano::channel::Bytes;
using tarvano::channel::EncodableList;
using tarvano::channel::EncodableValue;
using tarvano::channel::MethodCall;
using tarvano::channel::MethodResult;

namespace {

constexpr const char* kSocketProperty = "veltranaLinkCount";

}  // namespace

bool isAppLink(const QString& text) {
  if (text.toUtf8().size() > IncomingLinks::kMaxLinkBytes) return false;
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  return url.isValid() && url.scheme().compare(QLatin1String(IncomingLinks::kScheme), Qt::CaseInsensitive) == 0;
}

IncomingLinks::IncomingLinks(QObject* parent) : QObject(parent) {}

IncomingLinks::~IncomingLinks() { detach(); }

void IncomingLinks::detach() {
  if (messenger_) messenger_->setMessageHandler(kChannel, {});
  messenger_ = nullptr;
}

QString IncomingLinks::defaultServerName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("veltrana-links"));
}

QStringList IncomingLinks::linksFromArguments(const QStringList& arguments) {
  QStringList links;
  for (const QString& argument : arguments)
    if (isAppLink(argument)) links << argument.trimmed();
  return links;
}

bool IncomingLinks::handOver(const QString& serverName, const QStringList& links, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray payload;
  for (const QString& link : links) {
    if (!isAppLink(link)) continue;
    payload += link.trimmed().toUtf8();
    payload += '\n';
  }
  // An empty hand-over still tells the instance to come to the front.
  payload += '\n';
  socket.write(payload);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool IncomingLinks::listen(const QString& serverName) {
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty(kSocketProperty, 0);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readPeer(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readPeer(socket);
      }
    });
  }
  if (server_->listen(serverName)) return true;
  // Nobody answered the hand-over, so a socket left by a crashed run is
  // stale: remove it and try once more.
  QLocalServer::removeServer(serverName);
  return server_->listen(serverName);
}

bool IncomingLinks::isListening() const { return server_ && server_->isListening(); }

void IncomingLinks::readPeer(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    const QByteArray line = socket->readLine(kMaxLinkBytes + 2).trimmed();
    if (line.isEmpty()) {
      Q_EMIT handedOver();
      continue;
    }
    const int count = socket->property(kSocketProperty).toInt() + 1;
    socket->setProperty(kSocketProperty, count);
    if (count > kMaxLinksPerPeer) {
      socket->abort();
      return;
    }
    deliver(QString::fromUtf8(line));
  }
  // A line longer than any link: the peer is not one of ours.
  if (socket->bytesAvailable() > kMaxLinkBytes) socket->abort();
}

void IncomingLinks::attach(tarvano::channel::BinaryMessenger& messenger) {
  messenger_ = &messenger;
  installMethodHandler(messenger, kChannel, [this](const MethodCall& call) {
    if (call.method == "takePendingLinks") {
      EncodableList list;
      for (const QString& link : takePendingLinks()) list.emplace_back(link.toStdString());
      return MethodResult::success(EncodableValue(std::move(list)));
    }
    return MethodResult::notImplemented();
  });
}

void IncomingLinks::deliver(const QString& link) {
  if (!isAppLink(link)) return;
  const QString text = link.trimmed();
  bool taken = false;
  if (messenger_) {
    messenger_->send(kEventsChannel, StandardCodec::encodeMessage(EncodableValue(text.toStdString())),
                     [&taken](const Bytes& reply) { taken = !reply.empty(); });
  }
  if (!taken) pending_ << text;
}

QStringList IncomingLinks::takePendingLinks() {
  QStringList links;
  links.swap(pending_);
  return links;
}

}  // namespace veltrana
