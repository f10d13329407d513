#include "features/panchang/panchang_providers.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/ephemeris.h"
#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/place_providers.h"
#include "repos/background_work.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "time/clock.h"
#include "utils/string_extension.h"
#include "utils/validators.h"

namespace tarvano::panchang {

using kundali::KundaliFormData;
using kundali::KundaliFormDataExtension;
using providers::Ref;

// --- preferences

const providers::Provider<std::shared_ptr<storage::Box>> panchangPrefsBoxProvider(
    "panchangPrefsBoxProvider",
    [](Ref&) { return storage::makeMemoryBox(PanchangPreferencesNotifier::boxName, storage::BoxKind::any()); });

const providers::Provider<std::function<void()>> panchangNotificationRefreshProvider(
    "panchangNotificationRefreshProvider", [](Ref&) { return std::function<void()>([] {}); });

PanchangPreferences PanchangPreferencesState::build() {
  Ref& r = ref();
  std::function<void()> refresh = r.read(panchangNotificationRefreshProvider);
  core_ = std::make_unique<PanchangPreferencesNotifier>(r.read(panchangPrefsBoxProvider), std::move(refresh));
  return core_->state();
}

void PanchangPreferencesState::setConvention(LunarConvention convention) {
  // The core publishes after the write and before the refresh, so watchers
  // rebuild with the new convention while the refresh still runs.
  core_->setListener([this](const PanchangPreferences& next) { setState(next); });
  core_->setConvention(convention);
}

const providers::NotifierProvider<PanchangPreferencesState> panchangPreferencesProvider("panchangPreferencesProvider");

// --- the panchang page

const providers::StateProvider<KundaliFormData> panchangDataProvider(
    "panchangDataProvider", [](Ref&) { return KundaliFormData::personal(); });

const providers::StateProvider<models::KundaliModelPtr> panchangDetailsProvider(
    "panchangDetailsProvider", [](Ref&) { return models::KundaliModelPtr(); });

void applyPanchangDate(const KundaliFormData& form, const kundali_form::LocalDate& date) {
  form.birthDateProvider->setState(date);
  KundaliFormDataExtension::applyPickedTime(form, kundali_form::TimeOfDay{kPanchangHour, 0});
}

void fillPanchangDate(const KundaliFormData& form, const kundali_form::LocalDate& date) {
  KundaliFormDataExtension::applyPickedDate(form, date);
  KundaliFormDataExtension::applyPickedTime(form, kundali_form::TimeOfDay{kPanchangHour, 0});
}

std::optional<kundali_form::LocalDate> panchangDateFromText(const std::string& text) {
  // The validator decides which texts are dates; every one it accepts is
  // also a text the day/month/year reading takes.
  if (utils::Validators::dateValidator(text)) return std::nullopt;
  const std::optional<DateTime> date = utils::StringExtension::toDate(text);
  if (!date) return std::nullopt;
  return kundali_form::LocalDate{date->year(), date->month(), date->day()};
}

void choosePanchangPlace(providers::ProviderContainer& container, const KundaliFormData& form,
                         const models::CityData& city) {
  QString country;
  for (const places::CountriesModels& c : container.read(places::countryProvider)) {
    if (QString::fromStdString(c.countryCode).compare(QString::fromStdString(city.countryCode), Qt::CaseInsensitive) ==
        0) {
      country = QString::fromStdString(c.name);
      break;
    }
  }
  form.countryController->setText(country);
  KundaliFormDataExtension::applyChosenPlace(form, container, city);
}

models::KundaliModelPtr makePanchangChart(providers::ProviderContainer& container, const KundaliFormData& form) {
  const models::KundaliDetailModelPtr model = KundaliFormDataExtension::createModel(form, container);
  // The page shows the ascendant chart and the chart's panchang only: no
  // divisional chart, and the Sun's rising and setting come with the day's
  // extras. The kundali screens' own chart and birth data stay as they are.
  return container.read(kundali::createKundliRepoProvider)->getAscendantChart(model);
}

models::KundaliModelPtr computePanchangChart(providers::ProviderContainer& container, const KundaliFormData& form) {
  models::KundaliModelPtr chart = makePanchangChart(container, form);
  container.notifier(panchangDetailsProvider).setState(chart);
  return chart;
}

std::string panchangErrorMessage(std::string_view what) {
  if (what.find(kundali_form::kCityDataIsNull) != std::string_view::npos) return "panchang_place_not_found";
  if (what.find(kundali_form::kDateIsNull) != std::string_view::npos) return "panchang_date_invalid";
  qDebug().noquote() << "panchang failed:" << QString::fromUtf8(what.data(), qsizetype(what.size()));
  return "panchang_try_again";
}

const providers::Provider<PanchangBannerBuilder> panchangBannerBuilderProvider(
    "panchangBannerBuilderProvider",
    [](Ref&) { return PanchangBannerBuilder([](providers::ProviderContainer&, QWidget*) -> QWidget* { return nullptr; }); });

namespace {

constexpr const char* kSetUpCity = "Pune";
constexpr const char* kSetUpCountry = "India";

// Takes Pune from the loaded list and computes; false while the list lacks it.
// Pune in the loaded city list, found once per list: every tap on the
// panchang entry sets the page up there, and a search of the whole list
// takes milliseconds of the window's thread. Window's thread only.
std::optional<models::CityData> setUpCity(providers::ProviderContainer& container) {
  static std::weak_ptr<const std::vector<models::CityData>> searched;
  static std::optional<models::CityData> found;
  const repos::CityList& list = container.read(places::cityDataProvider);
  if (!list || list->empty()) return std::nullopt;
  if (searched.lock() != list) {
    found = container.notifier(places::cityDataProvider).getCityDataAsPerCityName(kSetUpCity);
    searched = list;
  }
  return found;
}

bool computeAtPune(providers::ProviderContainer& container, const KundaliFormData& form,
                   const std::function<void(std::exception_ptr)>& onFailure) {
  const std::optional<models::CityData> city = setUpCity(container);
  if (!city) return false;
  try {
    KundaliFormDataExtension::applyChosenPlace(form, container, *city);
    form.countryController->setText(QString::fromUtf8(kSetUpCountry));
    computePanchangChart(container, form);
  } catch (...) {
    if (onFailure) onFailure(std::current_exception());
  }
  return true;
}

}  // namespace

void setUpPanchang(providers::ProviderContainer& container, std::function<void(std::exception_ptr)> onFailure) {
  KundaliFormData form;
  try {
    form = container.read(panchangDataProvider);
    const DateTime today = container.read(kundali::clockProvider)->now().toLocal();
    fillPanchangDate(form, kundali_form::LocalDate{today.year(), today.month(), today.day()});
    form.countryController->setText(QString::fromUtf8(kSetUpCountry));
    form.cityController->setText(QString::fromUtf8(kSetUpCity));
  } catch (...) {
    if (onFailure) onFailure(std::current_exception());
    return;
  }
  if (computeAtPune(container, form, onFailure)) return;

  // The list is not there yet: compute when it arrives.
  auto* waiter = new QObject(&container);
  container.listen(places::cityDataProvider, waiter,
                   [&container, form, onFailure, waiter](const repos::CityList& list) {
                     if (!list || list->empty()) return;
                     if (computeAtPune(container, form, onFailure)) waiter->deleteLater();
                   });
  auto& cities = container.notifier(places::cityDataProvider);
  if (!cities.isLoading()) cities.getAllCityCoordinateData();
}

// --- the day's extras and the lunar month

namespace {

DateTime wallClock(const PanchangPlaceDate& d, int hour) { return DateTime::utc(d.year, d.month, d.day, hour); }

// The extras of one ephemeris share an engine, so the date after the one
// shown reuses its next sunrise and its nakshatra crossings. Its caches are
// not shared between threads: read by the workers one at a time, under
// extrasEngineMutex(); a new ephemeris gets a new engine.
std::mutex& extrasEngineMutex() {
  static std::mutex mutex;
  return mutex;
}

const MuhurtaPanchangEngine& extrasEngine(const std::shared_ptr<ephemeris::Ephemeris>& eph) {
  static std::weak_ptr<ephemeris::Ephemeris> owner;
  static std::optional<MuhurtaPanchangEngine> engine;
  if (!engine || owner.lock() != eph) {
    engine.emplace(*eph);
    owner = eph;
  }
  return *engine;
}

}  // namespace

ExtrasValue PanchangExtrasNotifier::build() {
  const int generation = ++generation_;
  std::shared_ptr<ephemeris::Ephemeris> eph = ref().read(kundali::ephemerisProvider);
  // The day's sunrises, nakshatra crossings and bands take tens of
  // milliseconds: a worker computes them while the page shows its loading
  // state.
  using Extras = std::optional<PanchangExtras>;
  repos::whenSettled<Extras>(
      repos::runInBackground<Extras>([eph, key = key_] {
        const std::lock_guard<std::mutex> lock(extrasEngineMutex());
        return panchangExtrasFor(extrasEngine(eph), wallClock(key, 0), key.latitude, key.longitude, key.tzName);
      }),
      this, [this, generation](std::exception_ptr error, std::optional<Extras> extras) {
        if (generation != generation_) return;
        setState(error || !extras ? ExtrasValue::error(error) : ExtrasValue::data(std::move(*extras)));
      });
  return ExtrasValue::loading();
}

namespace {

// The lunar months of one place and ephemeris: one engine and one calendar
// kept across dates, so the next date shown reads the new moons the last
// one found and searches only when it lies past them. The jobs of several
// dates may share one; each of their steps holds its mutex.
struct LunarPlace {
  std::weak_ptr<ephemeris::Ephemeris> owner;
  std::string placeKey;
  std::mutex mutex;
  MuhurtaPanchangEngine engine;
  LunarCalendar calendar;
  LunarPlace(const std::shared_ptr<ephemeris::Ephemeris>& eph, const PanchangPlaceDate& place)
      : owner(eph),
        placeKey(AmavasyaCache::placeKey(place.tzName, place.latitude, place.longitude)),
        engine(*eph),
        calendar(place.tzName, place.latitude, place.longitude, engine) {}
};

// The places asked for last, the latest first; the rest are dropped (a job
// still stepping keeps its own).
constexpr std::size_t kKeptLunarPlaces = 8;

std::shared_ptr<LunarPlace> lunarPlaceFor(const std::shared_ptr<ephemeris::Ephemeris>& eph,
                                          const PanchangPlaceDate& place) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<LunarPlace>> kept;
  const std::string key = AmavasyaCache::placeKey(place.tzName, place.latitude, place.longitude);
  const std::lock_guard<std::mutex> lock(mutex);
  std::erase_if(kept, [](const std::shared_ptr<LunarPlace>& p) { return p->owner.expired(); });
  auto it = std::find_if(kept.begin(), kept.end(), [&](const std::shared_ptr<LunarPlace>& p) {
    return p->placeKey == key && p->owner.lock() == eph;
  });
  std::shared_ptr<LunarPlace> found = it != kept.end() ? *it : std::make_shared<LunarPlace>(eph, place);
  if (it != kept.end()) kept.erase(it);
  kept.insert(kept.begin(), found);
  if (kept.size() > kKeptLunarPlaces) kept.resize(kKeptLunarPlaces);
  return found;
}

}  // namespace

