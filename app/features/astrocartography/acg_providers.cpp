/*
 * Supplies the astrocartography screen with its files, charts and places. A shared loader template
 * reads and parses the city list and the land outlines on a worker, while charts and place
 * searches are computed on the event loop behind a loading state. A place search first gets its
 * chart from the chart notifier, then the city list from its loader, and matches the two. Both
 * notifiers number their runs with a generation counter, so a delayed step that belongs to a
 * superseded run returns without touching the state.
 */
#include "features/astrocartography/acg_providers.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <stdexcept>
#include <utility>

#include "core/memory/free_memory.h"
#include "extensions/app_assets.h"
#include "features/astrocartography/astrocartography_calculator.h"
#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "repos/background_work.h"

namespace tarvano::astrocartography {

using providers::Ref;

// The value is kept until release() (the astrocartography page closing),
// then only while something still holds it; it is freed with the last
// holder and its pages handed back to the system: the outlines and cities
// take megabytes that nothing shows once the map has closed. The next load
// after that reads the files again.
template <class T>
class AcgOnceLoader {
 public:
  using Ptr = std::shared_ptr<const T>;
  using Done = std::function<void(std::exception_ptr, Ptr)>;

  explicit AcgOnceLoader(std::function<T()> job) : job_(std::move(job)) {}

  // A value that is still alive is pinned again, which undoes an earlier release(), and done then
  // runs before load() returns. Callers must therefore be ready for done both during the call and
  // later.
  void load(QObject* owner, QObject* context, Done done) {
    if (Ptr value = loaded()) {
      kept_ = value;
      done(nullptr, value);
      return;
    }
    // Queued before the running check, so a caller that arrives during a load joins it instead of
    // starting a second read.
    waiting_.push_back({QPointer<QObject>(context), std::move(done)});
    if (running_) return;
    running_ = true;
    // The worker gets its own copy of the job and so does not touch this object from another
    // thread.
    std::function<T()> job = job_;
    // The deleter travels with the shared pointer, so the memory is handed back whenever the last
    // holder lets go, whether that is this loader or a caller.
    repos::whenSettled<Ptr>(repos::runInBackground<Ptr>([job] {
                              return Ptr(new T(job()), [](const T* value) {
                                delete value;
                                returnFreeMemoryToSystem();
                              });
                            }),
                            owner, [this](std::exception_ptr error, std::optional<Ptr> value) {
                              // Cleared before the waiters run: a done that calls load() again
                              // after a failure must find the loader idle, or its request would
                              // sit in the queue with no load to serve it.
                              running_ = false;
                              Ptr loaded;
                              if (!error) {
                                loaded = *value;
                                kept_ = loaded;  // a failure is not kept
                                alive_ = loaded;
                              }
                              // The queue is moved to a local first, because a done may call
                              // load() and append to waiting_, which would invalidate the loop's
                              // iterators.
                              std::vector<Waiter> waiting = std::move(waiting_);
                              waiting_.clear();
                              for (Waiter& w : waiting)
                                if (w.context) w.done(error, loaded);
                            });
  }

  // After release() the weak pointer still finds the value while someone holds it; the result is
  // null when nothing is loaded.
  Ptr loaded() const { return kept_ ? kept_ : alive_.lock(); }
  void release() { kept_.reset(); }

