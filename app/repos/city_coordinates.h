#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/city_data.h"

namespace tarvano::repos {

// A parsed list, shared by every caller without copying.
using CityList = std::shared_ptr<const std::vector<models::CityData>>;

// The city repository: reads the place files under "assets/geonames/" and
// parses them on background workers, once per process. Callers that ask
// while a load runs share its result; a failed load is forgotten, so the
// next call reads the files again. UI thread only.
class APP_EXPORT CityCoordinates : public QObject {
  Q_OBJECT

 public:
  using DevLog = std::function<void(const std::string&)>;

  // root: the folder that holds "assets/" (beside the executables' folder in
  // a build).
  explicit CityCoordinates(QString root, QObject* parent = nullptr);

  // The developer log (qDebug by default).
  void setDevLog(DevLog log);

  // The world list with its aliases, then the Indian towns not yet named.
  QFuture<CityList> getAllListOfCityData();
  // The cities of one country (code compared upper-cased; "IN" adds towns).
  QFuture<CityList> getCityDataAsPerCountryCode(const QString& code);
  // The best match in the merged list; none for a blank name, without
  // loading anything.
  QFuture<std::optional<models::CityData>> findCityByName(const QString& name);

 private:
  QFuture<CityList> getGlobalCities();
  QFuture<CityList> getIndiaCities();
  QFuture<CityList> loadGlobalCities();
  QFuture<CityList> loadIndiaCities();
  QFuture<CityList> mergeAllCities();
  // Waits for the world list and, when withTowns, the town list; then runs
  // combine on a worker.
  QFuture<CityList> combine(
      bool withTowns,
      std::function<std::vector<models::CityData>(const CityList& world, const CityList& towns)> combineLists);
  // Keeps work's result in slot until it fails; a failure empties the slot
  // before it reaches the callers. name: the log line's subject, or "".
  QFuture<CityList> cacheLoad(std::optional<QFuture<CityList>> CityCoordinates::*slot, std::string name,
                              QFuture<CityList> work);
  static QByteArray readAsset(const QString& root, const char* path);
  void devLog(const std::string& line) const;

  QString root_;
  DevLog devLog_;
  std::optional<QFuture<CityList>> global_;
  std::optional<QFuture<CityList>> india_;
  std::optional<QFuture<CityList>> merged_;
};

}  // namespace tarvano::repos
