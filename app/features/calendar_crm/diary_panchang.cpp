/*
 * Chooses the place for the diary's panchang and computes one snapshot per calendar day of a date
 * range. Two dates and a place become a PanchangRangeKey, and the provider family makes a notifier
 * for that key. The notifier shows loading first, then on a later turn of the event loop publishes
 * the map of days or an error.
 */
#include "features/calendar_crm/diary_panchang.h"

#include <QTimer>

#include "ephemeris/ephemeris.h"
#include "features/calendar_crm/booking_search.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"

namespace tarvano::calendar_crm {

using providers::Ref;

const providers::Provider<models::CityData> panchangLocationProvider("panchangLocationProvider", [](Ref& ref) {
  const models::KundaliModelPtr& chart = ref.watch(user_kundali::primaryUserKundaliModelProvider);
  if (chart && chart->data) {
    const auto& d = *chart->data;
    // Coordinates and timezone must all be present, otherwise the default city below is used
    // whole; parts of the two are never mixed.
    if (d.latitude && d.longitude && d.timezone && !d.timezone->empty()) {
      std::string city = d.city.value_or("");
      // "---" counts as empty: a chart with it in both fields gives "Birth location" and a blank
      // country.
      if (city.empty() || city == "---") city = "Birth location";
      std::string country = d.country.value_or("");
      if (country == "---") country.clear();
      return models::CityData(city, *d.latitude, 0, *d.longitude, *d.timezone, country);
    }
  }
  return models::CityData("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "INDIA");
});

// The time of day is dropped, so 10:00 and 18:00 on one date give the same key.
PanchangRangeKey PanchangRangeKey::of(const DateTime& from, const DateTime& to, const models::CityData& place) {
  const LocalFields f = from.fields();
  const LocalFields t = to.fields();
  return PanchangRangeKey{f.year, f.month, f.day, t.year, t.month, t.day, place.latitude, place.longitude,
                          place.timezone};
}

DayPanchangValue CalendarPanchangNotifier::build() {
  const int generation = ++generation_;
  std::shared_ptr<ephemeris::Ephemeris> eph = ref().read(kundali::ephemerisProvider);
  QTimer::singleShot(0, this, [this, generation, eph, key = key_] {
    if (generation != generation_) return;
    setState(DayPanchangValue::guard([&] {
      // Thrown inside guard, so it ends up as the error state.
      if (!eph) throw std::runtime_error("no ephemeris");
      const panchang::MuhurtaPanchangEngine engine(*eph);
      DayPanchang out;
      // The last day is included. A range whose end precedes its start gives an empty map, and a
      // 90-day range stops after its first 62 days.
      const DateTime last(key.toYear, key.toMonth, key.toDay);
      // Calendar days, not 24-hour steps; at most a few weeks are shown.
      for (DateTime day(key.fromYear, key.fromMonth, key.fromDay); !day.isAfter(last) && out.size() < 62;
           day = addDays(day, 1)) {
        const LocalFields f = day.fields();
        // The entry is filed under the plain date's own epoch value, not under the UTC hour at
        // which the snapshot is taken.
        out[day.microsecondsSinceEpoch()] = engine.snapshotAt(DateTime::utc(f.year, f.month, f.day, kDayPanchangHour), key.tzName);
      }
      return out;
    }));
  });
  return DayPanchangValue::loading();
}

const providers::ProviderFamily<providers::NotifierProvider<CalendarPanchangNotifier>, PanchangRangeKey>
    calendarPanchangSnapshotsProvider(
        "calendarPanchangSnapshotsProvider",
        [](const PanchangRangeKey& key) {
          return providers::NotifierProvider<CalendarPanchangNotifier>(
              "calendarPanchangSnapshotsProvider", [key] { return std::make_unique<CalendarPanchangNotifier>(key); },
              providers::Lifetime::autoDispose);
        },
        providers::Lifetime::autoDispose);

}  // namespace tarvano::calendar_crm
