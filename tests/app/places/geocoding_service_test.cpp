#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <vector>

#include "places_test_support.h"
#include "repos/city_coordinates.h"
#include "core/network/resilient_http.h"
#include "services/geocoding_service.h"

namespace tarvano::services {
namespace {

using test::waitFor;

// Answers every request on 127.0.0.1 with one fixed response and keeps the
// request heads it saw. It can also keep silent (a server that never
// answers), flood (an endless body) or trickle (one byte of a body now and
// then, for good), counting the connections that the client dropped.
class FakeHttpServer {
 public:
  enum class Mode { answer, silent, flood, trickle };

  FakeHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          if (!buffer->contains("\r\n\r\n") || buffer->isEmpty()) return;
          requests.push_back(*buffer);
          buffer->clear();
          if (mode == Mode::silent) return;
          if (mode == Mode::trickle) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[");
            auto* drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip->start(20);
            return;
          }
          if (mode == Mode::flood) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[");
            const auto more = [this, socket] {
              if (socket->bytesToWrite() > 0 || floodSent > kFloodLimit) return;
              const QByteArray chunk(64 * 1024, ' ');
              floodSent += socket->write(chunk);
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
          }
          socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                        body);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
          ++closed;
          socket->deleteLater();
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

  static constexpr qint64 kFloodLimit = 64LL * 1024 * 1024;
  Mode mode = Mode::answer;
  QByteArray status = "200 OK";
  QByteArray contentType = "application/json";
  QByteArray body = "[]";
  std::vector<QByteArray> requests;
  int closed = 0;
  qint64 floodSent = 0;

 private:
  QTcpServer server_;
};

// A failed search fails its future; true when it did.
bool unavailable(QFuture<std::vector<places::PlaceSearchResult>> future) {
  EXPECT_TRUE(waitFor(future));
  try {
    future.waitForFinished();
    if (future.resultCount() == 0) return false;
    future.result();
  } catch (const PlaceSearchUnavailable&) {
    return true;
  }
  return false;
}

class GeocodingServiceTest : public ::testing::Test {
 protected:
  GeocodingServiceTest() : cities(assets.root()) {
    assets.copyAll();
    cities.setDevLog([](const std::string&) {});
  }
  std::vector<places::PlaceSearchResult> search(GeocodingService& service, const QString& query) {
    auto future = service.searchPlaces(query);
    EXPECT_TRUE(waitFor(future));
    return future.result();
  }

  test::PlaceAssets assets;
  repos::CityCoordinates cities;
  QNetworkAccessManager client;
  FakeHttpServer server;
};

TEST_F(GeocodingServiceTest, SendsTheSearchRequestAndMapsTheHits) {
  server.body = R"([
    {"lat":"18.6","lon":"73.9","display_name":"Pimpri, Pune, India","osm_id":77,
     "address":{"country_code":"in","city":"Pimpri","state":"Maharashtra","country":"India"}},
    {"lat":"abc","lon":"73.9","display_name":"no latitude"},
    {"lat":"47.4","lon":"8.5","display_name":"Zurich"}
  ])";
  GeocodingService service(&client, &cities, server.url());
  const QString query = QString::fromUtf8("a+b & c=d #é%20");
  const auto results = search(service, query);