struct PanchangLunarMonthNotifier::Job {
  std::shared_ptr<ephemeris::Ephemeris> eph;  // the place's engine reads it
  std::shared_ptr<LunarPlace> place;
  std::optional<LunarPreparation> preparation;
  DateTime date;
  int tithi;
  Job(std::shared_ptr<ephemeris::Ephemeris> e, const PanchangLunarKey& key)
      : eph(std::move(e)), place(lunarPlaceFor(eph, key.place)), date(wallClock(key.place, 12)), tithi(key.tithi) {}
};

PanchangLunarMonthNotifier::PanchangLunarMonthNotifier(PanchangLunarKey key) : key_(std::move(key)) {}
PanchangLunarMonthNotifier::~PanchangLunarMonthNotifier() = default;

LunarMonthValue PanchangLunarMonthNotifier::build() {
  const int generation = ++generation_;
  job_ = std::make_shared<Job>(ref().read(kundali::ephemerisProvider), key_);
  QTimer::singleShot(0, this, [this, generation] { step(generation); });
  return LunarMonthValue::loading();
}

void PanchangLunarMonthNotifier::step(int generation) {
  if (generation != generation_ || !job_) return;
  const std::shared_ptr<Job> job = job_;
  std::optional<LunarMonthPair> months;
  try {
    {
      const std::lock_guard<std::mutex> lock(job->place->mutex);
      LunarCalendar& calendar = job->place->calendar;
      // Another job may have prepared the calendar since this one began.
      if (calendar.knowsMonthOf(job->date)) {
        job->preparation.reset();
      } else if (!job->preparation) {
        job->preparation.emplace(calendar.startPreparation(job->date, job->date));
      }
      if (!job->preparation || job->preparation->step())
        months = LunarMonthPair{calendar.amantaMonthFor(job->date, job->tithi),
                                calendar.purnimantaMonthFor(job->date, job->tithi)};
    }
    if (!months) {
      QTimer::singleShot(0, this, [this, generation] { step(generation); });
      return;
    }
  } catch (...) {
    job_.reset();
    setState(LunarMonthValue::error(std::current_exception()));
    return;
  }
  // Published outside the lock: a listener may start the job of another date.
  job_.reset();
  setState(LunarMonthValue::data(std::move(*months)));
}

