#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ephemeris/fake_ephemeris.h"
#include "features/panchang/lunar_calendar.h"
#include "panchang_fixture.h"

namespace tarvano::panchang {
namespace {

using namespace tarvano::panchang::test;
namespace eph = tarvano::ephemeris;

// Each test gets its own cache; the process-wide one is left alone.
class LunarCalendarTest : public SwissEngineTest {
 protected:
  LunarCalendar calendar(const std::string& zone, double lat = kUjjainLat, double lon = kUjjainLon) {
    return LunarCalendar(zone, lat, lon, engine, &cache);
  }
  int tithiAt(const DateTime& wallClock, const std::string& zone) {
    return engine.snapshotAt(wallClock, zone).tithiNumber;
  }
  AmavasyaCache cache;
};

// U.S. Naval Observatory, "Phases of the Moon" for 2024: new moons in UT.
struct Published {
  int month, day, hour, minute;
};
const Published kNewMoons2024[] = {{1, 11, 11, 57}, {2, 9, 22, 59},  {3, 10, 9, 0},   {4, 8, 18, 21},
                                   {5, 8, 3, 22},   {6, 6, 12, 38},  {7, 5, 22, 57},  {8, 4, 11, 13},
                                   {9, 3, 1, 55},   {10, 2, 18, 49}, {11, 1, 12, 47}, {12, 1, 6, 21},
                                   {12, 30, 22, 27}};

TEST_F(LunarCalendarTest, NewMoonsWithinAMinuteOfThePublishedTimes) {
  LunarCalendar c = calendar(kKolkata);
  c.prepare(DateTime::utc(2024, 1, 15), DateTime::utc(2024, 12, 15));
  ASSERT_TRUE(c.isReady());
  std::vector<LunarEvent> in2024;
  for (const LunarEvent& e : c.events()) {
    // Wall-clock time in Kolkata, 5:30 ahead of UT.
    if (e.time.year() == 2024) in2024.push_back(e);
  }
  ASSERT_EQ(in2024.size(), std::size(kNewMoons2024));
  for (std::size_t i = 0; i < in2024.size(); ++i) {
    const Published& p = kNewMoons2024[i];
    const DateTime published = DateTime::utc(2024, p.month, p.day, p.hour, p.minute);
    const DateTime found = in2024[i].time.subtract(Duration({.hours = 5, .minutes = 30}));
    SCOPED_TRACE(published.toIso8601String());
    EXPECT_LE(found.difference(published).abs(), Duration::minutes(1));
  }
  // In time order, and the Sun's sign at each: the new moon of 8 April 2024
  // falls with the sidereal Sun in Pisces.
  for (std::size_t i = 1; i < c.events().size(); ++i) EXPECT_TRUE(c.events()[i - 1].time.isBefore(c.events()[i].time));
  EXPECT_EQ(in2024[3].sunSignIndex, 11);
}

TEST_F(LunarCalendarTest, NewMoonTimesAreWallClockAtThePlaceAcrossDaylightSaving) {
  LunarCalendar c = calendar(kNewYork, kNewYorkLat, kNewYorkLon);
  c.prepare(DateTime::utc(2024, 3, 1), DateTime::utc(2024, 11, 15));
  // USNO times as above, on New York's clock: EDT from 10 March 07:00 UT,
  // EST again from 3 November 06:00 UT.
  const DateTime expected[] = {DateTime::utc(2024, 2, 9, 17, 59), DateTime::utc(2024, 3, 10, 5, 0),
                               DateTime::utc(2024, 11, 1, 8, 47), DateTime::utc(2024, 12, 1, 1, 21)};
  for (const DateTime& wall : expected) {
    SCOPED_TRACE(wall.toIso8601String());
    bool found = false;
    for (const LunarEvent& event : c.events()) found = found || event.time.difference(wall).abs() <= Duration::minutes(1);
    EXPECT_TRUE(found);
  }
  // The same answers whatever the device zone.
  const std::string device = DateTime::deviceZoneName();
  DateTime::setDeviceZone("Asia/Tokyo");
  AmavasyaCache other;
  LunarCalendar again(kNewYork, kNewYorkLat, kNewYorkLon, engine, &other);
  again.prepare(DateTime(2024, 3, 1), DateTime(2024, 11, 15));
  DateTime::setDeviceZone(device);
  EXPECT_EQ(again.events(), c.events());
}

// Indian almanacs of 2023 list an intercalary (adhik) Shravan from the new
// moon of 18 July to that of 16 August; 2026 has an adhik Jyeshtha from
// 17 May to 15 June.
TEST_F(LunarCalendarTest, PublishedAdhikMonths) {
  struct Case {
    DateTime date;
    int amanta;
    bool adhik;
    int purnimanta;
    const char* paksha;
  };
  const Case cases[] = {
      {DateTime::utc(2023, 7, 10, 12), 3, false, 4, "Krishna"},  // Ashadha Krishna, Shravan in purnimanta
      {DateTime::utc(2023, 7, 25, 12), 4, true, 4, "Shukla"},    // Adhik Shravan Shukla
      {DateTime::utc(2023, 8, 10, 12), 4, true, 5, "Krishna"},   // Adhik Shravan Krishna
      {DateTime::utc(2023, 8, 25, 12), 4, false, 4, "Shukla"},   // Nija Shravan
      {DateTime::utc(2023, 9, 6, 12), 4, false, 5, "Krishna"},   // Janmashtami: Shravan / Bhadrapada Krishna
      {DateTime::utc(2026, 5, 25, 12), 2, true, 2, "Shukla"},    // Adhik Jyeshtha
      {DateTime::utc(2026, 6, 25, 12), 2, false, 2, "Shukla"},   // Nija Jyeshtha
  };
  LunarCalendar c = calendar(kKolkata);
  for (const Case& x : cases) {
    SCOPED_TRACE(x.date.toIso8601String());
    c.prepare(x.date, x.date);
    const int tithi = tithiAt(x.date, kKolkata);
    const LunarMonth a = c.amantaMonthFor(x.date, tithi);
    EXPECT_EQ(a.monthIndex, x.amanta);
    EXPECT_EQ(a.isAdhik, x.adhik);
    EXPECT_EQ(a.paksha, x.paksha);
    EXPECT_EQ(a.convention, LunarConvention::amanta);
    const LunarMonth p = c.purnimantaMonthFor(x.date, tithi);
    EXPECT_EQ(p.monthIndex, x.purnimanta);
    EXPECT_EQ(p.isAdhik, x.adhik);
    EXPECT_EQ(p.tithiInPaksha, a.tithiInPaksha);
    EXPECT_EQ(p.convention, LunarConvention::purnimanta);
  }
  // Krishna Janmashtami 2023: the dark half's eighth began at 15:37 IST on
  // 6 September (almanacs for Ujjain); by 18:00 it is Shravan Krishna
  // Ashtami in amanta and Bhadrapada Krishna Ashtami in purnimanta.
  const DateTime evening = DateTime::utc(2023, 9, 6, 18);
  c.prepare(evening, evening);
  const int tithi = tithiAt(evening, kKolkata);
  EXPECT_EQ(tithi, 23);
  EXPECT_EQ(tithiAt(DateTime::utc(2023, 9, 6, 15, 30), kKolkata), 22);
  const LunarMonth a = c.amantaMonthFor(evening, tithi);
  const LunarMonth p = c.purnimantaMonthFor(evening, tithi);
  EXPECT_EQ(LunarLabelFormatter::format(a.monthIndex, a.paksha, a.tithiInPaksha, LunarConvention::amanta),
            "Shravan Krishna Ashtami");
  EXPECT_EQ(lunarMonthNames[static_cast<std::size_t>(p.monthIndex)], std::string_view("Bhadrapada"));
}

// --- month rules over chosen new moons ---

class LunarMonthRulesTest : public ::testing::Test {
 protected:
  // Events are put into a private cache that covers any span, so nothing
  // is searched (the fake ephemeris would throw if it were asked).
  LunarCalendar prepared(std::vector<LunarEvent> events) {
    cache.store(AmavasyaCache::placeKey("UTC", 0, 0),
                AmavasyaCache::CachedRange{DateTime::utc(1900), DateTime::utc(2200), std::move(events)});
    LunarCalendar c("UTC", 0, 0, engine, &cache);
    c.prepare(DateTime::utc(2026, 1, 1), DateTime::utc(2026, 12, 31));
    return c;
  }
  eph::FakeEphemeris fake;
  MuhurtaPanchangEngine engine{fake};
  AmavasyaCache cache;
};

TEST_F(LunarMonthRulesTest, MonthsPakshasAndAdhik) {
  const LunarCalendar c = prepared({
      {DateTime::utc(2026, 1, 18, 19, 52), 8},   // Sun in Sagittarius: Pausha begins
      {DateTime::utc(2026, 2, 17, 12, 1), 9},    // Capricorn: Magha
      {DateTime::utc(2026, 3, 19, 1, 23), 11},   // Pisces: Chaitra (Aquarius skipped)
      {DateTime::utc(2026, 4, 17, 11, 52), 0},   // Aries: Vaishakha
      {DateTime::utc(2026, 5, 16, 20, 1), 1},    // Taurus ...
      {DateTime::utc(2026, 6, 15, 2, 54), 1},    // ... Taurus again: the month before was adhik
      {DateTime::utc(2026, 7, 14, 9, 43), 2},
  });
  struct Case {
    DateTime date;
    int tithi;
    int month;
    const char* paksha;
    int inPaksha;
    bool adhik;
    int purnimanta;
  };
  const Case cases[] = {
      {DateTime::utc(2026, 1, 25), 7, 9, "Shukla", 7, false, 9},
      {DateTime::utc(2026, 2, 10), 23, 9, "Krishna", 8, false, 10},
      // A date exactly at a new moon belongs to the month it begins.
      {DateTime::utc(2026, 2, 17, 12, 1), 30, 10, "Krishna", 15, false, 11},
      {DateTime::utc(2026, 2, 17, 12, 0, 59), 30, 9, "Krishna", 15, false, 10},
      {DateTime::utc(2026, 3, 10), 22, 10, "Krishna", 7, false, 11},
      {DateTime::utc(2026, 3, 25), 15, 0, "Shukla", 15, false, 0},
      {DateTime::utc(2026, 4, 10), 16, 0, "Krishna", 1, false, 1},
      // Between two new moons with the Sun in one sign: adhik, named after
      // the month that follows; that following month is not adhik.
      {DateTime::utc(2026, 5, 20), 4, 2, "Shukla", 4, true, 2},
      {DateTime::utc(2026, 6, 10), 25, 2, "Krishna", 10, true, 3},
      {DateTime::utc(2026, 6, 20), 5, 2, "Shukla", 5, false, 2},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.date.toIso8601String());
    const LunarMonth a = c.amantaMonthFor(x.date, x.tithi);
    EXPECT_EQ(a, (LunarMonth{x.month, x.paksha, x.inPaksha, x.adhik, LunarConvention::amanta}));
    const LunarMonth p = c.purnimantaMonthFor(x.date, x.tithi);
    EXPECT_EQ(p, (LunarMonth{x.purnimanta, x.paksha, x.inPaksha, x.adhik, LunarConvention::purnimanta}));
  }
  // Before the first and after the last new moon: unknown in both.
  for (const DateTime& d : {DateTime::utc(2026, 1, 10), DateTime::utc(2026, 7, 14, 9, 43), DateTime::utc(2026, 8, 1)}) {
    EXPECT_EQ(c.amantaMonthFor(d, 5), LunarMonth::unknown());
    EXPECT_EQ(c.purnimantaMonthFor(d, 20), LunarMonth::unknown());
  }
}

TEST_F(LunarMonthRulesTest, PurnimantaWrapsPhalgunaKrishnaIntoChaitra) {
  const LunarCalendar c = prepared({{DateTime::utc(2026, 2, 17), 10}, {DateTime::utc(2026, 3, 19), 11}});
  EXPECT_EQ(c.amantaMonthFor(DateTime::utc(2026, 3, 10), 20).monthIndex, 11);
  EXPECT_EQ(c.purnimantaMonthFor(DateTime::utc(2026, 3, 10), 20).monthIndex, 0);
}

TEST_F(LunarMonthRulesTest, PlainDatesCountByTheirFieldsWhateverTheDeviceZone) {
  const LunarCalendar c = prepared({{DateTime::utc(2026, 3, 19, 1, 23), 11}, {DateTime::utc(2026, 4, 17, 11, 52), 0}});
  const std::string device = DateTime::deviceZoneName();
  DateTime::setDeviceZone("Pacific/Kiritimati");  // UTC+14
  // 19 March 01:30 local is after the new moon's 01:23 wall-clock time.
  const LunarMonth m = c.amantaMonthFor(DateTime(2026, 3, 19, 1, 30), 1);
  const LunarMonth before = c.amantaMonthFor(DateTime(2026, 3, 19, 1, 0), 30);
  DateTime::setDeviceZone(device);
  EXPECT_EQ(m.monthIndex, 0);
  EXPECT_TRUE(before.isUnknown());
}

TEST_F(LunarMonthRulesTest, NothingPreparedMeansUnknown) {
  LunarCalendar c("UTC", 0, 0, engine, &cache);
  EXPECT_FALSE(c.isReady());
  EXPECT_EQ(c.amantaMonthFor(DateTime::utc(2026, 3, 1), 5), LunarMonth::unknown());
  EXPECT_EQ(c.purnimantaMonthFor(DateTime::utc(2026, 3, 1), 20), LunarMonth::unknown());
}

// --- the cache ---

TEST(AmavasyaCacheKey, ZoneAndCoordinatesToFourDecimals) {
  EXPECT_EQ(AmavasyaCache::placeKey("Asia/Kolkata", 23.1828, 75.7772), "Asia/Kolkata|23.1828|75.7772");
  EXPECT_EQ(AmavasyaCache::placeKey("UTC", -33.86786, 151.2), "UTC|-33.8679|151.2000");
  EXPECT_EQ(AmavasyaCache::placeKey("UTC", 23.18281, 75.77719), AmavasyaCache::placeKey("UTC", 23.1828, 75.7772));
}

TEST_F(LunarCalendarTest, CachedNewMoonsServeCoveredSpansGrowWithNearOnesAndFarOnesReplaceThem) {
  LunarCalendar first = calendar(kKolkata);
  first.prepare(DateTime::utc(2024, 4, 1), DateTime::utc(2024, 6, 30));
  const auto entry = cache.entry(AmavasyaCache::placeKey(kKolkata, kUjjainLat, kUjjainLon));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->from, DateTime::utc(2024, 2, 21));  // 40 days before 1 April
  EXPECT_EQ(entry->to, DateTime::utc(2024, 8, 9));     // 40 days after 30 June
  EXPECT_EQ(entry->events, first.events());

