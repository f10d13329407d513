#pragma once

// A stand-in for the hosted backend on 127.0.0.1: its auth interface
// ("/auth/v1/...") and account functions ("/functions/v1/auth/..."), with
// canned answers per route that tests change, and every request kept.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../startup/startup_test_support.h"

namespace tarvano::accounts::test {

struct FakeRequest {
  QByteArray method;
  QByteArray target;  // as sent, still percent-encoded
  QString path;
  QUrlQuery query;
  std::map<QByteArray, QByteArray> headers;  // lower-case names
  QByteArray body;

  nlohmann::ordered_json json() const {
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  }
  QByteArray header(const QByteArray& name) const {
    const auto it = headers.find(name.toLower());
    return it == headers.end() ? QByteArray() : it->second;
  }
};

struct FakeReply {
  int status = 200;
  QByteArray body = "{}";
  bool hang = false;  // read the request, never answer
  QByteArray contentType = "application/json";
  // A streamed answer: these pieces of the body, one at a time a few
  // milliseconds apart, then the connection closes (or stays open).
  std::vector<QByteArray> chunks;
  bool stallAfterChunks = false;
  int chunkIntervalMs = 3;
  // The pieces again and again, for as long as the client listens.
  bool repeatChunks = false;
  // Read the request, close the connection unanswered.
  bool drop = false;
  // Sent as the answer's Location header (a redirect's target).
  QByteArray location;
  // The whole answer is held back this long, as a slow server holds it.
  int delayMs = 0;
};

class FakeBackend {
 public:
  using Handler = std::function<FakeReply(const FakeRequest&)>;