 private:
  struct Waiter {
    // Turns null when the context is destroyed, and the waiter is then skipped.
    QPointer<QObject> context;
    Done done;
  };
  std::function<T()> job_;
  Ptr kept_;
  std::weak_ptr<const T> alive_;
  bool running_ = false;
  std::vector<Waiter> waiting_;
};

// Parsing is part of the job, so it runs on the worker too, and a parse error reaches the waiters
// the same way as a read error.
AcgCitiesLoader::AcgCitiesLoader(std::function<std::string()> read, QObject* parent)
    : QObject(parent),
      loader_(std::make_unique<AcgOnceLoader<std::vector<AcgCity>>>([read] { return parseAcgCities(read()); })) {}
// Defined here because the unique_ptr needs the complete AcgOnceLoader to delete it, and the
// header only declares that template.
AcgCitiesLoader::~AcgCitiesLoader() = default;
void AcgCitiesLoader::load(QObject* context, Done done) { loader_->load(this, context, std::move(done)); }
AcgCities AcgCitiesLoader::loaded() const { return loader_->loaded(); }
void AcgCitiesLoader::release() { loader_->release(); }

AcgWorldLoader::AcgWorldLoader(std::function<std::string(const char*)> read, QObject* parent)
    : QObject(parent), loader_(std::make_unique<AcgOnceLoader<AcgWorld>>([read] {
        // The coarse file first, then the detailed one.
        AcgWorld world;
        // Both files belong to one job: if either fails, the load fails as a whole and no
        // half-filled world is handed out.
        world.coarse = parseAcgRings(read(kAcgWorldLowAsset));
        world.detailed = parseAcgRings(read(kAcgWorldAsset));
        return world;
      })) {}
AcgWorldLoader::~AcgWorldLoader() = default;
void AcgWorldLoader::load(QObject* context, Done done) { loader_->load(this, context, std::move(done)); }
AcgWorldPtr AcgWorldLoader::loaded() const { return loader_->loaded(); }
void AcgWorldLoader::release() { loader_->release(); }

const providers::Provider<AcgAssetReader> acgAssetReaderProvider("acgAssetReaderProvider", [](Ref&) {
  return AcgAssetReader([](const char* asset) {
    QFile file(AppAssets::path(QString::fromUtf8(asset)));
    if (!file.open(QIODevice::ReadOnly))
      throw AcgDataError(std::string("cannot read ") + asset + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // The size is passed explicitly, so a zero byte in the file does not cut the string short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  });
});

const providers::Provider<std::shared_ptr<AcgCitiesLoader>> acgCitiesLoaderProvider(
    "acgCitiesLoaderProvider", [](Ref& ref) {
      AcgAssetReader read = ref.read(acgAssetReaderProvider);
      return std::make_shared<AcgCitiesLoader>([read] { return read(kAcgCitiesAsset); });
    });

const providers::Provider<std::shared_ptr<AcgWorldLoader>> acgWorldLoaderProvider(
    "acgWorldLoaderProvider", [](Ref& ref) { return std::make_shared<AcgWorldLoader>(ref.read(acgAssetReaderProvider)); });

const providers::Provider<std::vector<AcgChartInput>> acgChartOptionsProvider(
    "acgChartOptionsProvider", [](Ref& ref) {
      // These three are watched, so the options are built again when the ayanamsa, the user's
      // chart or the saved charts change. A source without a value yet just adds no charts.
      const int mode = ref.watch(kundali::ayanmassModeProvider).siderealMode();
      const auto& own = ref.watch(user_kundali::userKundaliProvider);
      const auto& saved = ref.watch(saved_kundalis::savedPersonalKundaliProvider);
      // Raw pointers into models that own and saved keep alive during this call; null stands for
      // no chart of the user's own.
      const models::KundaliDetailModel* ownDetail = nullptr;
      if (const models::UserKundaliPtr* user = own.valueOrNull(); user && *user)
        ownDetail = (*user)->kundaliDetailModel.get();
      std::vector<const models::KundaliDetailModel*> savedDetails;
      if (const saved_kundalis::PersonalKundalis* list = saved.valueOrNull())
        for (const models::PersonalKundaliHiveModelPtr& entry : *list)
          if (entry) savedDetails.push_back(entry->kundaliDetailModel.get());
      return acgChartOptions(ownDetail, savedDetails, mode);
    });

const providers::StateProvider<std::optional<AcgChartInput>> acgSelectedChartProvider(
    "acgSelectedChartProvider", [](Ref&) { return std::optional<AcgChartInput>(); });

std::optional<AcgChartInput> resolveAcgChart(providers::ProviderContainer& container) {
  return resolveAcgInput(container.read(acgSelectedChartProvider), container.read(acgChartOptionsProvider));
}

// The computation is only scheduled here, so its setState comes after the loading value returned
// below.
AcgChartValue AcgChartNotifier::build() {
  scheduleCompute();
  return AcgChartValue::loading();
}

void AcgChartNotifier::scheduleCompute() {
  // If build() runs again before the timer fires, the counter goes from 1 to 2, and the first
  // timer, still holding 1, drops out.
  const int generation = ++generation_;
  std::shared_ptr<ephemeris::Ephemeris> eph = ref().read(kundali::ephemerisProvider);
  // One turn of the event loop first, so the loading state is on screen
  // before the computation holds the window.
  QTimer::singleShot(0, this, [this, generation, eph] {
    if (generation != generation_) return;
    // guard turns an exception from the computation into an error state, which retryIfFailed()
    // looks for.
    setState(AcgChartValue::guard(
        [&] { return std::make_shared<const AcgChart>(AstrocartographyCalculator(*eph).compute(input_)); }));
  });
}

void AcgChartNotifier::retryIfFailed() {
  // Does nothing while loading or once a chart exists, so repeated requests do not start a second
  // computation.
  if (!hasState() || !state().isError()) return;
  // Set at once rather than in the timer, so a caller that checks the state right after requesting
  // sees loading and waits, not the old error.
  setState(AcgChartValue::loading());
  scheduleCompute();
}

const providers::ProviderFamily<providers::NotifierProvider<AcgChartNotifier>, AcgChartInput> acgChartProvider(
    "acgChartProvider", [](const AcgChartInput& input) {
      return providers::NotifierProvider<AcgChartNotifier>(
          "acgChartProvider", [input] { return std::make_unique<AcgChartNotifier>(input); });
    });

AcgChartNotifier& requestAcgChart(providers::ProviderContainer& container, const AcgChartInput& input) {
  AcgChartNotifier& notifier = container.notifier(acgChartProvider(input));
  notifier.retryIfFailed();
  return notifier;
}

const providers::Provider<AcgBodySet> acgAvailableBodiesProvider(
    "acgAvailableBodiesProvider", [](Ref&) { return AcgBodySet(kAcgBodies.begin(), kAcgBodies.end()); });

AcgBodySet AcgBodySelection::build() { return intentBodies(AcgIntent::love); }
void AcgBodySelection::toggle(AcgBody body) { setState(toggledBodies(state(), body)); }
void AcgBodySelection::clear() { setState({}); }
void AcgBodySelection::selectAll(const AcgBodySet& bodies) { setState(bodies); }

const providers::NotifierProvider<AcgBodySelection> acgSelectedBodiesProvider("acgSelectedBodiesProvider");

const providers::StateProvider<std::optional<AcgIntent>> acgSelectedIntentProvider(
    "acgSelectedIntentProvider", [](Ref&) { return std::optional<AcgIntent>(); });

const providers::Provider<std::optional<AcgIntent>> acgEffectiveIntentProvider(
    "acgEffectiveIntentProvider", [](Ref& ref) { return ref.watch(acgSelectedIntentProvider); });

AcgHitsValue AcgPlaceHitsNotifier::build() {
  const int generation = ++generation_;
  // Destroying the old context object disconnects the previous run from its chart.
  waiting_.reset();
  // Asks for the chart outside the build, so the chart's holder is not made
  // while this one is being made.
  QTimer::singleShot(0, this, [this, generation] {
    if (generation != generation_) return;
    AcgChartNotifier& chart = requestAcgChart(ref().container(), key_.input);
    // A chart that is already settled may not signal again, so its state is used directly.
    if (!chart.state().isLoading()) {
      chartSettled(generation, chart.state());
      return;
    }
    // Exists only as the connection's context: resetting it ends the connection, so one run
    // handles one settled chart.
    waiting_ = std::make_shared<QObject>();
    QObject::connect(&chart, &providers::NotifierBase::changed, waiting_.get(), [this, generation, &chart] {
      // The signal may also report a change to loading, which is not a result.
      if (chart.state().isLoading()) return;
      waiting_.reset();
      chartSettled(generation, chart.state());
    });
  });
  return AcgHitsValue::loading();
}

void AcgPlaceHitsNotifier::chartSettled(int generation, const AcgChartValue& value) {
  if (generation != generation_) return;
  if (value.isError()) {
    // The cast reaches the base class accessor, since error() on the value type itself is the
    // factory that makes an error value.
    setState(AcgHitsValue::error(static_cast<const providers::AsyncValueBase&>(value).error()));
    return;
  }
  const AcgChartPtr chart = value.value();
  std::vector<AcgLine> lines = placeSearchLines(*chart, ref().read(acgAvailableBodiesProvider), key_.intent);
  // With no lines there can be no hits, so the city list is not loaded at all.
  if (lines.empty()) {
    setState(AcgHitsValue::data({}));
    return;
  }
  ref().read(acgCitiesLoaderProvider)
      ->load(this, [this, generation, lines = std::move(lines)](std::exception_ptr error, AcgCities cities) {
        // Checked again because the city load may finish after a rebuild has begun a newer run.
        if (generation != generation_) return;
        if (error) {
          setState(AcgHitsValue::error(error));
          return;
        }
        setState(AcgHitsValue::guard([&] { return AcgPlaceFinder::findHits(*cities, lines); }));
      });
}

const providers::ProviderFamily<providers::NotifierProvider<AcgPlaceHitsNotifier>, AcgPlaceHitsKey>
    acgPlaceHitsProvider(
        "acgPlaceHitsProvider",
        [](const AcgPlaceHitsKey& key) {
          return providers::NotifierProvider<AcgPlaceHitsNotifier>(
              "acgPlaceHitsProvider", [key] { return std::make_unique<AcgPlaceHitsNotifier>(key); },
              providers::Lifetime::autoDispose);
        },
        providers::Lifetime::autoDispose);

}  // namespace tarvano::astrocartography
