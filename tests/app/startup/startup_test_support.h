/*
 * Helpers that let a test and the asynchronous code it drives share one thread. Waiting means
 * running the event loop, so timers, sockets and queued calls go on while the test waits. The HTTP
 * server lives on that same loop and answers only while the loop runs, so a test that blocks the
 * thread gets no reply.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "observability/app_logger.h"

namespace tarvano::startup::test {

// Runs the event loop until the condition holds (false after 10 s).
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked once more after the loop, so a condition that came true in the last pass counts even
  // when the time is up.
  return condition();
}

// True means finished, not succeeded: a future that ended with an exception also counts, and the
// exception appears only when the result is read.
template <class T>
bool waitFor(const QFuture<T>& future) {
  return waitUntil([&] { return future.isFinished(); });
}

class CapturingSink : public observability::LogSink {
 public:
  void write(const observability::LogRecord& record) override { records.push_back(record); }

  // The records whose message starts with the text.
  std::vector<observability::LogRecord> startingWith(const std::string& text) const {
    std::vector<observability::LogRecord> found;
    for (const auto& r : records) {
      // With start position 0, rfind can match only at the front, so this is a prefix test; an
      // empty text matches every record.
      if (r.message.rfind(text, 0) == 0) found.push_back(r);
    }
    return found;
  }
  std::vector<observability::LogRecord> records;
};

// An HTTP server on 127.0.0.1: answers each request with the canned status
// and body, or, when silent, reads the request and never answers. Keeps the
// raw request heads.
class FakeHttpServer {
 public:
  FakeHttpServer() {
    // Port 0 lets the system pick a free port, which url() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          // A request may arrive in pieces, so the buffer collects them until the blank line that
          // ends the head.
          if (!buffer->contains("\r\n\r\n")) return;
          requests.push_back(*buffer);
          buffer->clear();
          if (silent) return;
          socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  QByteArray status = "200 OK";
  QByteArray body = "[]";
  bool silent = false;
  std::vector<QByteArray> requests;

 private:
  QTcpServer server_;
};

}  // namespace tarvano::startup::test
