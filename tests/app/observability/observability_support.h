/*
 * Replaces the ends of the reporting chain with ones a test can read: a log sink and a spool that
 * keep everything in memory, and a small HTTP server on the local machine. The fixture wires sink,
 * reporter and a fixed clock into the process-wide logger and telemetry before a test and takes
 * them out afterwards. The server answers only while its thread's event loop runs, so tests must
 * wait through Qt and not block.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <string>
#include <vector>

#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/crash_reporter.h"
#include "observability/telemetry.h"
#include "time/clock.h"

namespace tarvano::observability::test {

class CapturingSink : public LogSink {
 public:
  void write(const LogRecord& record) override { records.push_back(record); }
  std::vector<LogRecord> records;
};

class MemorySpool : public SpoolWriter {
 public:
  void write(SpoolKind kind, const std::string& json) override { (kind == SpoolKind::event ? events : logs).push_back(json); }
  std::vector<std::string> events;
  std::vector<std::string> logs;
};

// Logger wired to a capturing sink and an in-memory reporter.
class ObservabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::reset();
    AppLogger::setSinks({sink});
    AppLogger::setReporter(reporter);
    Telemetry::setClock(clock);
  }
  void TearDown() override {
    AppLogger::reset();
    Telemetry::setClock(nullptr);
  }

  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
  std::shared_ptr<MemorySpool> spool = std::make_shared<MemorySpool>();
  // Declared last because members are initialised in order and the reporter takes the clock and
  // the spool.
  std::shared_ptr<CrashReporter> reporter =
      std::make_shared<CrashReporter>(CrashReportConfig::reporterOptions("1.0.0", "1"), clock, spool);
};

// A one-connection-at-a-time HTTP server on 127.0.0.1 that answers every
// request with the next canned status (the last one repeats) and keeps the
// raw requests.
class FakeHttpServer : public QObject {
 public:
  explicit FakeHttpServer(QList<int> statuses, QByteArray body = "{}") : statuses_(std::move(statuses)), body_(std::move(body)) {
    // No port is given, so the system picks a free one, which port() then tells.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A request may arrive in pieces, so each connection gathers its own bytes until one is
        // complete.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          const int headerEnd = buffer->indexOf("\r\n\r\n");
          if (headerEnd < 0) return;
          int length = 0;
          for (const QByteArray& line : buffer->left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
          }
          // The 4 is the blank line's \r\n\r\n: with headers ending at 100 and a length of 20,
          // nothing is answered before 124 bytes are in.
          if (buffer->size() < headerEnd + 4 + length) return;
          requests.append(buffer->left(headerEnd + 4 + length));
          buffer->remove(0, headerEnd + 4 + length);
          // With {503, 200} the first request gets 503 and all later ones 200; an empty list gives
          // 200.
          const int status = statuses_.size() > 1 ? statuses_.takeFirst() : statuses_.value(0, 200);
          socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                        "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
          // Qt sends what is still buffered before it closes, so the answer is not cut off.
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QList<QByteArray> requests;

 private:
  QTcpServer server_;
  QList<int> statuses_;
  QByteArray body_;
};

}  // namespace tarvano::observability::test
