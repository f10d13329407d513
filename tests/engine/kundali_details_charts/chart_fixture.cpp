#include "chart_fixture.h"

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "models/kundali_detail_model.h"
#include "sandbox.h"
#include "time/clock.h"

namespace tarvano::test {

models::KundaliModelPtr computedChart() {
  static const models::KundaliModelPtr chart = [] {
    ephemeris::SwissEphemeris::setDataPath(assetsDir() + "/emp");
    ephemeris::SwissEphemeris swiss;
    FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41, 37)};
    chart::ChartStateHolders holders;
    chart::CreateKundaliProvider birthData;
    chart::AyanmasMode ayanamsa;
    chart::CreateKundliRepo repo{swiss, clock, holders, birthData, ayanamsa};
    models::KundaliDetailModelFields f;
    f.name = "Asha";
    f.year = 1990;
    f.month = 1;
    f.day = 5;
    f.time = 4.5;
    f.latitude = 28.6139;
    f.longitude = 77.2090;
    f.timezone = "Asia/Kolkata";
    birthData.updateKundaliDetailModel(models::KundaliDetailModel::create(f));
    return repo.getPersonalKundali();
  }();
  return chart;
}

models::KundaliModelPtr withPlanets(models::PlanetsList planets) {
  models::KundaliModelFields f = *computedChart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(planets));
  return models::KundaliModel::create(std::move(f));
}

utils::TranslateFn translatorOf(std::map<std::string, std::string> texts) {
  return [texts = std::move(texts)](const std::string& key) {
    const auto found = texts.find(key);
    return found == texts.end() ? key : found->second;
  };
}

}  // namespace tarvano::test