  // Same place (beyond the fourth decimal), a span inside: no search at all.
  eph::FakeEphemeris silent;  // any ephemeris question throws
  const MuhurtaPanchangEngine unusable(silent);
  LunarCalendar second(kKolkata, kUjjainLat + 0.00001, kUjjainLon - 0.00002, unusable, &cache);
  auto step = second.startPreparation(DateTime::utc(2024, 5, 1), DateTime::utc(2024, 5, 20));
  EXPECT_TRUE(step.step());
  EXPECT_EQ(second.events(), first.events());

  // A span reaching beyond it searches; a failed search caches nothing.
  LunarCalendar failing(kKolkata, kUjjainLat, kUjjainLon, unusable, &cache);
  EXPECT_THROW(failing.prepare(DateTime::utc(2024, 5, 1), DateTime::utc(2024, 9, 1)), eph::EphemerisError);
  EXPECT_EQ(cache.entry(AmavasyaCache::placeKey(kKolkata, kUjjainLat, kUjjainLon))->to, DateTime::utc(2024, 8, 9));

  // A span next to it joins it, the older days kept: afterwards both are
  // served without a search, with the new moons one search of the joined
  // span finds.
  LunarCalendar third = calendar(kKolkata);
  third.prepare(DateTime::utc(2024, 9, 1), DateTime::utc(2024, 9, 30));
  const std::string key = AmavasyaCache::placeKey(kKolkata, kUjjainLat, kUjjainLon);
  EXPECT_EQ(cache.entry(key)->from, DateTime::utc(2024, 2, 21));
  EXPECT_EQ(cache.entry(key)->to, DateTime::utc(2024, 11, 9));
  LunarCalendar fourth(kKolkata, kUjjainLat, kUjjainLon, unusable, &cache);
  fourth.prepare(DateTime::utc(2024, 5, 1), DateTime::utc(2024, 5, 2));
  EXPECT_EQ(fourth.events(), third.events());
  AmavasyaCache fresh;
  LunarCalendar whole(kKolkata, kUjjainLat, kUjjainLon, engine, &fresh);
  whole.prepare(DateTime::utc(2024, 4, 1), DateTime::utc(2024, 9, 30));
  EXPECT_EQ(whole.events(), third.events());

