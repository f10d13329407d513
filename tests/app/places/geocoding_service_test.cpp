#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <vector>

#include "places_test_support.h"
#include "repos/city_coordinates.h"
#include "services/geocoding_service.h"

namespace tarvano::services {
namespace {

using test::waitFor;

// Answers every request on 127.0.0.1 with one fixed response and keeps the
// request heads it saw.
class FakeHttpServer {
 public:
  FakeHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          if (!buffer->contains("\r\n\r\n")) return;
          requests.push_back(*buffer);
          socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

  QByteArray status = "200 OK";
  QByteArray body = "[]";
  std::vector<QByteArray> requests;

 private:
  QTcpServer server_;
};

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

TEST_F(GeocodingServiceTest, FailuresGiveEmptyLists) {
  GeocodingService service(&client, &cities, server.url());

  EXPECT_TRUE(search(service, QStringLiteral("   ")).empty());
  EXPECT_TRUE(server.requests.empty());  // a blank query sends nothing

  server.status = "500 Internal Server Error";
  server.body = R"([{"lat":"18.6","lon":"73.9"}])";
  EXPECT_TRUE(search(service, QStringLiteral("Pune")).empty());

  server.status = "200 OK";
  server.body = R"({"lat":"18.6","lon":"73.9"})";
  EXPECT_TRUE(search(service, QStringLiteral("Pune")).empty());
  EXPECT_EQ(server.requests.size(), 2u);

  // Nobody listening.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  GeocodingService unreachable(&client, &cities, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  EXPECT_TRUE(search(unreachable, QStringLiteral("Pune")).empty());
}

TEST_F(GeocodingServiceTest, NoCityListMeansNoZoneAndNoHits) {
  test::PlaceAssets empty;
  repos::CityCoordinates noCities(empty.root());
  noCities.setDevLog([](const std::string&) {});
  server.body = R"([{"lat":"18.6","lon":"73.9"}])";
  GeocodingService service(&client, &noCities, server.url());
  EXPECT_TRUE(search(service, QStringLiteral("Pune")).empty());
}

TEST_F(GeocodingServiceTest, OnlyHttpsLeavesTheMachine) {
  GeocodingService plain(&client, &cities, QUrl(QStringLiteral("http://geocoder.invalid")));
  EXPECT_TRUE(search(plain, QStringLiteral("Pune")).empty());

  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tarvano-test"),
                     QStringLiteral("geocoding"));
  settings.remove(QString::fromLatin1(GeocodingService::kBaseAddressKey));
  EXPECT_EQ(GeocodingService::baseAddressSetting(settings), QUrl(QStringLiteral("https://nominatim.openstreetmap.org")));
  settings.setValue(QString::fromLatin1(GeocodingService::kBaseAddressKey), server.url().toString());
  EXPECT_EQ(GeocodingService::baseAddressSetting(settings), server.url());
}

}  // namespace
}  // namespace tarvano::services
