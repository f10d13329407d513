/*
 * Reads the country file on the calling thread, then parses its text on a worker and returns the
 * future of that work.
 */
#include "repos/county_data_repository.h"

#include <QFile>
#include <QPromise>

#include <stdexcept>
#include <string>
#include <utility>

#include "repos/background_work.h"

namespace tarvano::repos {

CountyDataRepository::CountyDataRepository(QString root, QObject* parent)
    : QObject(parent), root_(std::move(root)) {}

QFuture<std::vector<places::CountriesModels>> CountyDataRepository::parseCountryData() {
  using Countries = std::vector<places::CountriesModels>;
  QFile file(root_ + QLatin1Char('/') + QString::fromUtf8(places::kCountriesAsset));
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened still yields a future, already finished and holding the error,
    // so callers learn of it there and not from a throw here.
    QPromise<Countries> promise;
    QFuture<Countries> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(
        std::string("cannot read ") + places::kCountriesAsset + ": " + file.errorString().toStdString())));
    promise.finish();
    return future;
  }
  // Read as text: malformed bytes become U+FFFD rather than failing.
  const std::string text = QString::fromUtf8(file.readAll()).toStdString();
  // The lambda keeps its own copy of the text, because this method may return before the worker
  // runs.
  return runInBackground<Countries>([text] { return places::loadCountriesWithIsolate(text); });
}

QFuture<std::vector<places::CountriesModels>> CountyDataRepository::getListOfCounties() { return parseCountryData(); }

}  // namespace tarvano::repos
