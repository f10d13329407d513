/*
 * Exercises zone lookup by name, reading an instant as wall time, and turning wall time back into
 * an instant. Both directions go through a TimeZone obtained from find, which throws
 * UnknownTimeZoneError for a name it does not know. The device zone is state shared by the whole
 * process, so a test that changes it does so through test::DeviceZone, which restores UTC at the
 * end of its scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "time/date_time.h"
#include "time/time_zone.h"
#include "zone_fixture.h"

namespace tarvano {
namespace {

TEST(TimeZone, UnknownNamesGiveAClearErrorAndNeverCrash) {
  // A try block instead of EXPECT_THROW, because the message and the stored name are checked too.
  try {
    TimeZone::find("Mars/Olympus");
    FAIL() << "expected UnknownTimeZoneError";
  } catch (const UnknownTimeZoneError& e) {
    EXPECT_STREQ(e.what(), "Unknown time zone \"Mars/Olympus\"");
    EXPECT_EQ(e.name(), "Mars/Olympus");
  }
  // Near misses of real names: wrong case, paths, a trailing newline or slash. isKnown and find
  // must agree on them.
  for (const char* name : {"", "Mars/Olympus", "america/new_york", "../../etc/passwd", "/etc/localtime", "localtime",
                           "posix/UTC", "America/New_York\n", "Asia/Kolkata/"}) {
    EXPECT_FALSE(TimeZone::isKnown(name)) << name;
    EXPECT_THROW(TimeZone::find(name), UnknownTimeZoneError) << name;
  }
  for (const char* name : {"UTC", "Etc/UTC", "America/New_York", "Asia/Kolkata", "Asia/Calcutta", "Europe/London"}) {
    EXPECT_TRUE(TimeZone::isKnown(name)) << name;
  }
}

TEST(TimeZone, AnUnknownDeviceZoneKeepsThePreviousOne) {
  test::DeviceZone zone("Asia/Kolkata");
  EXPECT_THROW(DateTime::setDeviceZone("Mars/Olympus"), UnknownTimeZoneError);
  EXPECT_EQ(DateTime::deviceZoneName(), "Asia/Kolkata");
  // The name and the zone object are checked separately, since a failed set must leave both as
  // they were.
  EXPECT_EQ(DateTime::deviceZone(), TimeZone::find("Asia/Kolkata"));
}

// Holds only while no earlier test has left another device zone set.
TEST(TimeZone, DeviceZoneIsUtcByDefault) {
  EXPECT_EQ(DateTime::deviceZoneName(), "UTC");
  const DateTime local(2026, 3, 2, 10);
  EXPECT_EQ(local.toUtc(), DateTime::utc(2026, 3, 2, 10));
  EXPECT_EQ(local.timeZoneName(), "UTC");
  EXPECT_EQ(local.timeZoneOffset(), Duration());
  EXPECT_EQ(TimeZone(), TimeZone::utc());
}

TEST(TimeZone, ReadsAnyInstantInAnyZone) {
  // 02:15 UTC lies close enough to midnight that New York, four hours behind, still reads 22:15 on
  // Tuesday 30 June.
  const DateTime instant = DateTime::utc(2026, 7, 1, 2, 15, 30, 250, 7);
  struct Case {
    const char* zone;
    LocalFields fields;
    int offsetMinutes;
    const char* abbreviation;
  };
  const Case cases[] = {
      {"America/New_York", {2026, 6, 30, 22, 15, 30, 250, 7, DateTime::tuesday}, -240, "EDT"},
      {"Europe/London", {2026, 7, 1, 3, 15, 30, 250, 7, DateTime::wednesday}, 60, "BST"},
      {"Asia/Kolkata", {2026, 7, 1, 7, 45, 30, 250, 7, DateTime::wednesday}, 330, "IST"},
      {"Australia/Lord_Howe", {2026, 7, 1, 12, 45, 30, 250, 7, DateTime::wednesday}, 630, "+1030"},
      {"UTC", {2026, 7, 1, 2, 15, 30, 250, 7, DateTime::wednesday}, 0, "UTC"},
  };
  for (const Case& c : cases) {
    const TimeZone zone = TimeZone::find(c.zone);
    EXPECT_EQ(zone.name(), c.zone);
    EXPECT_EQ(zone.localFields(instant), c.fields) << c.zone;
    EXPECT_EQ(zone.localFields(instant.toLocal()), c.fields) << "the flag does not matter, " << c.zone;
    EXPECT_EQ(zone.offsetAt(instant), Duration::minutes(c.offsetMinutes)) << c.zone;
    EXPECT_EQ(zone.abbreviationAt(instant), c.abbreviation) << c.zone;
  }
}

TEST(TimeZone, ConvertsWallTimesToUtcInstants) {
  const TimeZone kolkata = TimeZone::find("Asia/Kolkata");
  // 01:00 less the offset of 5:30 is 19:30 on the previous day; the final 5 is microseconds.
  const DateTime t = kolkata.instantFromLocal(2026, 3, 2, 1, 0, 0, 0, 5);
  EXPECT_TRUE(t.isUtc());
  EXPECT_EQ(t.toIso8601String(), "2026-03-01T19:30:00.000005Z");
  // Fields are normalised exactly as DateTime's constructors do.
  EXPECT_EQ(kolkata.instantFromLocal(2026, 13, 0, 24), kolkata.instantFromLocal(2027, 1, 1));
  // Midnight on the 14th in Kolkata is 18:30 UTC on the 13th, past the last instant, which is
  // 00:00 UTC that day.
  EXPECT_THROW(kolkata.instantFromLocal(275760, 9, 14), std::out_of_range);
  EXPECT_FALSE(kolkata.tryInstantFromLocal(275760, 9, 14).has_value());
  // The last representable instant is reachable from a wall time east of UTC.
  EXPECT_EQ(kolkata.instantFromLocal(275760, 9, 13, 5, 30).microsecondsSinceEpoch(),
            DateTime::maxMicrosecondsSinceEpoch);
}

TEST(TimeZone, LookupsAreSafeFromManyThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so no slot moves while they run, and each thread writes only
  // its own.
  std::vector<int> ok(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([i, &ok] {
      const char* names[] = {"America/New_York", "Europe/London", "Asia/Kolkata", "Australia/Lord_Howe"};
      for (int n = 0; n < 200; ++n) {
        const TimeZone zone = TimeZone::find(names[(i + n) % 4]);
        // New York skips 02:30 on this date as its clocks go forward, so the lookup also has to
        // cope with a wall time that does not exist there.
        const DateTime t = zone.instantFromLocal(2026, 3, 8, 2, 30);
        if (zone.localFields(t).year == 2026) ++ok[i];
      }
    });
  }
  // The counts may be read only after the joins.
  for (std::thread& t : threads) t.join();
  for (int count : ok) EXPECT_EQ(count, 200);
}

}  // namespace
}  // namespace tarvano
