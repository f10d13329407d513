#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <vector>

#include "app_export.h"
#include "places/place_search.h"

class QNetworkAccessManager;
class QSettings;

namespace tarvano::repos {
class CityCoordinates;
}

namespace tarvano::services {

// Looks places up by free text at the OpenStreetMap Nominatim search (for
// places the city list lacks). Each hit gets the zone of the nearest city of
// the city list. Never fails: every failure is an empty list.
class APP_EXPORT GeocodingService : public QObject {
  Q_OBJECT

 public:
  // The setting that holds the base address.
  static constexpr const char* kBaseAddressKey = "geocoding/baseAddress";

  // The base address from the settings, the public service when unset.
  static QUrl baseAddressSetting(const QSettings& settings);

  // client and cities must outlive the service. baseAddress must be HTTPS
  // (plain HTTP is accepted for a loopback host only, as in tests); any
  // other address makes every search empty.
  GeocodingService(QNetworkAccessManager* client, repos::CityCoordinates* cities, QUrl baseAddress,
                   QObject* parent = nullptr);

  QFuture<std::vector<places::PlaceSearchResult>> searchPlaces(const QString& query);

 private:
  bool baseAddressAllowed() const;

  QNetworkAccessManager* client_;
  QPointer<repos::CityCoordinates> cities_;
  QUrl baseAddress_;
};

}  // namespace tarvano::services
