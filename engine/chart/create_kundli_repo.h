#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "chart/divisional_charts.h"
#include "chart/kundali_kernel.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}
namespace tarvano::ephemeris {
class Ephemeris;
}

namespace tarvano::chart {

class AyanmasMode;
class ChartStateHolders;
class CreateKundaliProvider;

// The Kaal Sarpa texts in their order: "isKalsarpaDosh", "nameOfKalsarpaDosh",
// "define", "remidies", "impact", "importantNotes", "consultExpert".
using KalSarpaDetails = std::vector<std::pair<std::string, std::string>>;

// The chart engine as the rest of the system sees it: computes the chart of
// the birth data held by CreateKundaliProvider under the ayanamsa held by
// AyanmasMode, publishes every chart to the state holders and reads them all
// back into a new KundaliModel. Synchronous; computations on one repo never
// interleave.
class CreateKundliRepo {
 public:
  using DevLog = std::function<void(const std::string&)>;

  // Every reference must outlive the repo.
  CreateKundliRepo(ephemeris::Ephemeris& ephemeris, const Clock& clock, ChartStateHolders& holders,
                   const CreateKundaliProvider& birthData, const AyanmasMode& ayanamsa);

  // Where the ayanamsa name and one line per division go; none by default.
  void setDevLog(DevLog log) { devLog_ = std::move(log); }

  // The chart of the birth moment, or with isCurrentKundali of the present
  // moment (UTC, seconds dropped) at the birth place. The present-moment
  // chart refreshes only the ascendant chart; its other charts and its
  // panchang are whatever the holders held (the last birth chart).
  // Throws ChartError before the kernel runs when the birth data lacks the
  // year, month, day or time (birth chart), latitude or longitude; passes
  // the kernel's errors on. Nothing is published when it fails.
  models::KundaliModelPtr getPersonalKundali(bool isCurrentKundali = false);

  // The ascendant chart of the birth data and the chart's panchang, for a
  // page that shows no other chart (the panchang's): the Moon's rising and
  // setting but not the Sun's, no other chart, nothing published to the
  // holders. Throws as getPersonalKundali does.
  models::KundaliModelPtr getAscendantChart(const models::KundaliDetailModelPtr& birthData);

  // Whether the houses of the last birth chart computed here are Porphyry
  // houses: Placidus is undefined inside the polar circles (from about
  // 66.6 degrees of latitude), where the ephemeris falls back.
  bool lastChartHasPorphyryHouses() const { return porphyryHouses_; }

  // The present instant as a UTC date-time.
  DateTime getCurrentDateTimeInGMT() const;

  models::KundaliModelPtr _assembleKundaliFromResult(bool isCurrentKundali,
                                                     const models::KundaliDetailModelPtr& birthData,
                                                     const KundaliComputeResult& result);

  // The chart builders; each writes its holders.
  void createAscedantKundali(int ascendantSign, const models::PlanetsList& ascendantPlanets);
  void createBhavchalitKundali(const models::PlanetsList& ascendantPlanets);
  void createChandraKundali(int moonSign, const models::PlanetsList& moonPlanets);
  void createSuryaKundali(const models::PlanetsList& sunPlanets, int sunSign);
  void createHoraKundali(int ascendantSign, const models::PlanetsList& ascendantPlanets);
  // Writes nothing; logs " <division> <sign of house 1>".
  DivisionResult createDKundali(int division, const models::PlanetsList& ascendantPlanets);
  // The same from the records' inputs, read once for every division.
  DivisionResult createDKundali(int division, const models::PlanetsList& ascendantPlanets,
                                const std::vector<DivisionInput>& inputs);

  // The texts for Rahu in house 1..12 ("" as the name for any other
  // number); "isKalsarpaDosh" is always "No".
  static KalSarpaDetails getKalSarpaDoshDetails(int houseOfRahu);

  // Whether the seven grahas Sun to Saturn all stand on one side of the
  // Rahu-Ketu axis, by their houses in the chart (a graha in the house of
  // Rahu or Ketu counts as on the axis, so on either side). Throws
  // std::invalid_argument when Rahu or Ketu or its house is missing.
  static bool isKalsarpaDosh(const models::PlanetsList& ascendantPlanets);

 private:
  void devLog(const std::string& line) const;

  ephemeris::Ephemeris& ephemeris_;
  const Clock& clock_;
  ChartStateHolders& holders_;
  const CreateKundaliProvider& birthData_;
  const AyanmasMode& ayanamsa_;
  DevLog devLog_;
  std::recursive_mutex computing_;
  bool porphyryHouses_ = false;
};

}  // namespace tarvano::chart
