#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <vector>

#include "app_export.h"
#include "places/countries.h"

namespace tarvano::repos {

// The country repository: reads "assets/geonames/countries.txt" and parses
// it on a background worker at every call (the list is small and not kept).
class APP_EXPORT CountyDataRepository : public QObject {
  Q_OBJECT

 public:
  // root: the folder that holds "assets/".
  explicit CountyDataRepository(QString root, QObject* parent = nullptr);

  // The countries keyed by name, in the order of their first line.
  QFuture<std::vector<places::CountriesModels>> parseCountryData();
  // The same list, as the country picker takes it.
  QFuture<std::vector<places::CountriesModels>> getListOfCounties();

 private:
  QString root_;
};

}  // namespace tarvano::repos
