#pragma once

#include <memory>
#include <string>

#include "models/kundali_model.h"
#include "models/panchang.h"
#include "models/planets.h"

// The application-wide holders every chart computation publishes into, one
// per chart and kind of data, each keeping what the computation that wrote
// it last put there. They hold references: a list written is never copied
// and never changed afterwards (every computation publishes new lists).
// Used from one thread (the UI thread).
namespace tarvano::chart {

// Twelve house lists, house 1 first; initially no houses at all.
class HouseListsHolder {
 public:
  HouseListsHolder() : state_(std::make_shared<const models::HouseLists>()) {}
  const models::HouseListsPtr& state() const { return state_; }
  void getHouses(models::HouseListsPtr houses) { state_ = std::move(houses); }
  void setState(models::HouseListsPtr houses) { state_ = std::move(houses); }

 private:
  models::HouseListsPtr state_;
};

// Twelve sign numbers, house 1 first; initially empty.
class HouseSignsHolder {
 public:
  HouseSignsHolder() : state_(std::make_shared<const models::HouseSigns>()) {}
  const models::HouseSignsPtr& state() const { return state_; }
  void getHouseNumber(models::HouseSignsPtr signs) { state_ = std::move(signs); }
  void setState(models::HouseSignsPtr signs) { state_ = std::move(signs); }

 private:
  models::HouseSignsPtr state_;
};

// The bodies of one divisional chart; initially empty.
class PlanetListHolder {
 public:
  PlanetListHolder() : state_(std::make_shared<const models::PlanetsList>()) {}
  const models::PlanetsListPtr& state() const { return state_; }
  void setState(models::PlanetsListPtr planets) { state_ = std::move(planets); }

 private:
  models::PlanetsListPtr state_;
};

// Two flags and a text that nothing sets or reads (false, false, "").
class PlanetsController {
 public:
  bool isLoading() const { return isLoading_; }
  bool hasError() const { return hasError_; }
  const std::string& message() const { return message_; }

 private:
  bool isLoading_ = false;
  bool hasError_ = false;
  std::string message_;
};

class PlanetsProvider {
 public:
  const PlanetsController& state() const { return state_; }
  // Back to the initial controller; the list itself is not kept.
  void updatePlanetsList(const models::PlanetsListPtr& planets);

 private:
  PlanetsController state_;
};

// The chart panchang of the last birth chart computed.
class PanchangProvider {
 public:
  const models::PanchangController& state() const { return state_; }
  void updatePanchang(models::PanchangPtr panchang) { state_ = state_.copyWith(std::move(panchang)); }

 private:
  models::PanchangController state_;
};

// The three holders of one divisional chart.
struct DivisionalHolders {
  HouseSignsHolder& houseNumber;
  HouseListsHolder& houses;
  PlanetListHolder& planets;
};

// All chart holders, named as the charts' providers are.
class ChartStateHolders {
 public:
  // Ascendant (lagna), bhav chalit, moon (chandra), sun (surya).
  HouseListsHolder ascedantHousesProvider;
  HouseSignsHolder ascendantHouseNumberProvider;
  HouseListsHolder bhavChalitHousesProvider;
  HouseListsHolder chandraHousesProvider;
  HouseSignsHolder moonHouseNumberProvider;
  HouseListsHolder sunHousesProvider;
  HouseSignsHolder sunHouseNumberProvider;
  // Hora (D2).
  HouseListsHolder horaKundaliHouseProvider;
  HouseSignsHolder horaHouseNumberProvider;
  PlanetListHolder d2PlanetsProvider;
  // The sixteen divisional charts.
  HouseListsHolder drekkanaKundaliHouseProvider;
  HouseSignsHolder drekkanHouseNumberProvider;
  PlanetListHolder d3PlanetsProvider;
  HouseListsHolder d4KundaliHouseProvider;
  HouseSignsHolder d4HouseNumberProvider;
  PlanetListHolder d4PlanetsProvider;
  HouseListsHolder d5KundaliHouseProvider;
  HouseSignsHolder d5HouseNumberProvider;
  PlanetListHolder d5PlanetsProvider;
  HouseListsHolder d6KundaliHouseProvider;
  HouseSignsHolder d6HouseNumberProvider;
  PlanetListHolder d6PlanetsProvider;
  HouseListsHolder d7KundaliHouseProvider;
  HouseSignsHolder d7HouseNumberProvider;
  PlanetListHolder d7PlanetsProvider;
  HouseListsHolder d8KundaliHouseProvider;
  HouseSignsHolder d8HouseNumberProvider;
  PlanetListHolder d8PlanetsProvider;
  HouseListsHolder d9KundaliHouseProvider;
  HouseSignsHolder d9HouseNumberProvider;
  PlanetListHolder d9PlanetsProvider;
  HouseListsHolder d10KundaliHouseProvider;
  HouseSignsHolder d10HouseNumberProvider;
  PlanetListHolder d10PlanetsProvider;
  HouseListsHolder d11KundaliHouseProvider;
  HouseSignsHolder d11HouseNumberProvider;
  PlanetListHolder d11PlanetsProvider;
  HouseListsHolder d12KundaliHouseProvider;
  HouseSignsHolder d12HouseNumberProvider;
  PlanetListHolder d12PlanetsProvider;
  HouseListsHolder d16KundaliHouseProvider;
  HouseSignsHolder d16HouseNumberProvider;
  PlanetListHolder d16PlanetsProvider;
  HouseListsHolder d20KundaliHouseProvider;
  HouseSignsHolder d20HouseNumberProvider;
  PlanetListHolder d20PlanetsProvider;
  HouseListsHolder d24KundaliHouseProvider;
  HouseSignsHolder d24HouseNumberProvider;
  PlanetListHolder d24PlanetsProvider;
  HouseListsHolder d30KundaliHouseProvider;
  HouseSignsHolder d30HouseNumberProvider;
  PlanetListHolder d30PlanetsProvider;
  HouseListsHolder d40KundaliHouseProvider;
  HouseSignsHolder d40HouseNumberProvider;
  PlanetListHolder d40PlanetsProvider;
  HouseListsHolder d60KundaliHouseProvider;
  HouseSignsHolder d60HouseNumberProvider;
  PlanetListHolder d60PlanetsProvider;

  PlanetsProvider planetsProvider;
  PanchangProvider panchangProvider;

  // The holders of division 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 20, 24,
  // 30, 40 or 60; throws std::invalid_argument for any other number.
  DivisionalHolders divisional(int division);
};

}  // namespace tarvano::chart
