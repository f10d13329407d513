#include "services/geocoding_service.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSettings>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "repos/background_work.h"
#include "repos/city_coordinates.h"

namespace tarvano::services {

using Results = std::vector<places::PlaceSearchResult>;

QUrl GeocodingService::baseAddressSetting(const QSettings& settings) {
  return QUrl(settings.value(kBaseAddressKey, QString::fromLatin1(places::kGeocodingDefaultBaseAddress)).toString());
}

GeocodingService::GeocodingService(QNetworkAccessManager* client, repos::CityCoordinates* cities, QUrl baseAddress,
                                   QObject* parent)
    : QObject(parent), client_(client), cities_(cities), baseAddress_(std::move(baseAddress)) {}

bool GeocodingService::baseAddressAllowed() const {
  if (!baseAddress_.isValid() || baseAddress_.host().isEmpty()) return false;
  const QString scheme = baseAddress_.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QString host = baseAddress_.host();
  return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QFuture<Results> GeocodingService::searchPlaces(const QString& query) {
  auto promise = std::make_shared<QPromise<Results>>();
  QFuture<Results> result = promise->future();
  promise->start();
  const auto finishWith = [promise](Results results) {
    promise->addResult(std::move(results));
    promise->finish();
  };

  const auto request = places::placeSearchRequest(query.toStdString());
  if (!request || !baseAddressAllowed() || !client_ || !cities_) {
    finishWith({});
    return result;
  }

  QUrl url = baseAddress_;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  url.setPath(path + QString::fromStdString(request->path));
  // QUrlQuery takes values as already encoded: a raw '+' would reach the
  // server as a space and a typed "%20" as one. Encoding every value first
  // keeps '&', '=', '+', '#' and '%' part of the text searched for.
  QUrlQuery urlQuery;
  for (const auto& [key, value] : request->query) {
    urlQuery.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key))),
                          QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value))));
  }
  url.setQuery(urlQuery);

  QNetworkRequest httpRequest(url);
  for (const auto& [name, value] : request->headers) {
    httpRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }

  // The hits need the city list for their zones: ask for both at once.
  struct Pending {
    std::optional<int> status;
    QByteArray body;
    repos::CityList cities;
    bool citiesDone = false;
    bool replyDone = false;
  };
  auto pending = std::make_shared<Pending>();
  const auto tryFinish = [pending, finishWith]() {
    if (!pending->citiesDone || !pending->replyDone) return;
    if (!pending->status || !pending->cities) {
      finishWith({});
      return;
    }
    const std::string body = pending->body.toStdString();
    finishWith(places::parsePlaceSearchResponse(*pending->status, body, *pending->cities));
  };

  QNetworkReply* reply = client_->get(httpRequest);
  connect(reply, &QNetworkReply::finished, this, [reply, pending, tryFinish]() {
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
      pending->status = status.toInt();
      pending->body = reply->readAll();
    }
    pending->replyDone = true;
    tryFinish();
  });
  repos::whenSettled<repos::CityList>(cities_->getAllListOfCityData(), this,
                                      [pending, tryFinish](std::exception_ptr error, std::optional<repos::CityList> list) {
                                        if (!error) pending->cities = *list;
                                        pending->citiesDone = true;
                                        tryFinish();
                                      });
  return result;
}

}  // namespace tarvano::services
