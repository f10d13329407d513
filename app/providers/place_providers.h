#pragma once

// The app-wide holders of the place lists: the city list offered to the
// user (all cities, or one country's once a country is chosen), the selected
// city, the country list and the selected country, over the city and country
// repositories.

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "models/city_data.h"
#include "places/countries.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "repos/city_coordinates.h"

namespace tarvano::repos {
class CountyDataRepository;
}

namespace tarvano::places {

// The folder that holds "assets/" (the parent of AppAssets::root()).
// Start-up or tests may override it before the repositories are first read.
extern APP_EXPORT const providers::Provider<QString> placeAssetsRootProvider;

extern APP_EXPORT const providers::Provider<std::shared_ptr<repos::CityCoordinates>> cityCoordinateProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<repos::CountyDataRepository>>
    countryDataRepositoryProvider;

// The city list offered to the user; empty until loaded.
class APP_EXPORT CityDateProvider : public providers::Notifier<repos::CityList> {
 public:
  repos::CityList build() override;

  // Loads the merged list in the background and makes it the state; an
  // empty result (or a failed load) leaves the state as it is. Reports
  // nothing to the caller; isLoading() tells whether a load runs.
  void getAllCityCoordinateData();
  // The same for the cities of one country.
  void filterCityDataAsPerCountryCode(const QString& code);
  // The best match in the current list; none for an empty list or name.
  std::optional<models::CityData> getCityDataAsPerCityName(const std::string& name) const;

  bool isLoading() const { return pending_ > 0; }

 private:
  void take(QFuture<repos::CityList> load, const char* what);
  int pending_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<CityDateProvider> cityDataProvider;

// The app-wide selected place; set directly by forms and pages.
extern APP_EXPORT const providers::StateProvider<std::optional<models::CityData>> selectedCityProvider;

using CountryList = std::vector<CountriesModels>;

class APP_EXPORT CountryProvider : public providers::Notifier<CountryList> {
 public:
  CountryList build() override { return {}; }
  // Loads the country list and makes it the state when not empty; a failure
  // goes to the developer log as "getAllCountryData failed: " and the error.
  void getAllCountryData();
};

extern APP_EXPORT const providers::NotifierProvider<CountryProvider> countryProvider;

class APP_EXPORT SelectedCountryProvider : public providers::Notifier<CountriesModels> {
 public:
  CountriesModels build() override { return {}; }
  // Makes the country the state, then starts narrowing the city list to its
  // code (the list stays as it is when that country has no city).
  void setSelectedCountry(const CountriesModels& country);
};

extern APP_EXPORT const providers::NotifierProvider<SelectedCountryProvider> selectedCountryProvider;

}  // namespace tarvano::places
