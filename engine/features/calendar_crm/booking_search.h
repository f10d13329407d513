#pragma once

// The list operations the diary screens share: the order of the live
// lists, grouping by day, search, the split at today, the calendars' day
// ranges and the short panchang names of narrow cells.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/calendar_crm/pooja_records.h"
#include "time/date_time.h"

namespace tarvano::calendar_crm {

// By day, then minute of the day, then creation.
void sortLive(std::vector<PoojaBooking>& bookings);
// By match key, comparing UTF-16 code units.
void sortLive(std::vector<PoojaName>& names);

// Days (local midnight, by microseconds) in the order of their first
// booking, each with its bookings in input order.
struct DayBookings {
  DateTime day;
  std::vector<PoojaBooking> bookings;
};
using BookingsByDay = std::map<std::int64_t, std::vector<PoojaBooking>>;
std::vector<DayBookings> groupBookingsByDate(const std::vector<PoojaBooking>& bookings);
// The same as a lookup keyed by the day's microseconds since the epoch.
BookingsByDay bookingsByDay(const std::vector<PoojaBooking>& bookings);
std::vector<PoojaBooking> bookingsOnDate(const std::vector<PoojaBooking>& bookings, const DateTime& day);

// Every blank-separated term must be in the booking's texts, or its digits
// in the phone's digits. No terms: the input itself.
std::vector<PoojaBooking> searchBookings(const std::vector<PoojaBooking>& bookings, std::string_view query);

struct SplitBookings {
  std::vector<PoojaBooking> upcoming;  // today onwards, in input order
  std::vector<PoojaBooking> past;      // before today, latest first
};
SplitBookings splitByToday(std::vector<PoojaBooking> bookings, const DateTime& now);

// The calendar days shown for a month: from the Monday on or before its
// first day, whole weeks (4 to 6 rows).
struct MonthRange {
  DateTime first;  // first day of the month
  DateTime start;  // first cell
  int rows = 0;
  DateTime end() const;
  DateTime cell(int index) const;
};
MonthRange monthRange(const DateTime& anyDayOfMonth);
// The Monday on or before the date, at local midnight.
DateTime weekStart(const DateTime& date);
// The day `days` calendar days after the date (local midnight), never a
// 24-hour step.
DateTime addDays(const DateTime& date, int days);
// The first day of the month `months` away.
DateTime addMonths(const DateTime& date, int months);

std::string shortNakshatraName(const std::string& name);
std::string shortTithiName(const std::string& name);

}  // namespace tarvano::calendar_crm
