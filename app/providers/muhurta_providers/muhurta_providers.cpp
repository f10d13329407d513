/*
 * Supplies the muhurta scan, today's auspicious days and the pooja catalogue while keeping long
 * work off a single turn of the event loop. The scan pulls from a cursor that belongs to the
 * repository, and today's days are prepared step by step and renewed at local midnight. The
 * catalogue is read in the background. Work that outlives its purpose is recognised on arrival, by
 * a generation number or by a weak pointer to the notifier, and its result is then not shown.
 */
#include "providers/muhurta_providers/muhurta_providers.h"

#include "providers/engagement/engagement_hooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <mutex>
#include <tuple>

#include "ephemeris/ephemeris.h"
#include "extensions/app_assets.h"
#include "features/muhurta/auspicious_day_engine.h"
#include "features/muhurta/muhurta_presentation.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/panchang_providers.h"
#include "localization/asset_reader.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "repos/background_work.h"
#include "core/state/provider_container.h"
#include "core/observability/uncaught.h"
#include "time/clock.h"

namespace tarvano::muhurta {

// Orders keys by event, convention and month. Whether a month is set is compared before its
// instant, so a key without one sorts ahead of those with one, and the 0 standing in for a missing
// instant is not mistaken for a real month at the epoch. Months at the same instant still differ
// if only one is UTC.
bool operator<(const MuhurtaScanKey& a, const MuhurtaScanKey& b) {
  const auto rank = [](const MuhurtaScanKey& k) {
    return std::make_tuple(static_cast<int>(k.event), static_cast<int>(k.convention), k.month.has_value(),
                           k.month ? k.month->microsecondsSinceEpoch() : 0, k.month && k.month->isUtc());
  };
  return rank(a) < rank(b);
}

namespace {

// What the repository's references point at, kept alive together. The
// context object carries the pending turns of running pulls: they end with
// the repository instead of running into a freed cursor.
struct MuhurtaBundle {
  // The order of these members matters. They are destroyed in reverse: the context first, which
  // cancels the pending turns, then the repository, the engine it scans with, and last the clock
  // and the ephemeris those refer to.
  std::shared_ptr<ephemeris::Ephemeris> ephemeris;
  std::shared_ptr<const Clock> clock;
  std::unique_ptr<panchang::MuhurtaPanchangEngine> engine;
  std::unique_ptr<MuhurtaRepository> repository;
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

const providers::Provider<std::shared_ptr<MuhurtaBundle>> muhurtaBundleProvider(
    "muhurtaBundleProvider", [](providers::Ref& ref) {
      auto bundle = std::make_shared<MuhurtaBundle>();
      bundle->ephemeris = ref.read(kundali::ephemerisProvider);
      bundle->clock = ref.read(kundali::clockProvider);
      bundle->engine = std::make_unique<panchang::MuhurtaPanchangEngine>(*bundle->ephemeris);
      bundle->repository = std::make_unique<MuhurtaRepository>(MuhurtaScanner(*bundle->engine), *bundle->clock);
      return bundle;
    });

const std::string kReferenceZone(referenceZoneName);

}  // namespace

const providers::Provider<std::shared_ptr<MuhurtaRepository>> muhurtaRepositoryProvider(
    "muhurtaRepositoryProvider", [](providers::Ref& ref) {
      std::shared_ptr<MuhurtaBundle> bundle = ref.read(muhurtaBundleProvider);
      MuhurtaRepository* repository = bundle->repository.get();
      // The returned pointer addresses the repository but shares ownership of the whole bundle, so
      // holding it keeps the engine and clock alive as well. The raw address is taken beforehand
      // because the bundle is moved from here.
      return std::shared_ptr<MuhurtaRepository>(std::move(bundle), repository);
    });

// --- scan state holder ---

MuhurtaScanState MuhurtaScanNotifier::build() {
  MuhurtaRepository& repository = *ref().read(muhurtaRepositoryProvider);
  // The cursor is only borrowed from the repository. Days it already holds are shown at once,
  // without a pull.
  cursor_ = &repository.openScan(key_.event, key_.convention, key_.month);
  MuhurtaScanState state;
  state.days = cursor_->days();
  state.hasMore = !cursor_->exhausted();
  // Loading means nothing to show yet but more to come. An exhausted cursor without days is a
  // finished, empty result and starts no pull.
  state.loading = state.days.empty() && !cursor_->exhausted();
  if (state.loading) {
    // Put off to the next turn because loadMore() reads and sets the state, which does not exist
    // until build() has returned.
    QTimer::singleShot(0, this, [this] { routing::runGuarded([this] { loadMore(); }); });
  }
  return state;
}

void MuhurtaScanNotifier::loadMore() {
  // Calling again during a pull, or after the last day was found, does nothing.
  if (!cursor_ || cursor_->loading() || cursor_->exhausted()) return;
  setState(state().copyWith(true));
  QPointer<QObject> context = ref().read(muhurtaBundleProvider)->context.get();
  // The turns of a pull are posted on the bundle's context and not on this notifier, so a pull
  // goes on after its notifier is disposed and the cursor keeps the days. When the bundle goes,
  // pending turns go with it, and a later yield finds the context null and does not resume.
  YieldToEventLoop yield = [context](Resume resume) {
    if (!context) return;
    QTimer::singleShot(0, context.data(), [resume = std::move(resume)] { routing::runGuarded(resume); });
  };
  QPointer<MuhurtaScanNotifier> self(this);
  // Copied out so that the callback can reach the cursor without going through the notifier.
  MuhurtaScanCursor* cursor = cursor_;
  cursor->loadMore(std::move(yield), [self, cursor](std::exception_ptr error) {
    // A holder disposed while its pull ran leaves the result to the cursor.
    if (!self) return;
    if (error) {
      // The error is laid over a copy of the current state, unlike the success path, which fills a
      // new state from the cursor.
      self->setState(self->state().copyWith(false, error));
      return;
    }
    MuhurtaScanState next;
    next.days = cursor->days();
    next.loading = false;
    next.hasMore = !cursor->exhausted();
    self->setState(std::move(next));
  });
}

const providers::ProviderFamily<providers::NotifierProvider<MuhurtaScanNotifier>, MuhurtaScanKey> muhurtaScanProvider(
    "muhurtaScanProvider",
    [](const MuhurtaScanKey& key) {
      return providers::NotifierProvider<MuhurtaScanNotifier>(
          "muhurtaScanProvider", [key] { return std::make_unique<MuhurtaScanNotifier>(key); },
          providers::Lifetime::autoDispose);
    },
    providers::Lifetime::autoDispose);

const providers::StateProvider<MuhurtaEventType> selectedMuhurtaEventProvider(
    "selectedMuhurtaEventProvider", [](providers::Ref&) { return MuhurtaEventType::grahaPravesh; });

const providers::StateProvider<std::optional<DateTime>> selectedMuhurtaMonthProvider(
    "selectedMuhurtaMonthProvider", [](providers::Ref&) { return std::optional<DateTime>(); });

// Watches the preferences, so a changed convention reaches today's days, which watch this provider
// and are then computed again.
const providers::Provider<panchang::LunarConvention> muhurtaConventionProvider(
    "muhurtaConventionProvider",
    [](providers::Ref& ref) { return ref.watch(panchang::panchangPreferencesProvider).convention; });

// --- today's auspicious days ---

struct TodayAuspiciousDaysNotifier::Run {
  // Held for the whole run, because the calendar works on this bundle's engine over several turns.
  // As the first member it is released last.
  std::shared_ptr<MuhurtaBundle> bundle;
  PanchangSnapshot snapshot;
  int weekday = 1;
  std::unique_ptr<LunarCalendar> calendar;
  std::optional<panchang::LunarPreparation> preparation;
};

// Constructor and destructor are defined below Run because deleting a held run needs its complete
// type.
TodayAuspiciousDaysNotifier::TodayAuspiciousDaysNotifier() = default;
TodayAuspiciousDaysNotifier::~TodayAuspiciousDaysNotifier() = default;

providers::AsyncValue<std::vector<AuspiciousDay>> TodayAuspiciousDaysNotifier::build() {
  convention_ = ref().watch(muhurtaConventionProvider);
  // Only posts the first step, so no result can be set before build() has returned the loading
  // state.
  start();
  return providers::AsyncValue<std::vector<AuspiciousDay>>::loading();
}

void TodayAuspiciousDaysNotifier::start() {
  // Steps and midnight timers carry the number they were started with, so raising it turns those
  // of earlier rounds into no-ops.
  const std::uint64_t generation = ++generation_;
  run_.reset();
  const LocalFields f = ref().read(kundali::clockProvider)->now().toLocal().fields();
  today_ = DateTime(f.year, f.month, f.day);
  // Must follow the increment above, since the timer captures the current generation.
  scheduleMidnight();
  QTimer::singleShot(0, this, [this, generation] { routing::runGuarded([&] { step(generation); }); });
}

void TodayAuspiciousDaysNotifier::step(std::uint64_t generation) {
  using Value = providers::AsyncValue<std::vector<AuspiciousDay>>;
  if (generation != generation_) return;
  try {
    if (!run_) {
      // Set up in a local and stored in run_ only when complete, so a missing sunrise or an
      // exception leaves no half-built run for a later step to continue.
      auto run = std::make_unique<Run>();
      run->bundle = ref().read(muhurtaBundleProvider);
      const panchang::MuhurtaPanchangEngine& engine = *run->bundle->engine;
      // Only the sunrise is read.
      const std::optional<panchang::Sunrise> sunrise =
          engine.sunriseForDate(today_, kReferenceZone, referenceLatitude, referenceLongitude);
      if (!sunrise) {
        // A date without a sunrise is reported as an empty list, not as an error.
        setState(Value::data({}));
        return;
      }
      // Snapshot and weekday are both taken at sunrise, so the result does not depend on the hour
      // at which it is computed.
      run->snapshot = engine.snapshotAt(sunrise->time, kReferenceZone);
      run->weekday = sunrise->time.fields().weekday;
      run->calendar = std::make_unique<LunarCalendar>(kReferenceZone, referenceLatitude, referenceLongitude, engine);
      const LocalFields t = today_.fields();
      // The search covers 30 days on either side and relies on DateTime carrying days over month
      // ends: for 10 March of a common year the arguments are day -20 and day 40, which mean 8
      // February and 9 April.
      run->preparation.emplace(run->calendar->startPreparation(DateTime(t.year, t.month, t.day - 30),
                                                               DateTime(t.year, t.month, t.day + 30)));
      run_ = std::move(run);
    }
    // One day of the new-moon search per turn of the event loop.
    if (!run_->preparation->step()) {
      // run_ stays in place between turns, so the next step resumes the preparation where this one
      // stopped.
      QTimer::singleShot(0, this, [this, generation] { routing::runGuarded([&] { step(generation); }); });
      return;
    }
    std::vector<AuspiciousDay> days =
        AuspiciousDayEngine::daysFor(*run_->calendar, convention_, today_, run_->snapshot, run_->weekday);
    run_.reset();
    setState(Value::data(std::move(days)));
  } catch (...) {
    // The midnight timer set by start() still stands, so after a failure the computation is tried
    // afresh when the date changes.
    run_.reset();
    setState(Value::error(std::current_exception()));
  }
}

void TodayAuspiciousDaysNotifier::scheduleMidnight() {
  const DateTime now = ref().read(kundali::clockProvider)->now();
  const std::uint64_t generation = generation_;
  // The delay is measured to the next local midnight each time instead of being a fixed day: at
  // 22:30 it is normally 90 minutes.
  ref().read(providers::oneShotTimerProvider)(this, providers::delayUntil(now, nextLocalMidnight(now)), [this, generation] {
    if (generation != generation_) return;
    routing::runGuarded([this] { onMidnight(); });
  });
}

void TodayAuspiciousDaysNotifier::onMidnight() {
  const LocalFields f = ref().read(kundali::clockProvider)->now().toLocal().fields();
  // The clock is asked again because the timer may fire a little early. Rearming keeps the same
  // generation, so the days on show stay valid.
  if (DateTime(f.year, f.month, f.day) == today_) {
    scheduleMidnight();  // early: wait for the date to change
    return;
  }
  // Yesterday's days go at once; the new day shows when computed.
  setState(providers::AsyncValue<std::vector<AuspiciousDay>>::loading());
  // Raises the generation, takes the new date and arms the timer for the following midnight.
  start();
}

const providers::NotifierProvider<TodayAuspiciousDaysNotifier> todayAuspiciousDaysProvider(
    "todayAuspiciousDaysProvider", providers::Lifetime::autoDispose);

// --- catalogue and hand-offs ---

const providers::Provider<std::shared_ptr<AuspiciousPoojaRepository>> auspiciousPoojaRepositoryProvider(
    "auspiciousPoojaRepositoryProvider", [](providers::Ref&) {
      // The repository refers to its reader: they live together.
      struct Owned {
        // Declared before the repository that refers to it, so it is built first and destroyed
        // last.
        localization::FolderAssetReader assets{AppAssets::root().toStdString()};
        AuspiciousPoojaRepository repository{assets};
      };
      auto owned = std::make_shared<Owned>();
      // Points at the repository but counts references on the pair, which keeps the reader alive
      // for as long as the pointer is held.
      return std::shared_ptr<AuspiciousPoojaRepository>(owned, &owned->repository);
    });

providers::AsyncValue<AuspiciousPoojaCatalog> AuspiciousPoojaCatalogNotifier::build() {
  using Value = providers::AsyncValue<AuspiciousPoojaCatalog>;
  std::shared_ptr<AuspiciousPoojaRepository> repository = ref().watch(auspiciousPoojaRepositoryProvider);
  // Only the read started by the latest build may set the state; an earlier one that ends later is
  // ignored.
  const std::uint64_t generation = ++generation_;
  // A rebuild may start a second read before the first ended; one at a
  // time keeps the repository's held catalogue whole.
  static std::mutex loading;
  repos::whenSettled<AuspiciousPoojaCatalog>(
      repos::runInBackground<AuspiciousPoojaCatalog>([repository] {
        // The lock is static, so it holds across all notifiers, and it is taken on the background
        // thread, where waiting does not hold up the interface. The captured shared pointer keeps
        // the repository alive until the read ends.
        const std::lock_guard<std::mutex> lock(loading);
        return repository->loadAll();
      }),
      this, [this, generation](std::exception_ptr error, std::optional<AuspiciousPoojaCatalog> catalog) {
        if (generation != generation_) return;
        setState(error || !catalog ? Value::error(error) : Value::data(std::move(*catalog)));
      });
  return Value::loading();
}

const providers::NotifierProvider<AuspiciousPoojaCatalogNotifier> auspiciousPoojaCatalogProvider(
    "auspiciousPoojaCatalogProvider");

// Returns a new value on each call, so a caller can add to its copy without changing what the
// provider gives by default.
MuhurtaHandOffs baseMuhurtaHandOffs() {
  MuhurtaHandOffs handOffs;
  handOffs.noteMuhurtaChecked = [](providers::ProviderContainer& container, QWidget* page) {
    engagement::noteRatingMomentUnawaited(page, container, engagement::RatingTrigger::muhurtaChecked, 5000);
  };
  return handOffs;
}

const providers::Provider<MuhurtaHandOffs> muhurtaHandOffsProvider("muhurtaHandOffsProvider",
                                                                   [](providers::Ref&) { return baseMuhurtaHandOffs(); });

}  // namespace tarvano::muhurta