  FakeBackend() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        open_.push_back(socket);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          // A websocket asked for on a path a test serves: the socket, still
          // unread, goes to that test's server, which then owns it alone.
          if (buffer->isEmpty() && !upgrades_.empty()) {
            const QByteArray head = socket->peek(256);
            for (const auto& [prefix, take] : upgrades_) {
              if (head.startsWith("GET " + QByteArray::fromStdString(prefix))) {
                QObject::disconnect(socket, nullptr, nullptr, nullptr);
                socket->setParent(nullptr);
                std::erase(open_, QPointer<QTcpSocket>(socket));
                take(socket);
                return;
              }
            }
          }
          buffer->append(socket->readAll());
          serve(socket, *buffer);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    // The auth interface answers like the real one unless a test says else.
    on("POST /auth/v1/token", [this](const FakeRequest& r) { return tokenAnswer(r); });
    on("POST /auth/v1/logout", [](const FakeRequest&) { return FakeReply{204, ""}; });
    on("GET /functions/v1/auth/profile", [this](const FakeRequest& r) {
      if (r.header("authorization") != "Bearer " + validToken) return FakeReply{401, R"({"msg":"expired"})"};
      return FakeReply{200, profile};
    });
  }

  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_ ? port_ : server_.serverPort()); }

  // The server goes away as a crashed or stopped one does: its port refuses
  // connections and every open connection is cut. start() brings it back
  // on the same address with the same routes.
  void stop() {
    port_ = server_.serverPort();
    server_.close();
    for (const QPointer<QTcpSocket>& socket : open_) {
      if (socket) socket->abort();
    }
    open_.clear();
  }
  bool start() { return server_.isListening() || server_.listen(QHostAddress::LocalHost, port_); }
  bool isRunning() const { return server_.isListening(); }

  // "POST /functions/v1/auth/otpgen-signup" -> handler.
  void on(const std::string& route, Handler handler) { routes_[route] = std::move(handler); }
  void reply(const std::string& route, int status, QByteArray body) {
    on(route, [status, body](const FakeRequest&) { return FakeReply{status, body}; });
  }
  // A connection whose request starts "GET <path prefix>" is handed, unread,
  // to `take` (a websocket server's handleConnection).
  void upgrade(const std::string& pathPrefix, std::function<void(QTcpSocket*)> take) {
    upgrades_[pathPrefix] = std::move(take);
  }
  void hang(const std::string& route) {
    on(route, [](const FakeRequest&) { return FakeReply{0, {}, true}; });
  }

  // The requests to a path, oldest first.
  std::vector<FakeRequest> to(const QString& path) const {
    std::vector<FakeRequest> found;
    for (const auto& r : requests) {
      if (r.path == path) found.push_back(r);
    }
    return found;
  }

  // The password sign-in accepts this pair; every session carries validToken.
  QString email = "a@b.com";
  QString password = "secret1";
  QByteArray validToken = "access-1";
  QByteArray profile = R"({"_id":"u1","email":"a@b.com","displayName":"Asha","key":"k1","password":"x"})";
  // The lifetime of every session given, and its absolute end when set
  // (seconds since the epoch).
  qint64 expiresIn = 3600;
  std::optional<qint64> expiresAt;
  std::vector<FakeRequest> requests;

 private:
  FakeReply tokenAnswer(const FakeRequest& r) {
    const auto body = r.json();
    const QString grant = r.query.queryItemValue("grant_type");
    const auto session = [this] {
      const QByteArray end = expiresAt ? R"("expires_at":)" + QByteArray::number(*expiresAt) + "," : QByteArray();
      return FakeReply{200, R"({"access_token":")" + validToken + R"(","token_type":"bearer","expires_in":)" +
                                QByteArray::number(expiresIn) + "," + end +
                                R"("refresh_token":"refresh-1","user":{"id":"u1"}})"};
    };
    if (grant == "password") {
      if (body.value("email", "") == email.toStdString() && body.value("password", "") == password.toStdString()) {
        return session();
      }
      return FakeReply{400, R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})"};
    }
    if (grant == "pkce") {
      if (body.value("auth_code", "") == "good-code" && !body.value("code_verifier", "").empty()) return session();
      return FakeReply{400, R"({"error":"invalid_grant","error_description":"Invalid code"})"};
    }
    if (grant == "refresh_token") return session();
    return FakeReply{400, R"({"msg":"unsupported grant"})"};
  }

  void serve(QTcpSocket* socket, QByteArray& buffer) {
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    FakeRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    const QUrl target(QString::fromLatin1(first.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
      const int colon = lines[i].indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = lines[i].left(colon).trimmed().toLower();
      const QByteArray value = lines[i].mid(colon + 1).trimmed();
      request.headers[name] = value;
      if (name == "content-length") length = value.toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    requests.push_back(request);
    const auto it = routes_.find(request.method.toStdString() + " " + request.path.toStdString());
    const FakeReply reply = it == routes_.end() ? FakeReply{404, R"({"msg":"no such function"})"} : it->second(request);
    if (reply.hang) return;
    if (reply.delayMs > 0) {
      FakeReply now = reply;
      now.delayMs = 0;
      QTimer::singleShot(reply.delayMs, socket, [this, socket, now] {
        answer(socket, now);
        ++lateAnswers;
      });
      return;
    }
    answer(socket, reply);
  }

  void answer(QTcpSocket* socket, const FakeReply& reply) {
    if (reply.drop) {
      socket->abort();
      return;
    }
    if (!reply.chunks.empty()) {
      socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                    " X\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
      streamChunks(socket, std::make_shared<const FakeReply>(reply), 0);
      return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType + "\r\n" +
                  (reply.location.isEmpty() ? QByteArray() : "Location: " + reply.location + "\r\n") + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                  reply.body);
    socket->disconnectFromHost();
  }

  static void streamChunks(QPointer<QTcpSocket> socket, std::shared_ptr<const FakeReply> reply, std::size_t next) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (next == reply->chunks.size()) {
      if (reply->repeatChunks) {
        next = 0;
      } else {
        if (!reply->stallAfterChunks) socket->disconnectFromHost();
        return;
      }
    }
    // A client that stopped reading does not make the server buffer forever.
    if (socket->bytesToWrite() < 1024 * 1024) {
      socket->write(reply->chunks[next]);
      socket->flush();
      ++next;
    }
    QTimer::singleShot(reply->chunkIntervalMs, socket, [socket, reply, next] { streamChunks(socket, reply, next); });
  }

  QTcpServer server_;
  quint16 port_ = 0;

 public:
  // Answers held back by delayMs and sent since.
  int lateAnswers = 0;

 private:
  std::vector<QPointer<QTcpSocket>> open_;
  std::map<std::string, Handler> routes_;
  std::map<std::string, std::function<void(QTcpSocket*)>> upgrades_;
};

using startup::test::waitUntil;

template <class T>
bool finish(const QFuture<T>& future) {
  return waitUntil([&] { return future.isFinished(); });
}

}  // namespace tarvano::accounts::test
