/*
 * Builds the city and country repositories over one assets root and holds what they load as
 * app-wide state. Loads settle through whenSettled with the holder as context, and a failed or
 * empty one leaves the current list standing. Choosing a country also starts a city load by its
 * code, so later name lookups search the narrowed list.
 */
#include "providers/place_providers.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "extensions/app_assets.h"
#include "places/city_search.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"
#include "repos/county_data_repository.h"

namespace tarvano::places {

namespace {

// An empty list rather than a null pointer, so watchers can read the state before the first load.
repos::CityList emptyList() { return std::make_shared<const std::vector<models::CityData>>(); }

void devLog(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

}  // namespace

// With the assets in "/opt/app/assets" this gives "/opt/app".
const providers::Provider<QString> placeAssetsRootProvider("placeAssetsRootProvider", [](providers::Ref&) {
  // AppAssets::root() is the assets folder itself; the repositories take the
  // folder that holds it.
  return QFileInfo(AppAssets::root()).absolutePath();
});

const providers::Provider<std::shared_ptr<repos::CityCoordinates>> cityCoordinateProvider(
    "cityCoordinateProvider",
    [](providers::Ref& ref) { return std::make_shared<repos::CityCoordinates>(ref.read(placeAssetsRootProvider)); });

const providers::Provider<std::shared_ptr<repos::CountyDataRepository>> countryDataRepositoryProvider(
    "countryDataRepositoryProvider", [](providers::Ref& ref) {
      return std::make_shared<repos::CountyDataRepository>(ref.read(placeAssetsRootProvider));
    });

const providers::NotifierProvider<CityDateProvider> cityDataProvider("cityDataProvider");

const providers::StateProvider<std::optional<models::CityData>> selectedCityProvider(
    "selectedCityProvider", [](providers::Ref&) { return std::optional<models::CityData>(); });

const providers::NotifierProvider<CountryProvider> countryProvider("countryProvider");

const providers::NotifierProvider<SelectedCountryProvider> selectedCountryProvider("selectedCountryProvider");

// --- CityDateProvider

repos::CityList CityDateProvider::build() { return emptyList(); }

void CityDateProvider::take(QFuture<repos::CityList> load, const char* what) {
  // A counter and not a flag, because loads can overlap: with two running it stands at 2, and
  // isLoading() stays true until both have settled.
  ++pending_;
  repos::whenSettled<repos::CityList>(
      load, this, [this, what](std::exception_ptr error, std::optional<repos::CityList> list) {
        // Lowered before any setState below, so a watcher woken by the last load already sees
        // isLoading() as false.
        --pending_;
        if (error) {
          devLog(std::string(what) + " failed: " + repos::describeError(error));
        } else if (list && *list && !(*list)->empty()) {
          setState(*list);
          return;
        }
        // Nothing new to show, but watchers may wait for the end of the load.
        setState(state());
      });
}

void CityDateProvider::getAllCityCoordinateData() {
  take(ref().read(cityCoordinateProvider)->getAllListOfCityData(), "getAllCityCoordinateData");
}

void CityDateProvider::filterCityDataAsPerCountryCode(const QString& code) {
  take(ref().read(cityCoordinateProvider)->getCityDataAsPerCountryCode(code), "filterCityDataAsPerCountryCode");
}

std::optional<models::CityData> CityDateProvider::getCityDataAsPerCityName(const std::string& name) const {
  const repos::CityList& list = state();
  // Searches whatever list is the state now, so after a country was chosen and its cities loaded,
  // a city of another country is no longer among the candidates.
  if (!list || list->empty() || name.empty()) return std::nullopt;
  return bestCityMatch(*list, name);
}

// --- CountryProvider

void CountryProvider::getAllCountryData() {
  repos::whenSettled<std::vector<CountriesModels>>(
      ref().read(countryDataRepositoryProvider)->getListOfCounties(), this,
      [this](std::exception_ptr error, std::optional<std::vector<CountriesModels>> list) {
        if (error) {
          devLog("getAllCountryData failed: " + repos::describeError(error));
          return;
        }
        // An empty result keeps the list that is already shown.
        if (list && !list->empty()) setState(std::move(*list));
      });
}

// --- SelectedCountryProvider

void SelectedCountryProvider::setSelectedCountry(const CountriesModels& country) {
  // The country is the state at once, while the city list follows when its load settles; until
  // then the two can belong to different countries.
  setState(country);
  ref().container().notifier(cityDataProvider).filterCityDataAsPerCountryCode(QString::fromStdString(country.countryCode));
}

}  // namespace tarvano::places