const providers::ProviderFamily<providers::NotifierProvider<PanchangExtrasNotifier>, PanchangPlaceDate>
    panchangExtrasProvider(
        "panchangExtrasProvider",
        [](const PanchangPlaceDate& key) {
          return providers::NotifierProvider<PanchangExtrasNotifier>(
              "panchangExtrasProvider", [key] { return std::make_unique<PanchangExtrasNotifier>(key); },
              providers::Lifetime::autoDispose);
        },
        providers::Lifetime::autoDispose);

const providers::ProviderFamily<providers::NotifierProvider<PanchangLunarMonthNotifier>, PanchangLunarKey>
    panchangLunarMonthProvider(
        "panchangLunarMonthProvider",
        [](const PanchangLunarKey& key) {
          return providers::NotifierProvider<PanchangLunarMonthNotifier>(
              "panchangLunarMonthProvider", [key] { return std::make_unique<PanchangLunarMonthNotifier>(key); },
              providers::Lifetime::autoDispose);
        },
        providers::Lifetime::autoDispose);

std::optional<PanchangPlaceDate> panchangExtrasKey(const models::KundaliDetailModel& data) {
  if (!data.latitude || !data.longitude || !data.timezone) return std::nullopt;
  const std::optional<PanchangDay> day = panchangLocalDay(data);
  if (!day) return std::nullopt;
  return PanchangPlaceDate{day->year, day->month, day->day, *data.latitude, *data.longitude, *data.timezone};
}

namespace {

// A failure stays only until someone asks again: the next reader starts the
// computation anew (an ephemeris failure may not recur).
template <class P, class V>
const V& watchForgettingFailure(providers::ProviderContainer& container, const P& provider, QObject* context,
                                std::function<void(const V&)> onChange) {
  if (container.exists(provider) && container.read(provider).isError()) container.invalidate(provider);
  container.listen(provider, context, std::move(onChange));
  return container.read(provider);
}

}  // namespace

const ExtrasValue& watchPanchangExtras(providers::ProviderContainer& container, const PanchangPlaceDate& key,
                                       QObject* context, std::function<void(const ExtrasValue&)> onChange) {
  return watchForgettingFailure(container, panchangExtrasProvider(key), context, std::move(onChange));
}

const LunarMonthValue& watchPanchangLunarMonth(providers::ProviderContainer& container, const PanchangLunarKey& key,
                                               QObject* context,
                                               std::function<void(const LunarMonthValue&)> onChange) {
  return watchForgettingFailure(container, panchangLunarMonthProvider(key), context, std::move(onChange));
}

}  // namespace tarvano::panchang
