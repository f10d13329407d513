#pragma once

// The panchang the diary's calendars show: the place (the user's own birth
// place, else Pune) and each shown day's panchang at 12:00 wall-clock time
// in the place's zone, computed for a whole range after one turn of the
// event loop, so the calendar is drawn first.

#include <QObject>

#include <compare>
#include <cstdint>
#include <map>
#include <string>

#include "app_export.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "models/city_data.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "time/date_time.h"

namespace tarvano::calendar_crm {

// The wall-clock hour of each day's panchang, and its clock text: what
// changes within the day (the nakshatra's pada) is said with it.
inline constexpr int kDayPanchangHour = 12;
inline constexpr const char* kDayPanchangTimeText = "12:00 PM";

extern APP_EXPORT const providers::Provider<models::CityData> panchangLocationProvider;

// Days are calendar dates (year, month, day), the place its coordinates and
// IANA zone; the coordinates only tell places apart.
struct APP_EXPORT PanchangRangeKey {
  int fromYear = 0, fromMonth = 1, fromDay = 1;
  int toYear = 0, toMonth = 1, toDay = 1;
  double latitude = 0;
  double longitude = 0;
  std::string tzName;
  auto operator<=>(const PanchangRangeKey&) const = default;

  static PanchangRangeKey of(const DateTime& from, const DateTime& to, const models::CityData& place);
};

// Day (local midnight, microseconds since the epoch) to its panchang.
using DayPanchang = std::map<std::int64_t, panchang::PanchangSnapshot>;
using DayPanchangValue = providers::AsyncValue<DayPanchang>;

class APP_EXPORT CalendarPanchangNotifier : public providers::Notifier<DayPanchangValue> {
 public:
  explicit CalendarPanchangNotifier(PanchangRangeKey key) : key_(std::move(key)) {}
  DayPanchangValue build() override;

 private:
  PanchangRangeKey key_;
  int generation_ = 0;
};

// Dropped when no calendar watches it.
extern APP_EXPORT const providers::ProviderFamily<providers::NotifierProvider<CalendarPanchangNotifier>, PanchangRangeKey>
    calendarPanchangSnapshotsProvider;

}  // namespace tarvano::calendar_crm
