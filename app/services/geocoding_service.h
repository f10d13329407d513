#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>
#include <vector>

#include "app_export.h"
#include "places/place_search.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

namespace tarvano::repos {
class CityCoordinates;
}

namespace tarvano::services {

// The search could not be asked or gave no usable answer (no connection, a
// time-out, an error status, a body that is no list of hits): the user is
// told so instead of being shown an empty list.
class APP_EXPORT PlaceSearchUnavailable : public std::runtime_error {
 public:
  PlaceSearchUnavailable() : std::runtime_error("The place search is unavailable.") {}
};

// Looks places up by free text at the OpenStreetMap Nominatim search (for
// places the city list lacks). Each hit gets the zone of the nearest city of
// the city list, found through an index built once per list. A blank query
// gives an empty list; a failure fails the future with
// PlaceSearchUnavailable. One search runs at a time: a new one, or
// cancelling the future, aborts the request still on its way. The answer is
// read on a worker thread, at most kMaxPlaceSearchBodyBytes of it.
class APP_EXPORT GeocodingService : public QObject {
  Q_OBJECT

 public:
  // The setting that holds the base address.
  static constexpr const char* kBaseAddressKey = "geocoding/baseAddress";
  // A request that receives nothing for this long is given up.
  static constexpr int kRequestTimeoutMs = 15000;
  // A request still running after this long is given up, however it trickles
  // (on the app's resilient HTTP client, which holds the deadline).
  static constexpr int kRequestDeadlineMs = 30000;

  // The base address from the settings, the public service when unset.
  static QUrl baseAddressSetting(const QSettings& settings);

  // client and cities must outlive the service. baseAddress must be HTTPS
  // (plain HTTP is accepted for a loopback host only, as in tests); any
  // other address makes every search empty.
  GeocodingService(QNetworkAccessManager* client, repos::CityCoordinates* cities, QUrl baseAddress,
                   QObject* parent = nullptr);

  QFuture<std::vector<places::PlaceSearchResult>> searchPlaces(const QString& query);

  // Tests wait less than the real time-out.
  void setRequestTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

 private:
  struct IndexCache;

  bool baseAddressAllowed() const;

  QNetworkAccessManager* client_;
  QPointer<repos::CityCoordinates> cities_;
  QUrl baseAddress_;
  int timeoutMs_ = kRequestTimeoutMs;
  QPointer<QNetworkReply> current_;
  std::shared_ptr<IndexCache> indexCache_;
};

}  // namespace tarvano::services