  ASSERT_EQ(server.requests.size(), 1u);
  const QByteArray head = server.requests[0];
  const QByteArray requestLine = head.left(head.indexOf("\r\n"));
  ASSERT_TRUE(requestLine.startsWith("GET /search?")) << requestLine.toStdString();
  EXPECT_TRUE(requestLine.endsWith("&format=json&limit=10&addressdetails=1 HTTP/1.1")) << requestLine.toStdString();
  // Every character of the query reaches the server as typed.
  const QByteArray target = requestLine.mid(4, requestLine.lastIndexOf(' ') - 4);
  const QUrlQuery sent(QUrl::fromEncoded("http://x" + target).query(QUrl::FullyEncoded));
  EXPECT_EQ(sent.queryItems(QUrl::FullyDecoded).front().first, QStringLiteral("q"));
  EXPECT_EQ(sent.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), query);
  EXPECT_TRUE(head.contains("\r\nUser-Agent: TarvanoAstrology/1.0\r\n")) << head.toStdString();

  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].cityData.name, "Pimpri, Pune, India");
  EXPECT_EQ(results[0].cityData.geonameid, 77);
  EXPECT_EQ(results[0].cityData.countryCode, "IN");
  EXPECT_EQ(results[0].cityData.timezone, "Asia/Kolkata");
  EXPECT_EQ(results[0].displayLocation(), "Pimpri, Maharashtra, India");
  // Zone of the nearest listed city, not a guess from the country code.
  EXPECT_EQ(results[1].cityData.countryCode, "US");
  EXPECT_EQ(results[1].cityData.timezone, "Europe/Zurich");
}

// Whatever keeps the answer from being a list of hits is reported as the
// search being unavailable, not as a search that found nothing.
TEST_F(GeocodingServiceTest, FailuresAreReportedAsUnavailable) {
  GeocodingService service(&client, &cities, server.url());

  EXPECT_TRUE(search(service, QStringLiteral("   ")).empty());
  EXPECT_TRUE(server.requests.empty());  // a blank query sends nothing
  EXPECT_TRUE(search(service, QStringLiteral("Nowhere at all")).empty()) << "[] found nothing, and that is no failure";

  struct Case {
    const char* what;
    QByteArray status;
    QByteArray contentType;
    QByteArray body;
  };
  const Case cases[] = {
      {"server error", "500 Internal Server Error", "application/json", R"([{"lat":"18.6","lon":"73.9"}])"},
      {"rate limited", "429 Too Many Requests", "text/plain", "Too Many Requests"},
      {"an HTML page", "200 OK", "text/html", "<!DOCTYPE html><html><body>Maintenance</body></html>"},
      {"malformed JSON", "200 OK", "application/json", R"([{"lat":"18.6",)"},
      {"an object", "200 OK", "application/json", R"({"lat":"18.6","lon":"73.9"})"},
  };
  for (const Case& c : cases) {
    server.status = c.status;
    server.contentType = c.contentType;
    server.body = c.body;
    EXPECT_TRUE(unavailable(service.searchPlaces(QStringLiteral("Pune")))) << c.what;
  }

  // Nobody listening.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  GeocodingService unreachable(&client, &cities, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  EXPECT_TRUE(unavailable(unreachable.searchPlaces(QStringLiteral("Pune"))));
}

// A server that never answers: each request gives up after its time-out,
// and a new search drops the one still waiting, so hung requests never pile
// up on the few connections a host gets.
TEST_F(GeocodingServiceTest, HungRequestsTimeOutAndANewSearchDropsTheOldOne) {
  server.mode = FakeHttpServer::Mode::silent;
  GeocodingService service(&client, &cities, server.url());
  EXPECT_EQ(GeocodingService::kRequestTimeoutMs, 15000);
  service.setRequestTimeout(300);
  EXPECT_TRUE(unavailable(service.searchPlaces(QStringLiteral("Pune"))));

  service.setRequestTimeout(GeocodingService::kRequestTimeoutMs);
  // Each request reaches the server before the next is typed: kept open,
  // six of them would take every connection the client gives one host.
  std::vector<QFuture<std::vector<places::PlaceSearchResult>>> typed;
  for (const char* text : {"Pun", "Pune", "Pune ", "Pune c", "Pune ca", "Pune cam", "Pune camp"}) {
    const std::size_t before = server.requests.size();
    typed.push_back(service.searchPlaces(QString::fromLatin1(text)));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == before + 1; })) << text;
  }
  for (std::size_t i = 0; i + 1 < typed.size(); ++i) EXPECT_TRUE(unavailable(typed[i])) << i;
  EXPECT_FALSE(typed.back().isFinished()) << "the last one still waits";

  // Cancelling the last future drops its request too.
  typed.back().cancel();
  EXPECT_TRUE(waitFor(typed.back()));
  EXPECT_TRUE(test::waitUntil([&] { return server.closed >= 8; })) << server.closed;

  // With the old requests gone, an answering server is heard at once.
  server.mode = FakeHttpServer::Mode::answer;
  server.body = R"([{"lat":"18.6","lon":"73.9","display_name":"Pimpri"}])";
  ASSERT_EQ(search(service, QStringLiteral("Pimpri")).size(), 1u);
}

