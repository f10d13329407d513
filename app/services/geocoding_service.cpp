#include "services/geocoding_service.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFutureWatcher>
#include <QPromise>
#include <QSettings>
#include <QUrlQuery>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/network/resilient_http.h"
#include "repos/background_work.h"
#include "repos/city_coordinates.h"

namespace tarvano::services {

using Results = std::vector<places::PlaceSearchResult>;

QUrl GeocodingService::baseAddressSetting(const QSettings& settings) {
  return QUrl(settings.value(kBaseAddressKey, QString::fromLatin1(places::kGeocodingDefaultBaseAddress)).toString());
}

// The index over the city list, built once on a worker and kept with the
// list it points into.
struct GeocodingService::IndexCache {
  struct Indexed {
    explicit Indexed(repos::CityList cities) : list(std::move(cities)), index(*list) {}
    repos::CityList list;
    places::NearestCityIndex index;
  };

  std::shared_ptr<const Indexed> indexFor(const repos::CityList& cities) {
    std::lock_guard lock(mutex);
    if (!indexed || indexed->list != cities) indexed = std::make_shared<const Indexed>(cities);
    return indexed;
  }

  std::mutex mutex;
  std::shared_ptr<const Indexed> indexed;
};

GeocodingService::GeocodingService(QNetworkAccessManager* client, repos::CityCoordinates* cities, QUrl baseAddress,
                                   QObject* parent)
    : QObject(parent),
      client_(client),
      cities_(cities),
      baseAddress_(std::move(baseAddress)),
      indexCache_(std::make_shared<IndexCache>()) {}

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
  const auto fail = [promise](std::exception_ptr error) {
    promise->setException(error ? error : std::make_exception_ptr(PlaceSearchUnavailable()));
    promise->finish();
  };

  const auto request = places::placeSearchRequest(query.toStdString());
  if (!request) {
    finishWith({});
    return result;
  }
  if (!baseAddressAllowed() || !client_ || !cities_) {
    fail(nullptr);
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
  // A server that never answers must not keep the spinner turning, nor hold
  // one of the few connections per host for good.
  httpRequest.setTransferTimeout(timeoutMs_);
  network::ResilientHttp::setDeadline(httpRequest, kRequestDeadlineMs);

  // The hits need the city list for their zones: ask for both at once.
  struct Pending {
    std::optional<int> status;
    QByteArray body;
    bool tooLarge = false;
    repos::CityList cities;
    bool citiesDone = false;
    bool replyDone = false;
  };
  auto pending = std::make_shared<Pending>();
  const auto tryFinish = [this, pending, finishWith, fail]() {
    if (!pending->citiesDone || !pending->replyDone) return;
    // Without a city list no hit can get a zone.
    if (!pending->status || pending->tooLarge || !pending->cities || pending->cities->empty()) {
      fail(nullptr);
      return;
    }
    // Reading the answer and finding the nearest cities stay off the
    // window's thread.
    const int status = *pending->status;
    const QByteArray body = pending->body;
    const repos::CityList cities = pending->cities;
    const std::shared_ptr<IndexCache> cache = indexCache_;
    repos::whenSettled<Results>(
        repos::runInBackground<Results>([status, body, cities, cache]() -> Results {
          const auto indexed = cache->indexFor(cities);
          places::PlaceSearchAnswer answer = places::readPlaceSearchResponse(
              status, std::string_view(body.constData(), static_cast<std::size_t>(body.size())), indexed->index);
          if (!answer.usable) throw PlaceSearchUnavailable();
          return std::move(answer.hits);
        }),
        this, [finishWith, fail](std::exception_ptr error, std::optional<Results> hits) {
          if (error || !hits) {
            fail(error);
          } else {
            finishWith(std::move(*hits));
          }
        });
  };

  // The user typed on: the earlier answer is not wanted any more.
  if (current_) current_->abort();
  QNetworkReply* reply = client_->get(httpRequest);
  current_ = reply;
  // The body is taken as it arrives and the client buffers little ahead of
  // it, so an endless answer costs no more than the cap.
  reply->setReadBufferSize(256 * 1024);
  const auto take = [reply, pending] {
    if (pending->tooLarge) return;
    pending->body += reply->readAll();
    if (pending->body.size() > static_cast<qsizetype>(places::kMaxPlaceSearchBodyBytes)) {
      pending->tooLarge = true;
      pending->body.clear();
      reply->abort();
    }
  };
  connect(reply, &QNetworkReply::readyRead, reply, take);
  connect(reply, &QNetworkReply::finished, this, [reply, pending, take, tryFinish]() {
    reply->deleteLater();
    take();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool broken = reply->error() == QNetworkReply::OperationCanceledError ||
                        reply->error() == QNetworkReply::TimeoutError;
    if (status.isValid() && !broken && !pending->tooLarge) pending->status = status.toInt();
    pending->replyDone = true;
    tryFinish();
  });
  // Cancelling the future drops the request too.
  auto* cancelWatch = new QFutureWatcher<Results>(reply);
  connect(cancelWatch, &QFutureWatcherBase::canceled, reply, &QNetworkReply::abort);
  cancelWatch->setFuture(result);

  repos::whenSettled<repos::CityList>(cities_->getAllListOfCityData(), this,
                                      [pending, tryFinish](std::exception_ptr error, std::optional<repos::CityList> list) {
                                        if (!error) pending->cities = *list;
                                        pending->citiesDone = true;
                                        tryFinish();
                                      });
  return result;
}

}  // namespace tarvano::services
