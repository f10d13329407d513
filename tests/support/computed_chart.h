#pragma once

// A chart computed the way the app computes one: the real Swiss Ephemeris
// over the build's data files, a fixed present moment and fresh holders.

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::test {

// With the ephemeris data folder already set (a test that ran the app's
// start-up, which sets its own).
inline models::KundaliModelPtr computeChartWithDataSet(const models::KundaliDetailModelFields& birth,
                                                       DateTime now = DateTime::utc(2026, 3, 2, 9, 41, 37)) {
  ephemeris::SwissEphemeris swiss;
  FixedClock clock{now};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider birthData;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{swiss, clock, holders, birthData, ayanamsa};
  birthData.updateKundaliDetailModel(models::KundaliDetailModel::create(birth));
  return repo.getPersonalKundali();
}

inline models::KundaliModelPtr computeChart(const models::KundaliDetailModelFields& birth,
                                            DateTime now = DateTime::utc(2026, 3, 2, 9, 41, 37)) {
  ephemeris::SwissEphemeris::setDataPath(assetsDir() + "/emp");
  return computeChartWithDataSet(birth, now);
}

// The chart with every graha between Rahu in the 1st house and Ketu in the
// 7th: a chart with the Kaal Sarpa yoga (Anant, after Rahu's house).
inline models::KundaliModelPtr hemmedInByTheNodes(const models::KundaliModelPtr& chart) {
  models::KundaliModelFields fields = *chart;
  models::PlanetsList planets;
  for (const auto& p : *chart->ascendantPlanets) {
    models::PlanetsFields f = *p;
    const std::string name = f.name.value_or("");
    f.houseNumber = name == "Rahu" ? 1 : name == "Ketu" ? 7 : 3;
    planets.push_back(models::Planets::create(f));
  }
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(planets);
  return models::KundaliModel::create(fields);
}

// Asha, New Delhi, 5 January 1990, 10:00 in India (04:30 UTC); only the
// fields the computation needs.
inline models::KundaliDetailModelFields delhiBirth() {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 4.5;
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  f.timezone = "Asia/Kolkata";
  return f;
}

}  // namespace tarvano::test