  // A span far from it, dearer to join than to search afresh, replaces it.
  LunarCalendar far = calendar(kKolkata);
  far.prepare(DateTime::utc(2030, 1, 1), DateTime::utc(2030, 1, 31));
  EXPECT_EQ(cache.entry(key)->from, DateTime::utc(2029, 11, 22));
  EXPECT_EQ(cache.entry(key)->to, DateTime::utc(2030, 3, 12));
  EXPECT_EQ(cache.entry(key)->events, far.events());
  EXPECT_THROW(fourth.prepare(DateTime::utc(2024, 5, 1), DateTime::utc(2024, 5, 2)), eph::EphemerisError);
}

TEST_F(LunarCalendarTest, StepwisePreparationRunsOneDayPerStep) {
  LunarCalendar c = calendar(kKolkata);
  auto preparation = c.startPreparation(DateTime::utc(2024, 4, 8), DateTime::utc(2024, 4, 8));
  int steps = 1;
  while (!preparation.step()) {
    EXPECT_FALSE(c.isReady());
    ++steps;
  }
  EXPECT_EQ(steps, 80);  // 80 days of padded span
  EXPECT_TRUE(preparation.done());
  EXPECT_TRUE(c.isReady());

  // The same events as a preparation in one go.
  AmavasyaCache fresh;
  LunarCalendar uncached(kKolkata, kUjjainLat, kUjjainLon, engine, &fresh);
  uncached.prepare(DateTime::utc(2024, 4, 8), DateTime::utc(2024, 4, 8));
  EXPECT_EQ(uncached.events(), c.events());

  // The next date adds one day to the span, searched in one step, and a
  // date a week back seven.
  LunarCalendar next = calendar(kKolkata);
  auto oneDay = next.startPreparation(DateTime::utc(2024, 4, 9), DateTime::utc(2024, 4, 9));
  EXPECT_TRUE(oneDay.step());
  EXPECT_EQ(next.events(), c.events());  // no new moon on the added day
  LunarCalendar before = calendar(kKolkata);
  auto week = before.startPreparation(DateTime::utc(2024, 4, 1), DateTime::utc(2024, 4, 1));
  steps = 1;
  while (!week.step()) ++steps;
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(cache.entry(AmavasyaCache::placeKey(kKolkata, kUjjainLat, kUjjainLon))->from, DateTime::utc(2024, 2, 21));
  EXPECT_EQ(cache.entry(AmavasyaCache::placeKey(kKolkata, kUjjainLat, kUjjainLon))->to, DateTime::utc(2024, 5, 19));
}

