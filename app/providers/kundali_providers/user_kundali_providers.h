#pragma once

// The user's own chart as app-wide state: read from "user_kundali" on first
// use, then held in memory; save and clear update both the box and the
// state. The derived values follow the state: none while it is loading, an
// error or empty (the planets-by-name map is then empty).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/user_kundali/user_kundali_values.h"
#include "models/user_kundali.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::user_kundali {

using DevLog = std::function<void(const std::string&)>;

// The open "user_kundali" box. Start-up overrides it with the box it opened;
// until then an in-memory box, so the chart is not kept across runs.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> userKundaliBoxProvider;
// The developer log of the mahadasha computation; Qt's debug output by default.
extern APP_EXPORT const providers::Provider<DevLog> userKundaliDevLogProvider;
// Started after every save, whether it succeeded or not, and not waited
// for: arms the "chart unexplored" reminder. Does nothing until the
// notifications exist.
extern APP_EXPORT const providers::Provider<std::function<void()>> armChartUnexploredProvider;

// The state: loading, then the user's chart or null (none), or an error.
class APP_EXPORT UserKundaliNotifier : public providers::Notifier<providers::AsyncValue<models::UserKundaliPtr>> {
 public:
  // The entry "primary" of the box, or none; a failed read is the error.
  providers::AsyncValue<models::UserKundaliPtr> build() override;
  // Loading, then the new record made now (local time), or the error of a
  // failed write.
  void save(const models::KundaliDetailModelPtr& birthData, const models::KundaliModelPtr& chart);
  // Loading, then none, or the error of a failed delete.
  void clear();
};

extern APP_EXPORT const providers::NotifierProvider<UserKundaliNotifier> userKundaliProvider;

// The chart of the user's own record once loaded; null while loading, on an
// error and when there is no record.
extern APP_EXPORT const providers::Provider<models::KundaliModelPtr> primaryUserKundaliModelProvider;

extern APP_EXPORT const providers::Provider<models::PlanetsPtr> userAscendantPlanetProvider;
extern APP_EXPORT const providers::Provider<models::PlanetsPtr> userSunPlanetProvider;
extern APP_EXPORT const providers::Provider<models::PlanetsPtr> userMoonPlanetProvider;
extern APP_EXPORT const providers::Provider<PlanetsByName> userNatalPlanetsByNameProvider;
// Computed when first read and when the chart or its Moon record changes;
// it does not advance while the application runs. A failed computation
// goes to the developer log as "currentMahadashaProvider compute failed"
// and gives none.
extern APP_EXPORT const providers::Provider<std::optional<CurrentDasha>> currentMahadashaProvider;

}  // namespace tarvano::user_kundali
