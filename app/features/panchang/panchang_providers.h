#pragma once

// The app-wide state of the panchang screens: the user's lunar-month
// convention, the panchang page's form and its chart, and the day's extras
// and lunar month computed for the details (after the loading state is on
// screen, the new-moon search in one-day steps, so the window stays live).

#include <QObject>
#include <QWidget>

#include <compare>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_export.h"
#include "features/kundali/kundali_form_data.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/panchang_extras.h"
#include "features/panchang/panchang_preferences.h"
#include "models/kundali_model.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::panchang {

// --- preferences

// The open "panchang_prefs" box. Start-up overrides it with the box it
// opened; until then an in-memory box, so the choice works but is not kept.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> panchangPrefsBoxProvider;

// Rebuilds the scheduled notifications, whose texts name lunar months
// (NotificationScheduler::refresh). Nothing until the scheduler exists.
extern APP_EXPORT const providers::Provider<std::function<void()>> panchangNotificationRefreshProvider;

// The App's holder of PanchangPreferences: the engine's notifier over the
// box, publishing every state it takes. Its first state is read from the
// box at once; a stored value that is not text fails the provider.
class APP_EXPORT PanchangPreferencesState : public providers::Notifier<PanchangPreferences> {
 public:
  PanchangPreferences build() override;
  // Writes, publishes, then asks for the notification refresh; a failed
  // write throws and changes nothing.
  void setConvention(LunarConvention convention);

 private:
  std::unique_ptr<PanchangPreferencesNotifier> core_;
};

extern APP_EXPORT const providers::NotifierProvider<PanchangPreferencesState> panchangPreferencesProvider;

// --- the panchang page

// The page's form: the empty personal form at start, kept for the
// application's life so the page shows the last input when it comes back.
extern APP_EXPORT const providers::StateProvider<kundali::KundaliFormData> panchangDataProvider;
// The chart whose panchang the page shows; null until one is computed.
extern APP_EXPORT const providers::StateProvider<models::KundaliModelPtr> panchangDetailsProvider;

// The time of every panchang chart.
inline constexpr int kPanchangHour = 6;
inline constexpr const char* kPanchangTimeText = "06:00 AM";

// Commits the date and the time 06:00 (time text "06:00 AM"); the date text
// stays as typed.
APP_EXPORT void applyPanchangDate(const kundali::KundaliFormData& form, const kundali_form::LocalDate& date);
// The same, and the date text becomes the day as dd/mm/yyyy (a picked date).
APP_EXPORT void fillPanchangDate(const kundali::KundaliFormData& form, const kundali_form::LocalDate& date);

// The date a typed date text stands for: every text the shared date
// validator accepts ("5/3/2024" as well as "05/03/2024"), none otherwise.
APP_EXPORT std::optional<kundali_form::LocalDate> panchangDateFromText(const std::string& text);

// A place chosen on the panchang page: committed as the form's and the app's
// selected city, and the country text follows it (the country of its code
// in the country list, or none), since the page has no country field.
APP_EXPORT void choosePanchangPlace(providers::ProviderContainer& container, const kundali::KundaliFormData& form,
                                    const models::CityData& city);

// Makes the birth data of the form and computes what the page shows of its
// chart through the chart engine: the ascendant chart and the chart's
// panchang (CreateKundliRepo::getAscendantChart). Throws what the
// birth-data step or the engine throws.
APP_EXPORT models::KundaliModelPtr makePanchangChart(providers::ProviderContainer& container,
                                                     const kundali::KundaliFormData& form);
// The same, and the chart is stored in panchangDetailsProvider; after a
// failure the chart shown stays.
APP_EXPORT models::KundaliModelPtr computePanchangChart(providers::ProviderContainer& container,
                                                        const kundali::KundaliFormData& form);

// What the page tells the user when a panchang cannot be made, as a
// translation key: a place the city list does not know, a date it cannot
// read, or any other failure (whose own text goes to the developer log).
APP_EXPORT std::string panchangErrorMessage(std::string_view what);

