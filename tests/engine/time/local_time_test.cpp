// Local values in a device zone: the gap/overlap rule, transitions, day
// lengths, and the history and far-future behaviour of the zone data.
#include <gtest/gtest.h>

#include <string>

#include "time/date_time.h"
#include "time/time_zone.h"
#include "zone_fixture.h"

namespace tarvano {
namespace {

using test::DeviceZone;

struct WallCase {
  const char* zone;
  int y, mo, d, h, mi;
  const char* utc;         // the instant chosen
  const char* local;       // how it reads back locally
  const char* zoneName;    // abbreviation in force at the instant
  int offsetMinutes;
};

// Gaps read the wall time with the offset before the transition (so the
// result lies past the gap); overlaps pick the first occurrence.
TEST(LocalTime, WallTimesAroundTransitionsFollowOneRule) {
  const WallCase cases[] = {
      // New York, spring forward 2026-03-08 02:00 EST -> 03:00 EDT.
      {"America/New_York", 2026, 3, 8, 1, 59, "2026-03-08T06:59:00.000Z", "2026-03-08T01:59:00.000", "EST", -300},
      {"America/New_York", 2026, 3, 8, 2, 0, "2026-03-08T07:00:00.000Z", "2026-03-08T03:00:00.000", "EDT", -240},
      {"America/New_York", 2026, 3, 8, 2, 30, "2026-03-08T07:30:00.000Z", "2026-03-08T03:30:00.000", "EDT", -240},
      {"America/New_York", 2026, 3, 8, 3, 0, "2026-03-08T07:00:00.000Z", "2026-03-08T03:00:00.000", "EDT", -240},
      {"America/New_York", 2026, 3, 8, 3, 30, "2026-03-08T07:30:00.000Z", "2026-03-08T03:30:00.000", "EDT", -240},
      // New York, fall back 2026-11-01 02:00 EDT -> 01:00 EST.
      {"America/New_York", 2026, 11, 1, 0, 59, "2026-11-01T04:59:00.000Z", "2026-11-01T00:59:00.000", "EDT", -240},
      {"America/New_York", 2026, 11, 1, 1, 0, "2026-11-01T05:00:00.000Z", "2026-11-01T01:00:00.000", "EDT", -240},
      {"America/New_York", 2026, 11, 1, 1, 30, "2026-11-01T05:30:00.000Z", "2026-11-01T01:30:00.000", "EDT", -240},
      {"America/New_York", 2026, 11, 1, 2, 0, "2026-11-01T07:00:00.000Z", "2026-11-01T02:00:00.000", "EST", -300},
      // London, 2026-03-29 01:00 GMT -> 02:00 BST and 2026-10-25 02:00 BST -> 01:00 GMT.
      {"Europe/London", 2026, 3, 29, 0, 59, "2026-03-29T00:59:00.000Z", "2026-03-29T00:59:00.000", "GMT", 0},
      {"Europe/London", 2026, 3, 29, 1, 30, "2026-03-29T01:30:00.000Z", "2026-03-29T02:30:00.000", "BST", 60},
      {"Europe/London", 2026, 3, 29, 2, 0, "2026-03-29T01:00:00.000Z", "2026-03-29T02:00:00.000", "BST", 60},
      {"Europe/London", 2026, 10, 25, 1, 30, "2026-10-25T00:30:00.000Z", "2026-10-25T01:30:00.000", "BST", 60},
      {"Europe/London", 2026, 10, 25, 2, 0, "2026-10-25T02:00:00.000Z", "2026-10-25T02:00:00.000", "GMT", 0},
      // Lord Howe Island shifts by half an hour: 2026-04-05 02:00 +11 -> 01:30 +1030,
      // 2026-10-04 02:00 +1030 -> 02:30 +11.
      {"Australia/Lord_Howe", 2026, 4, 5, 1, 45, "2026-04-04T14:45:00.000Z", "2026-04-05T01:45:00.000", "+11", 660},
      {"Australia/Lord_Howe", 2026, 4, 5, 2, 0, "2026-04-04T15:30:00.000Z", "2026-04-05T02:00:00.000", "+1030", 630},
      {"Australia/Lord_Howe", 2026, 10, 4, 2, 15, "2026-10-03T15:45:00.000Z", "2026-10-04T02:45:00.000", "+11", 660},
      // No daylight saving at all.
      {"Asia/Kolkata", 2026, 3, 2, 10, 0, "2026-03-02T04:30:00.000Z", "2026-03-02T10:00:00.000", "IST", 330},
      {"Asia/Kolkata", 2026, 7, 1, 0, 0, "2026-06-30T18:30:00.000Z", "2026-07-01T00:00:00.000", "IST", 330},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    DeviceZone zone(c.zone);
    const DateTime t(c.y, c.mo, c.d, c.h, c.mi);
    EXPECT_FALSE(t.isUtc());
    EXPECT_EQ(t.toUtc().toIso8601String(), c.utc);
    EXPECT_EQ(t.toIso8601String(), c.local);
    EXPECT_EQ(t.timeZoneName(), c.zoneName);
    EXPECT_EQ(t.timeZoneOffset(), Duration::minutes(c.offsetMinutes));
    // The zone's own conversion is the same code.
    EXPECT_EQ(TimeZone::find(c.zone).instantFromLocal(c.y, c.mo, c.d, c.h, c.mi), t.toUtc());
    // So is parsing a local text.
    EXPECT_EQ(DateTime::parse(DateTime::utc(c.y, c.mo, c.d, c.h, c.mi).toIso8601String().substr(0, 23)), t);
  }
}

// The local reading of instants one second either side of each transition.
TEST(LocalTime, InstantsEitherSideOfTransitionsReadBackCorrectly) {
  const std::pair<const char*, const char*> newYork[] = {
      {"2026-03-08T06:59:59Z", "2026-03-08T01:59:59.000"}, {"2026-03-08T07:00:00Z", "2026-03-08T03:00:00.000"},
      {"2026-11-01T05:59:59Z", "2026-11-01T01:59:59.000"}, {"2026-11-01T06:00:00Z", "2026-11-01T01:00:00.000"},
      {"2026-03-08T04:59:59Z", "2026-03-07T23:59:59.000"}, {"2026-03-08T05:00:00Z", "2026-03-08T00:00:00.000"},
  };
  DeviceZone zone("America/New_York");
  for (const auto& [utc, local] : newYork) {
    EXPECT_EQ(DateTime::parse(utc).toLocal().toIso8601String(), local) << utc;
  }
}

TEST(LocalTime, LocalDaysAroundTransitionsAreNot24Hours) {
  DeviceZone zone("America/New_York");
  EXPECT_EQ(DateTime(2026, 3, 9).difference(DateTime(2026, 3, 8)), Duration::hours(23));
  EXPECT_EQ(DateTime(2026, 3, 9).difference(DateTime(2026, 3, 8)).inDays(), 0);
  EXPECT_EQ(DateTime(2026, 11, 2).difference(DateTime(2026, 11, 1)), Duration::hours(25));
  EXPECT_EQ(DateTime(2026, 3, 10).difference(DateTime(2026, 3, 9)), Duration::hours(24));
  // Adding 24 hours across the spring transition lands an hour later on the clock.
  const DateTime noon(2026, 3, 7, 12);
  EXPECT_EQ(noon.add(Duration::days(1)).toIso8601String(), "2026-03-08T13:00:00.000");
  // Building the next calendar day from fields keeps the wall time.
  EXPECT_EQ(DateTime(noon.year(), noon.month(), noon.day() + 1, 12).toIso8601String(), "2026-03-08T12:00:00.000");
  // Local midnight of the transition day is still the same calendar day.
  const DateTime midnight(2026, 3, 8);
  EXPECT_EQ(midnight.day(), 8);
  EXPECT_EQ(midnight.weekday(), DateTime::sunday);
  EXPECT_EQ(midnight.subtract(Duration::microseconds(1)).day(), 7);
}

TEST(LocalTime, DayBoundariesFollowTheZoneNotUtc) {
  const DateTime instant = DateTime::utc(2026, 3, 2, 10);
  struct Case {
    const char* zone;
    const char* local;
    int weekday;
  };
  const Case cases[] = {
      {"UTC", "2026-03-02T10:00:00.000", DateTime::monday},
      {"Pacific/Kiritimati", "2026-03-03T00:00:00.000", DateTime::tuesday},
      {"Pacific/Pago_Pago", "2026-03-01T23:00:00.000", DateTime::sunday},
      {"Asia/Kolkata", "2026-03-02T15:30:00.000", DateTime::monday},
  };
  for (const Case& c : cases) {
    DeviceZone zone(c.zone);
    EXPECT_EQ(instant.toLocal().toIso8601String(), c.local) << c.zone;
    EXPECT_EQ(instant.toLocal().weekday(), c.weekday) << c.zone;
    EXPECT_EQ(instant.weekday(), DateTime::monday) << "UTC values ignore the device zone";
  }
}

TEST(LocalTime, HistoryComesFromTheZoneData) {
  {
    // Britain kept summer time all year from 1968 to 1971.
    DeviceZone zone("Europe/London");
    const DateTime epoch = DateTime::fromMicrosecondsSinceEpoch(0);
    EXPECT_EQ(epoch.toIso8601String(), "1970-01-01T01:00:00.000");
    EXPECT_EQ(epoch.timeZoneName(), "BST");
  }
  {
    // Before standard time, local mean time (+05:53:28).
    DeviceZone zone("Asia/Kolkata");
    const DateTime old(1800, 1, 1);
    EXPECT_EQ(old.timeZoneOffset(), Duration({.hours = 5, .minutes = 53, .seconds = 28}));
    EXPECT_EQ(old.toUtc().toIso8601String(), "1799-12-31T18:06:32.000Z");
    EXPECT_EQ(old.toIso8601String(), "1800-01-01T00:00:00.000");
  }
  {
    DeviceZone zone("America/New_York");
    EXPECT_EQ(DateTime(-1, 6, 1).toUtc().toIso8601String(), "-0001-06-01T04:56:02.000Z");
  }
}

// The compiled tables stop at 2037; clocks must keep changing after that.
TEST(LocalTime, FarFutureKeepsTheCurrentRules) {
  struct Case {
    const char* zone;
    const char* utc;
    const char* local;
    const char* name;
  };
  const Case cases[] = {
      {"America/New_York", "2050-07-01T16:00:00Z", "2050-07-01T12:00:00.000", "EDT"},
      {"America/New_York", "2050-01-15T17:00:00Z", "2050-01-15T12:00:00.000", "EST"},
      {"America/New_York", "2100-07-01T16:00:00Z", "2100-07-01T12:00:00.000", "EDT"},
      // 2050: second Sunday of March is the 13th, first Sunday of November the 6th.
      {"America/New_York", "2050-03-13T06:59:59Z", "2050-03-13T01:59:59.000", "EST"},
      {"America/New_York", "2050-03-13T07:00:00Z", "2050-03-13T03:00:00.000", "EDT"},
      {"America/New_York", "2050-11-06T06:00:00Z", "2050-11-06T01:00:00.000", "EST"},
      {"Australia/Sydney", "2045-01-10T00:00:00Z", "2045-01-10T11:00:00.000", "AEDT"},
      // Zones that stopped changing stay where they stopped.
      {"America/Sao_Paulo", "2040-01-10T00:00:00Z", "2040-01-09T21:00:00.000", "-03"},
      {"Asia/Kolkata", "2200-01-01T00:00:00Z", "2200-01-01T05:30:00.000", "IST"},
  };
  for (const Case& c : cases) {
    DeviceZone zone(c.zone);
    const DateTime t = DateTime::parse(c.utc).toLocal();
    EXPECT_EQ(t.toIso8601String(), c.local) << c.zone << " " << c.utc;
    EXPECT_EQ(t.timeZoneName(), c.name) << c.zone << " " << c.utc;
  }
  DeviceZone zone("America/New_York");
  EXPECT_EQ(DateTime(2050, 3, 13, 2, 30).toUtc().toIso8601String(), "2050-03-13T07:30:00.000Z");
  EXPECT_EQ(DateTime(2050, 11, 6, 1, 30).toUtc().toIso8601String(), "2050-11-06T05:30:00.000Z");
}

// Every hour of a year, in several zones: reading an instant's local fields
// and converting them back gives the instant again, except for the second
// pass through an overlap, which the rule maps to the first.
TEST(LocalTime, HourlySweepRoundTripsThroughLocalFields) {
  for (const char* name : {"America/New_York", "Europe/London", "Australia/Lord_Howe", "Asia/Kolkata"}) {
    for (int year : {2026, 2051}) {
      const TimeZone zone = TimeZone::find(name);
      int changes = 0;
      Duration previous = zone.offsetAt(DateTime::utc(year, 1, 1));
      for (DateTime t = DateTime::utc(year, 1, 1); t.year() == year; t = t.add(Duration::minutes(30))) {
        const LocalFields f = zone.localFields(t);
        const DateTime back = zone.instantFromLocal(f.year, f.month, f.day, f.hour, f.minute);
        const Duration offset = zone.offsetAt(t);
        if (offset != previous) ++changes;
        const bool secondPass = back != t && zone.offsetAt(back) > offset;
        if (!secondPass) ASSERT_EQ(back, t) << name << " " << t;
        previous = offset;
      }
      EXPECT_EQ(changes, std::string(name) == "Asia/Kolkata" ? 0 : 2) << name << " " << year;
    }
  }
}

}  // namespace
}  // namespace tarvano
