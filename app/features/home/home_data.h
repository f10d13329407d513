#pragma once

// Today's home record for the user's own chart, and today's planets.
//
// Readers: the home page and its sheets, and the AI chat (which hands
// today's planets to its prompt as the day's transits). Both come from a
// chart computed for 06:00 device-local time today at the user's birth place
// (Pune without one), computed on private holders: it never changes the
// chart the user is looking at or the engine's shared input.

#include <optional>
#include <string>

#include "app_export.h"
#include "features/home/home_content.h"
#include "localization/localized_text.h"
#include "models/city_data.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "time/date_time.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home {

struct APP_EXPORT HomeData {
  std::string firstName = "there";
  DateTime now;
  std::optional<std::string> moonSign;
  std::optional<std::string> paksha;
  std::optional<std::string> tithiName;
  std::optional<std::string> nakshatra;
  std::optional<std::string> yoga;
  std::optional<std::string> karana;
  std::optional<std::string> moonPhase;
  std::optional<std::string> sunrise;
  std::optional<std::string> sunset;
  std::optional<std::string> moonrise;
  std::optional<std::string> moonset;
  std::optional<std::string> dayLord;
  models::KundaliModelPtr dayChart;
  std::optional<std::string> userMoonSign;
  std::optional<std::string> userLagnaSign;
  std::string nudgeKey;
  std::string nudgeArea;
  DailyRemedy remedy;
  localization::LocalizedText personalization{"home_personalization_no_sign"};
  LifeScores scores;
  std::optional<TimeWindow> brahmaMuhurat;
  std::optional<TimeWindow> abhijitMuhurat;
  std::optional<TimeWindow> vijayaMuhurat;
  std::optional<TimeWindow> afternoonWindow;
  std::optional<TimeWindow> godhuliWindow;
  std::optional<TimeWindow> rahuKaal;
};

// What the day record is made of, apart from the day chart.
struct APP_EXPORT HomeInputs {
  DateTime now;
  std::string firstName = "there";
  bool hasChart = false;
  models::PlanetsPtr natalMoon;
  models::PlanetsPtr natalAscendant;
  std::optional<int> natalVenusSign;
  std::optional<std::string> dashaLord;
};

// The record of one day from its chart (null when it failed) and inputs.
APP_EXPORT HomeData assembleHomeData(const models::KundaliModelPtr& dayChart, const HomeInputs& inputs);

// The chart of the birth data on holders of its own, with the container's
// ephemeris, clock and ayanamsa. Throws what the engine throws.
APP_EXPORT models::KundaliModelPtr computeDetachedChart(providers::ProviderContainer& container,
                                                        const models::KundaliDetailModelFields& birth);

// The place of today's panchang: the user's birth place, else Pune.
extern APP_EXPORT const providers::Provider<models::CityData> panchangLocationProvider;

// Today's planets (ascendant first) at the user's place; empty when the
// chart fails. Computed again when the user's chart changes.
extern APP_EXPORT const providers::Provider<models::PlanetsList> gocharPlanetsProvider;

using HomeDataValue = providers::AsyncValue<HomeData>;

// Loading, then today's record. Loads again when the user's chart or
// profile changes and on refresh; it does not roll over at midnight.
class APP_EXPORT HomeDataNotifier : public providers::Notifier<HomeDataValue> {
  Q_OBJECT

 public:
  HomeDataValue build() override;
  // Loading (without the previous record), then a fresh load.
  void refresh();

 private:
  void scheduleLoad();
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<HomeDataNotifier> homeDataProvider;

}  // namespace tarvano::home
