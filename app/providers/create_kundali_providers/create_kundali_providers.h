#pragma once

// The chart engine as app-wide providers: its clock, the ephemeris, the
// chart state holders, the input of the next computation, the selected
// ayanamsa and the repository that computes. Start-up (or a test) may
// override the clock and the ephemeris before they are first read.

#include <memory>

#include "app_export.h"
#include "chart/chart_settings.h"
#include "models/ayanmas_model.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano {
class Clock;
}
namespace tarvano::ephemeris {
class Ephemeris;
}
namespace tarvano::chart {
class ChartStateHolders;
class CreateKundliRepo;
}  // namespace tarvano::chart

namespace tarvano::kundali {

// The clock of the chart screens (the real clock unless overridden).
extern APP_EXPORT const providers::Provider<std::shared_ptr<const Clock>> clockProvider;
// The Swiss Ephemeris (its data path is set by start-up).
extern APP_EXPORT const providers::Provider<std::shared_ptr<ephemeris::Ephemeris>> ephemerisProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<chart::ChartStateHolders>> chartStateHoldersProvider;
// The birth data of the next computation (CreateKundaliProvider).
extern APP_EXPORT const providers::Provider<std::shared_ptr<chart::CreateKundaliProvider>> createKundaliProvider;

// The selected ayanamsa: "Lahiri", mode 1, at every start.
class APP_EXPORT AyanmasModeNotifier : public providers::Notifier<models::AyanmasModel> {
 public:
  models::AyanmasModel build() override { return mode_.state(); }
  // Selects the mode of the table; a mode the table lacks throws
  // std::invalid_argument and changes nothing.
  void update(int siderealMode);
  const chart::AyanmasMode& mode() const { return mode_; }

 private:
  chart::AyanmasMode mode_;
};

extern APP_EXPORT const providers::NotifierProvider<AyanmasModeNotifier> ayanmassModeProvider;

// The chart engine over the providers above.
extern APP_EXPORT const providers::Provider<std::shared_ptr<chart::CreateKundliRepo>> createKundliRepoProvider;

}  // namespace tarvano::kundali
