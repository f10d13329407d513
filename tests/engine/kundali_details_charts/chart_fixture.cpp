/*
 * Supplies tests with one shared computed chart, variants of it with other bodies, and a
 * translator backed by a map.
 */
#include "chart_fixture.h"

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "models/kundali_detail_model.h"
#include "sandbox.h"
#include "time/clock.h"
#include "computed_chart.h"

namespace tarvano::test {

models::KundaliModelPtr computedChart() {
  // Initialised on the first call only, so later callers share the result without computing it
  // again.
  static const models::KundaliModelPtr chart = [] {    return test::computeChart(test::delhiBirth());
  }();
  return chart;
}

models::KundaliModelPtr withPlanets(models::PlanetsList planets) {
  models::KundaliModelFields f = *computedChart();
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(planets));
  return models::KundaliModel::create(std::move(f));
}

utils::TranslateFn translatorOf(std::map<std::string, std::string> texts) {
  // The closure owns the map, so it outlives the caller's argument.
  return [texts = std::move(texts)](const std::string& key) {
    const auto found = texts.find(key);
    return found == texts.end() ? key : found->second;
  };
}

}  // namespace tarvano::test
