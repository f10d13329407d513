// Calendar weeks: Monday-midnight bounds in local time, ISO 8601 keys, and
// days that stay whole across daylight-saving changes.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "features/weekly/week_window.h"
#include "time/date_time.h"

using namespace tarvano;
using tarvano::weekly::WeekWindow;

namespace {

struct DeviceZone {
  explicit DeviceZone(const std::string& name) { DateTime::setDeviceZone(name); }
  ~DeviceZone() { DateTime::setDeviceZone("UTC"); }
};

}  // namespace

TEST(WeekWindow, IsoWeekKeys) {
  struct Case {
    DateTime instant;
    const char* key;
  } cases[] = {
      {DateTime(2026, 1, 1, 9), "2026-W01"},    // a Thursday
      {DateTime(2025, 12, 29), "2026-W01"},     // its Monday, in the old year
      {DateTime(2027, 1, 1, 18), "2026-W53"},   // a Friday
      {DateTime(2026, 3, 2), "2026-W10"},
      {DateTime(2026, 12, 31), "2026-W53"},
      {DateTime(2024, 12, 30), "2025-W01"},
      {DateTime(2021, 1, 3, 23, 59), "2020-W53"},  // a Sunday
      {DateTime(2026, 7, 15), "2026-W29"},
  };
  for (const Case& c : cases) EXPECT_EQ(WeekWindow::containing(c.instant).isoKey(), c.key) << c.instant;
}

TEST(WeekWindow, BoundsAreMondayMidnights) {
  // A Sunday evening belongs to the week begun six days before; Monday
  // midnight opens the next one.
  const WeekWindow sunday = WeekWindow::containing(DateTime(2026, 3, 8, 22, 30));
  EXPECT_EQ(sunday.start, DateTime(2026, 3, 2));
  EXPECT_EQ(sunday.end, DateTime(2026, 3, 9));
  const WeekWindow monday = WeekWindow::containing(DateTime(2026, 3, 9));
  EXPECT_EQ(monday.start, DateTime(2026, 3, 9));
  EXPECT_NE(monday, sunday);
  EXPECT_EQ(WeekWindow::containing(DateTime(2026, 3, 4, 12)), sunday);
  EXPECT_EQ(std::hash<WeekWindow>{}(WeekWindow::containing(DateTime(2026, 3, 4))), std::hash<WeekWindow>{}(sunday));
  EXPECT_EQ(sunday.toString(), "WeekWindow(2026-W10 2026-03-02T00:00:00.000)");
  // A UTC instant is placed by its local date.
  const DeviceZone zone("Asia/Kolkata");
  EXPECT_EQ(WeekWindow::containing(DateTime::utc(2026, 3, 8, 20)).start, DateTime(2026, 3, 9));
  EXPECT_EQ(WeekWindow::_addDays(DateTime(2026, 12, 30, 15), 3), DateTime(2027, 1, 2));
}

TEST(WeekWindow, DaylightSavingWeeksKeepWholeDays) {
  const DeviceZone zone("Europe/Berlin");
  // Clocks go forward on Sunday 29 March 2026 and back on 25 October.
  for (const DateTime& instant : {DateTime(2026, 3, 27, 12), DateTime(2026, 10, 21, 8)}) {
    const WeekWindow w = WeekWindow::containing(instant);
    const auto days = w.days();
    const auto middays = w.middays();
    for (std::size_t i = 0; i < 7; ++i) {
      const LocalFields f = days[i].fields();
      EXPECT_EQ(f.hour, 0) << instant << " day " << i;
      EXPECT_EQ(f.weekday, static_cast<int>(i) + 1);
      EXPECT_EQ(middays[i], days[i].add(Duration({.hours = 12})));
    }
    EXPECT_EQ(w.end.fields().hour, 0);
    EXPECT_EQ(w.end.fields().weekday, DateTime::monday);
  }
  EXPECT_EQ(WeekWindow::containing(DateTime(2026, 3, 27)).isoKey(), "2026-W13");
  EXPECT_EQ(WeekWindow::containing(DateTime(2026, 10, 25, 23)).isoKey(), "2026-W43");
}