// A calendar kept across dates prepares again only when a date lies past
// the new moons it holds, and reads for each date the months a calendar
// prepared for that date alone reads. One calendar serves every run here,
// the far jump between them included.
TEST_F(LunarCalendarTest, AKeptCalendarReadsTheMonthsAFreshOnePerDateReads) {
  struct Run {
    DateTime first;
    int days;
    int direction;
  };
  const Run runs[] = {
      {DateTime::utc(2026, 5, 1, 12), 60, +1},   // Vaishakha, Adhik Jyeshtha, Nija Jyeshtha
      {DateTime::utc(2023, 9, 10, 12), 60, -1},  // back from Bhadrapada through Adhik Shravan
  };
  LunarCalendar kept = calendar(kKolkata);
  for (const Run& run : runs) {
    SCOPED_TRACE(run.first.toIso8601String());
    int preparations = 0;
    bool sawAdhik = false;
    bool sawNija = false;
    for (int i = 0; i < run.days; ++i) {
      const DateTime date = run.first.add(Duration::days(i * run.direction));
      SCOPED_TRACE(date.toIso8601String());
      const int tithi = tithiAt(date, kKolkata);
      if (!kept.knowsMonthOf(date)) {
        kept.prepare(date, date);
        ++preparations;
      }
      ASSERT_TRUE(kept.knowsMonthOf(date));
      AmavasyaCache own;
      const LunarMonthPair fresh = panchangLunarMonth(engine, date, kUjjainLat, kUjjainLon, tithi, kKolkata, &own);
      const LunarMonth amanta = kept.amantaMonthFor(date, tithi);
      EXPECT_EQ(amanta, fresh.amanta);
      EXPECT_EQ(kept.purnimantaMonthFor(date, tithi), fresh.purnimanta);
      (amanta.isAdhik ? sawAdhik : sawNija) = true;
    }
    EXPECT_TRUE(sawAdhik);
    EXPECT_TRUE(sawNija);
    // A preparation holds at least the next ten days: the first new moon
    // after them falls within its forty days of padding.
    EXPECT_LE(preparations, run.days / 10);
  }
  // A calendar not prepared knows no month.
  EXPECT_FALSE(calendar(kKolkata).knowsMonthOf(DateTime::utc(2026, 5, 1, 12)));
}

