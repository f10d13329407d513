#pragma once

// The muhurta screens' state: the one repository of paged scans, the scan
// state holder of each list view, the app-wide event and month selections,
// today's auspicious days (refreshed at local midnight) and the pooja
// catalogue.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/muhurta/auspicious_day.h"
#include "features/muhurta/auspicious_pooja.h"
#include "features/muhurta/muhurta_repository.h"
#include "features/muhurta/muhurta_rules.h"
#include "features/panchang/lunar_calendar.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/one_shot_timer.h"
#include "core/state/provider.h"
#include "time/date_time.h"

class QWidget;

namespace tarvano::panchang {
class MuhurtaPanchangEngine;
}

namespace tarvano::muhurta {

// Keys of the scan family are ordered by event, convention, then month
// (none first).
APP_EXPORT bool operator<(const MuhurtaScanKey& a, const MuhurtaScanKey& b);

// The one repository of the run, with the panchang engine its scanner asks
// (over the chart engine's ephemeris and clock).
extern APP_EXPORT const providers::Provider<std::shared_ptr<MuhurtaRepository>> muhurtaRepositoryProvider;

// The state holder of one scan. Pulls run in chunks of about 8 ms; between
// chunks the event loop runs (a zero-time timer), so the window stays live.
class APP_EXPORT MuhurtaScanNotifier : public providers::Notifier<MuhurtaScanState> {
  Q_OBJECT

 public:
  explicit MuhurtaScanNotifier(MuhurtaScanKey key) : key_(key) {}

  MuhurtaScanState build() override;
  // One more page; never throws (a failed pull shows in the state). Does
  // nothing while a pull runs or when the scan is over.
  void loadMore();

  const MuhurtaScanKey& key() const { return key_; }

 private:
  MuhurtaScanKey key_;
  MuhurtaScanCursor* cursor_ = nullptr;
};

// Dropped when no list watches it; its cursor stays in the repository.
extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<MuhurtaScanNotifier>, MuhurtaScanKey>
    muhurtaScanProvider;

// The event of the list; grahaPravesh at first.
extern APP_EXPORT const providers::StateProvider<MuhurtaEventType> selectedMuhurtaEventProvider;
// The month filter (first day at 00:00), none for the whole year ahead.
extern APP_EXPORT const providers::StateProvider<std::optional<DateTime>> selectedMuhurtaMonthProvider;

// The user's lunar-month convention as the muhurta screens read it: the
// panchang preferences' convention.
extern APP_EXPORT const providers::Provider<panchang::LunarConvention> muhurtaConventionProvider;

// Today's auspicious days at the reference place, in the engine's order.
// Computed when first watched, when the convention changes, and again at
// each local midnight (the timer of providers::oneShotTimerProvider) (the banner never shows yesterday's days as today's;
// it shows nothing while the new day is computed).
class APP_EXPORT TodayAuspiciousDaysNotifier : public providers::Notifier<providers::AsyncValue<std::vector<AuspiciousDay>>> {
  Q_OBJECT

 public:
  TodayAuspiciousDaysNotifier();
  ~TodayAuspiciousDaysNotifier() override;

  providers::AsyncValue<std::vector<AuspiciousDay>> build() override;

  // The local date the value is for (00:00).
  const DateTime& today() const { return today_; }

 private:
  struct Run;
  void start();
  void step(std::uint64_t generation);
  void scheduleMidnight();
  void onMidnight();

  panchang::LunarConvention convention_ = panchang::LunarConvention::amanta;
  DateTime today_;
  std::uint64_t generation_ = 0;
  std::unique_ptr<Run> run_;
};

extern APP_EXPORT const providers::NotifierProvider<TodayAuspiciousDaysNotifier> todayAuspiciousDaysProvider;

// The one reader of "assets/data/auspicious_pooja.json" in the app's assets
// folder. It is not safe for two threads at once: the catalogue holder
// below is its caller.
extern APP_EXPORT const providers::Provider<std::shared_ptr<AuspiciousPoojaRepository>>
    auspiciousPoojaRepositoryProvider;

// The catalogue, read once for the run: loading while a worker reads and
// parses the asset, then its entries or the failure.
class APP_EXPORT AuspiciousPoojaCatalogNotifier
    : public providers::Notifier<providers::AsyncValue<AuspiciousPoojaCatalog>> {
 public:
  providers::AsyncValue<AuspiciousPoojaCatalog> build() override;

 private:
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<AuspiciousPoojaCatalogNotifier> auspiciousPoojaCatalogProvider;

// What the counter page of the devotional tools is opened with.
struct JaapCounterRequest {
  QString title;
  QString subtitle;
  QString mantraText;
  int goalMalas = 1;
};

// What the muhurta screens hand to other screens. The app's start-up wires
// the counter through the router; an empty action does nothing.
struct MuhurtaHandOffs {
  // noteRatingMomentUnawaited(muhurtaChecked) with a 5 s dwell; `page` is
  // the shown detail page.
  std::function<void(providers::ProviderContainer&, QWidget* page)> noteMuhurtaChecked;
  // Pushes JaapCounterScreen above the page of `context`.
  std::function<void(providers::ProviderContainer&, QWidget* context, const JaapCounterRequest&)> openJaapCounter;
};
extern APP_EXPORT const providers::Provider<MuhurtaHandOffs> muhurtaHandOffsProvider;
// The hand-offs that need no router (the rating moment), which the app's
// own set extends.
APP_EXPORT MuhurtaHandOffs baseMuhurtaHandOffs();

}  // namespace tarvano::muhurta
