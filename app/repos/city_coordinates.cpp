/*
 * Serves city lists as futures, parsed from asset files on worker threads and shared as immutable
 * vectors. The world, India and merged loads are kept in slots, so callers share one load, and a
 * failed one empties its slot so that the next call tries again. combine() starts the loads a
 * result needs, waits for them and runs a merging function on a worker; the merged and per-country
 * lists come from it, and the name search reads the merged one. Outcomes return to this object's
 * thread, where slots and counters are used without a lock.
 */
#include "repos/city_coordinates.h"

#include <QDebug>
#include <QFile>
#include <QPromise>

#include <stdexcept>
#include <utility>

#include "places/city_files.h"
#include "places/city_search.h"
#include "repos/background_work.h"

namespace tarvano::repos {

using models::CityData;

namespace {

// Copies nothing, so the view is valid only while bytes lives; the loaders keep their arrays as
// locals until parsing has returned.
std::string_view view(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The vector is moved in and const from then on, so callers and workers on several threads can
// read one list without copying it.
CityList share(std::vector<CityData> cities) {
  return std::make_shared<const std::vector<CityData>>(std::move(cities));
}

}  // namespace

CityCoordinates::CityCoordinates(QString root, QObject* parent) : QObject(parent), root_(std::move(root)) {}

void CityCoordinates::setDevLog(DevLog log) { devLog_ = std::move(log); }

void CityCoordinates::devLog(const std::string& line) const {
  if (devLog_) {
    devLog_(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

// Takes the root as an argument and touches no member, so it can run on a worker. Its exception
// becomes the failure of the load's future.
QByteArray CityCoordinates::readAsset(const QString& root, const char* path) {
  QFile file(root + QLatin1Char('/') + QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw places::CityFileError(std::string("cannot read ") + path + ": " + file.errorString().toStdString());
  }
  return file.readAll();
}

QFuture<CityList> CityCoordinates::getAllListOfCityData() {
  // The slot may hold a load that is still running; a second caller then gets the same future and
  // no second read starts.
  if (merged_) return *merged_;
  // The empty name turns off the log lines of cacheLoad; the two loads behind the merge write
  // their own.
  return cacheLoad(&CityCoordinates::merged_, "", mergeAllCities());
}

QFuture<CityList> CityCoordinates::getGlobalCities() {
  if (global_) return *global_;
  return cacheLoad(&CityCoordinates::global_, "[Global] cities", loadGlobalCities());
}

QFuture<CityList> CityCoordinates::getIndiaCities() {
  if (india_) return *india_;
  return cacheLoad(&CityCoordinates::india_, "[India] cities", loadIndiaCities());
}

// Puts its own promise between the work and the callers, so the slot is settled before they hear
// of the outcome. The member pointer chooses which slot to fill.
QFuture<CityList> CityCoordinates::cacheLoad(std::optional<QFuture<CityList>> CityCoordinates::*slot,
                                             std::string name, QFuture<CityList> work) {
  auto promise = std::make_shared<QPromise<CityList>>();
  QFuture<CityList> result = promise->future();
  promise->start();
  // Cached before the outcome is wired up: a load that has already failed
  // must clear the slot after it was filled, not before.
  this->*slot = result;
  whenSettled<CityList>(work, this,
                        [this, slot, name = std::move(name), promise](std::exception_ptr error,
                                                                      std::optional<CityList> list) {
                          // The slot is cleared before the promise is finished, so a caller that
                          // asks again on failure starts a new load and does not get the failed
                          // future back.
                          if (error) {
                            (this->*slot).reset();
                            if (!name.empty()) devLog(name + " failed to load: " + describeError(error));
                            promise->setException(error);
                          } else {
                            if (!name.empty()) devLog(name + " count: " + std::to_string((*list)->size()));
                            promise->addResult(*list);
                          }
                          promise->finish();
                        });
  return result;
}

// The files are read on the worker too: the city list is several megabytes,
// and reading it on the window's thread held it for about 90 ms when the
// panchang page first asked for it.
QFuture<CityList> CityCoordinates::loadGlobalCities() {
  // The job holds a copy of the root and not this object, which may be destroyed while the worker
  // is still reading.
  return runInBackground<CityList>([root = root_] {
    const QByteArray cities = readAsset(root, places::kCitiesAsset);
    const QByteArray aliases = readAsset(root, places::kAliasesAsset);
    return share(places::parseCities(view(cities), view(aliases)));
  });
}

QFuture<CityList> CityCoordinates::loadIndiaCities() {
  return runInBackground<CityList>([root = root_] {
    const QByteArray towns = readAsset(root, places::kPlaceTownAsset);
    return share(places::parsePlaceTowns(view(towns)));
  });
}

QFuture<CityList> CityCoordinates::mergeAllCities() {
  // Both lists can be dereferenced untested: true asks for the towns, and combine() calls this
  // only when neither load has failed.
  return combine(true, [](const CityList& world, const CityList& towns) {
    return places::mergeAllCities(*world, *towns);
  });
}

// The code is upper-cased first, so "in" and "IN" give the same list. The result is not cached:
// each call filters again, though over the cached world list.
QFuture<CityList> CityCoordinates::getCityDataAsPerCountryCode(const QString& code) {
  const std::string upper = code.toUpper().toStdString();
  QFuture<CityList> result = combine(places::countryNeedsTowns(upper), [upper](const CityList& world, const CityList& towns) {
    // Stands in for towns that were not loaded. It is const and its initialisation is thread-safe,
    // so several workers may share it, and the choice below binds a reference without a copy.
    static const std::vector<CityData> kNone;
    return places::citiesOfCountry(upper, *world, towns ? *towns : kNone);
  });
  // A second watcher on the same future, just for the log line; a failure is left to the caller.
  whenSettled<CityList>(result, this, [this, upper](std::exception_ptr error, std::optional<CityList> list) {
    if (!error) devLog("Cities for " + upper + ": " + std::to_string((*list)->size()));
  });
  return result;
}

QFuture<CityList> CityCoordinates::combine(
    bool withTowns, std::function<std::vector<CityData>(const CityList&, const CityList&)> combineLists) {
  struct Parts {
    CityList world;
    CityList towns;
    // The world list's failure is the one told when both fail, whichever
    // load ends first.
    std::exception_ptr worldError;
    std::exception_ptr townsError;
    int pending = 0;
  };
  auto promise = std::make_shared<QPromise<CityList>>();
  QFuture<CityList> result = promise->future();
  promise->start();
  auto parts = std::make_shared<Parts>();
  parts->pending = withTowns ? 2 : 1;

  // Each load's callback holds a copy of this closure, but parts and promise are shared pointers,
  // so the copies count down the same number.
  auto partDone = [this, parts, promise, combineLists = std::move(combineLists)]() {
    // Must run once for each load, after its list or error is stored. With towns, pending goes
    // from 2 to 1 and returns, then to 0 and goes on; without them the first call goes on.
    if (--parts->pending > 0) return;
    if (const std::exception_ptr error = parts->worldError ? parts->worldError : parts->townsError) {
      promise->setException(error);
      promise->finish();
      return;
    }
    // The job holds its own references to the lists, so they stay alive on the worker even if the
    // slots are cleared meanwhile.
    QFuture<CityList> work = runInBackground<CityList>(
        [world = parts->world, towns = parts->towns, combineLists] { return share(combineLists(world, towns)); });
    whenSettled<CityList>(work, this, [promise](std::exception_ptr error, std::optional<CityList> list) {
      if (error) {
        promise->setException(error);
      } else {
        promise->addResult(*list);
      }
      promise->finish();
    });
  };
  // Both loads start before either is awaited, so they run side by side.
  QFuture<CityList> world = getGlobalCities();
  // Stays empty when the towns are not wanted; pending was then set to 1, so no callback may be
  // attached for them.
  std::optional<QFuture<CityList>> towns;
  if (withTowns) towns = getIndiaCities();
  whenSettled<CityList>(world, this, [parts, partDone](std::exception_ptr error, std::optional<CityList> list) {
    if (error) {
      parts->worldError = error;
    } else {
      parts->world = *list;
    }
    partDone();
  });
  if (towns) {
    whenSettled<CityList>(*towns, this, [parts, partDone](std::exception_ptr error, std::optional<CityList> list) {
      if (error) {
        parts->townsError = error;
      } else {
        parts->towns = *list;
      }
      partDone();
    });
  }
  return result;
}

QFuture<std::optional<CityData>> CityCoordinates::findCityByName(const QString& name) {
  const std::string query = name.trimmed().toStdString();
  auto promise = std::make_shared<QPromise<std::optional<CityData>>>();
  QFuture<std::optional<CityData>> result = promise->future();
  promise->start();
  // A blank name is answered at once with an empty value, without loading a file. That is a
  // success; the future fails only when the list could not be loaded.
  if (query.empty()) {
    promise->addResult(std::optional<CityData>());
    promise->finish();
    return result;
  }
  whenSettled<CityList>(getAllListOfCityData(), this,
                        [promise, query](std::exception_ptr error, std::optional<CityList> list) {
                          if (error) {
                            promise->setException(error);
                          } else {
                            // Runs on this object's thread, not on a worker. The first star opens
                            // the optional, the second the shared list.
                            promise->addResult(places::bestCityMatch(**list, query));
                          }
                          promise->finish();
                        });
  return result;
}

}  // namespace tarvano::repos