TEST_F(LunarCalendarTest, LunarMonthOfADate) {
  const DateTime date = DateTime::utc(2023, 8, 10, 12);
  const LunarMonthPair pair = panchangLunarMonth(engine, date, kUjjainLat, kUjjainLon, 24, kKolkata, &cache);
  EXPECT_EQ(pair.amanta, (LunarMonth{4, "Krishna", 9, true, LunarConvention::amanta}));
  EXPECT_EQ(pair.purnimanta, (LunarMonth{5, "Krishna", 9, true, LunarConvention::purnimanta}));
}

// --- labels ---

TEST(LunarLabelFormatterTest, FestivalLabelsInBothConventions) {
  struct Case {
    int month;
    const char* paksha;
    int tithi;
    const char* amanta;
    const char* purnimanta;
  };
  const Case cases[] = {
      {4, "Krishna", 8, "Shravan Krishna Ashtami", "Bhadrapada Krishna Ashtami"},
      {0, "Shukla", 1, "Chaitra Shukla Pratipada", "Chaitra Shukla Pratipada"},
      {0, "Shukla", 15, "Chaitra Purnima", "Chaitra Purnima"},
      {4, "Shukla", 15, "Shravan Purnima", "Shravan Purnima"},
      {6, "Krishna", 15, "Ashwin Amavasya", "Kartik Amavasya"},
      {11, "Krishna", 14, "Phalguna Krishna Chaturdashi", "Chaitra Krishna Chaturdashi"},
      {10, "Shukla", 14, "Magha Shukla Chaturdashi", "Magha Shukla Chaturdashi"},
      {7, "Krishna", 0, "Kartik", "Margashirsha"},
      {7, "Shukla", 16, "Kartik", "Kartik"},
      {5, "Other", 15, "Bhadrapada Other Amavasya", "Bhadrapada Other Amavasya"},
      {-1, "Krishna", 8, "", ""},
      {12, "Shukla", 8, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << " " << c.paksha << " " << c.tithi);
    EXPECT_EQ(LunarLabelFormatter::format(c.month, c.paksha, c.tithi, LunarConvention::amanta), c.amanta);
    EXPECT_EQ(LunarLabelFormatter::format(c.month, c.paksha, c.tithi, LunarConvention::purnimanta), c.purnimanta);
  }
}

TEST(LunarConventionText, NamesAndPrintedForm) {
  EXPECT_EQ(name(LunarConvention::amanta), "amanta");
  EXPECT_EQ(name(LunarConvention::purnimanta), "purnimanta");
  EXPECT_EQ(toString(LunarConvention::purnimanta), "LunarConvention.purnimanta");
  EXPECT_EQ(lunarMonthNames[4], "Shravan");
  EXPECT_EQ(lunarMonthNames[11], "Phalguna");
}

}  // namespace
}  // namespace tarvano::panchang