// Builds today's auspicious banner for the top of the panchang pages; the
// default builds none. Start-up overrides it once the banner exists.
using PanchangBannerBuilder = std::function<QWidget*(providers::ProviderContainer&, QWidget* parent)>;
extern APP_EXPORT const providers::Provider<PanchangBannerBuilder> panchangBannerBuilderProvider;

// The navigation rail's panchang set-up (RailActions::setUpPanchang): fills
// the page's form with today (the chart clock's local date), 06:00 and
// "Pune" in "India" and, once the city list holds Pune, computes that chart
// into panchangDetailsProvider. Loads the city list when it is empty. A
// failure, also one after the list arrives, goes to onFailure.
APP_EXPORT void setUpPanchang(providers::ProviderContainer& container,
                              std::function<void(std::exception_ptr)> onFailure);

// --- the day's extras and the lunar month

// A calendar date at a place.
struct APP_EXPORT PanchangPlaceDate {
  int year = 0;
  int month = 1;
  int day = 1;
  double latitude = 0;
  double longitude = 0;
  std::string tzName;
  auto operator<=>(const PanchangPlaceDate&) const = default;
};

// The key of the lunar-month provider: the date (read at 12:00), the place
// and the date's tithi (1..30).
struct APP_EXPORT PanchangLunarKey {
  PanchangPlaceDate place;
  int tithi = 0;
  auto operator<=>(const PanchangLunarKey&) const = default;
};

using ExtrasValue = providers::AsyncValue<std::optional<PanchangExtras>>;
using LunarMonthValue = providers::AsyncValue<LunarMonthPair>;

// Publishes loading, computes on the next turn of the event loop, then
// publishes the value or the failure. Runs again when invalidated.
class APP_EXPORT PanchangExtrasNotifier : public providers::Notifier<ExtrasValue> {
 public:
  explicit PanchangExtrasNotifier(PanchangPlaceDate key) : key_(std::move(key)) {}
  ExtrasValue build() override;

 private:
  PanchangPlaceDate key_;
  int generation_ = 0;
};

// Searches the new moons one day per turn of the event loop, then
// publishes both months (or the failure).
class APP_EXPORT PanchangLunarMonthNotifier : public providers::Notifier<LunarMonthValue> {
 public:
  explicit PanchangLunarMonthNotifier(PanchangLunarKey key);
  ~PanchangLunarMonthNotifier() override;
  LunarMonthValue build() override;

 private:
  struct Job;
  void step(int generation);

  PanchangLunarKey key_;
  int generation_ = 0;
  std::shared_ptr<Job> job_;
};

// The extras of the date at the place (none when the Sun does not rise or
// set there on the date or the next). Both families hold an entry only while
// something watches it, so the dates viewed in a run do not pile up; a
// failed entry is not kept for the next reader (watchPanchangExtras,
// watchPanchangLunarMonth).
extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<PanchangExtrasNotifier>, PanchangPlaceDate>
    panchangExtrasProvider;
// The amanta and purnimanta months of the date at the place.
extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<PanchangLunarMonthNotifier>,
                                                  PanchangLunarKey>
    panchangLunarMonthProvider;

// The key of a chart's day: its local date at its place; none when the birth
// data lacks the place, the zone or the date.
APP_EXPORT std::optional<PanchangPlaceDate> panchangExtrasKey(const models::KundaliDetailModel& data);

// The day's extras (the lunar months) for a screen: onChange gets every new
// value for as long as `context` lives, and the value now is returned. An
// entry that failed before is computed again rather than shown as failed.
APP_EXPORT const ExtrasValue& watchPanchangExtras(providers::ProviderContainer& container,
                                                  const PanchangPlaceDate& key, QObject* context,
                                                  std::function<void(const ExtrasValue&)> onChange);
APP_EXPORT const LunarMonthValue& watchPanchangLunarMonth(providers::ProviderContainer& container,
                                                          const PanchangLunarKey& key, QObject* context,
                                                          std::function<void(const LunarMonthValue&)> onChange);

}  // namespace tarvano::panchang