// A byte now and then keeps each read's time-out from running out: the
// whole deadline of the app's HTTP client ends the search.
TEST_F(GeocodingServiceTest, ATricklingServerIsGivenUpAtTheWholeDeadline) {
  server.mode = FakeHttpServer::Mode::trickle;
  network::ResilientNetworkAccessManager resilient(false);
  resilient.setRequestDeadlineMs(400);
  GeocodingService service(&resilient, &cities, server.url());
  service.setRequestTimeout(300);  // per read: never reached, bytes keep coming
  EXPECT_TRUE(unavailable(service.searchPlaces(QStringLiteral("Pune"))));
  EXPECT_TRUE(test::waitUntil([&] { return server.closed >= 1; })) << "the connection is dropped";
}

// An endless body is cut off at the cap; a flood of hits gives the ten the
// request asked for.
TEST_F(GeocodingServiceTest, FloodsAreCappedInBytesAndHits) {
  server.mode = FakeHttpServer::Mode::flood;
  GeocodingService service(&client, &cities, server.url());
  EXPECT_TRUE(unavailable(service.searchPlaces(QStringLiteral("Pune"))));
  EXPECT_LT(server.floodSent, FakeHttpServer::kFloodLimit) << "the client stopped reading";

  server.mode = FakeHttpServer::Mode::answer;
  server.body = "[";
  for (int i = 0; i < 10000; ++i) {
    server.body += QByteArray(i ? "," : "") + R"({"lat":"18.6","lon":"73.9","osm_id":)" + QByteArray::number(i) + "}";
  }
  server.body += "]";
  const auto results = search(service, QStringLiteral("Pune"));
  ASSERT_EQ(results.size(), 10u);
  EXPECT_EQ(results[9].cityData.geonameid, 9);
  EXPECT_EQ(results[9].cityData.timezone, "Asia/Kolkata");
}

TEST_F(GeocodingServiceTest, NoCityListMeansNoZoneAndNoHits) {
  test::PlaceAssets empty;
  repos::CityCoordinates noCities(empty.root());
  noCities.setDevLog([](const std::string&) {});
  server.body = R"([{"lat":"18.6","lon":"73.9"}])";
  GeocodingService service(&client, &noCities, server.url());
  EXPECT_TRUE(unavailable(service.searchPlaces(QStringLiteral("Pune"))));
}

TEST_F(GeocodingServiceTest, OnlyHttpsLeavesTheMachine) {
  GeocodingService plain(&client, &cities, QUrl(QStringLiteral("http://geocoder.invalid")));
  EXPECT_TRUE(unavailable(plain.searchPlaces(QStringLiteral("Pune"))));

  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tarvano-test"),
                     QStringLiteral("geocoding"));
  settings.remove(QString::fromLatin1(GeocodingService::kBaseAddressKey));
  EXPECT_EQ(GeocodingService::baseAddressSetting(settings), QUrl(QStringLiteral("https://nominatim.openstreetmap.org")));
  settings.setValue(QString::fromLatin1(GeocodingService::kBaseAddressKey), server.url().toString());
  EXPECT_EQ(GeocodingService::baseAddressSetting(settings), server.url());
}

}  // namespace
}  // namespace tarvano::services
