/*
 * Checks the bands and almanac values worked out for one day from its sunrise, its sunset and the
 * next sunrise. Most tests feed the calculator made-up days in the Kolkata zone, with odd
 * microseconds so that truncated divisions leave a visible remainder. Expected weekday tables run
 * from Sunday, matching a March that starts on one. The nakshatra bands also need a window for the
 * Moon, and are absent without it. The last tests take real sunrises from the engine and cover a
 * polar night and a clock change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/panchang/panchang_extras.h"
#include "panchang_fixture.h"

namespace tarvano::panchang {
namespace {

using namespace tarvano::panchang::test;

// The zone is looked up once, and the reference stays valid for the whole run.
const TimeZone& kolkata() {
  static const TimeZone zone = TimeZone::find(kKolkata);
  return zone;
}

// The fixed 0 fills the milliseconds, so us carries the whole fraction of the second: 123457 means
// .123457.
ZonedTime ist(int y, int mo, int d, int h, int mi, int s = 0, int us = 0) {
  return ZonedTime::fromLocal(kolkata(), y, mo, d, h, mi, s, 0, us);
}

// An ordinary day in March 2026 whose lengths do not divide evenly.
struct Day {
  // The civil date as midnight UTC, while the three times below are in the Kolkata zone.
  DateTime date;
  ZonedTime sunrise, sunset, nextSunrise;
};
// 1 March 2026 is a Sunday, so day(1 + k) gives weekday k counted from Sunday. The daytime is
// 42,385,876,550 microseconds and the night 43,967,499,994; eighths leave remainders of 6 and 2,
// twelfths of 2 and 10.
Day day(int dayOfMarch2026) {
  return Day{DateTime::utc(2026, 3, dayOfMarch2026), ist(2026, 3, dayOfMarch2026, 6, 41, 7, 123457),
             ist(2026, 3, dayOfMarch2026, 18, 27, 33, 7), ist(2026, 3, dayOfMarch2026 + 1, 6, 40, 20, 500001)};
}

// The calculator takes the next sunrise before the day's own sunrise and sunset. All three have
// the same type, so a wrong order would still compile.
PanchangExtras compute(const Day& d, std::optional<NakshatraWindow> window = std::nullopt, double sun = 318) {
  return PanchangExtrasCalculator::compute(d.date, window, d.nextSunrise, d.sunrise, d.sunset, sun);
}

std::vector<std::string> labels(const std::vector<PanchangBand>& bands) {
  std::vector<std::string> out;
  for (const PanchangBand& b : bands) out.push_back(b.label);
  return out;
}

// Bands follow each other without gaps from `from` to exactly `to`, each
// the truncated part except the last.
void expectTiling(const std::vector<PanchangBand>& bands, const ZonedTime& from, const ZonedTime& to, int parts) {
  // A failed ASSERT leaves only this helper, not the calling test. It has to come first, because
  // front() and back() need at least one band.
  ASSERT_EQ(bands.size(), static_cast<std::size_t>(parts));
  // The division drops the remainder. For the daytime in eighths that is 6 microseconds, so the
  // last band is that much longer than the others and is left out of the length check below.
  const Duration part = to.difference(from) / parts;
  EXPECT_EQ(bands.front().start, from);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    if (i > 0) EXPECT_EQ(bands[i].start, bands[i - 1].end);
    if (i + 1 < bands.size()) EXPECT_EQ(bands[i].end.difference(bands[i].start), part);
  }
  EXPECT_EQ(bands.back().end, to);
}

// Choghadiya tables as almanacs print them (1 March 2026 is a Sunday).
TEST(PanchangExtrasChoghadiya, PublishedDayAndNightOrderForEveryWeekday) {
  using V = std::vector<std::string>;
  // There are seven names for eight parts, so the eighth repeats the first. The day lists all
  // follow one cycle entered at a different name for each weekday, and the night lists follow
  // another.
  const struct {
    int dayOfMarch;
    V day, night;
  } cases[] = {
      {1, V{"Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog", "Udveg"},
       V{"Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh"}},
      {2, V{"Amrit", "Kaal", "Shubh", "Rog", "Udveg", "Char", "Labh", "Amrit"},
       V{"Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char"}},
      {3, V{"Rog", "Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog"},
       V{"Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal"}},
      {4, V{"Labh", "Amrit", "Kaal", "Shubh", "Rog", "Udveg", "Char", "Labh"},
       V{"Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg"}},
      {5, V{"Shubh", "Rog", "Udveg", "Char", "Labh", "Amrit", "Kaal", "Shubh"},
       V{"Amrit", "Char", "Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit"}},
      {6, V{"Char", "Labh", "Amrit", "Kaal", "Shubh", "Rog", "Udveg", "Char"},
       V{"Rog", "Kaal", "Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog"}},
      {7, V{"Kaal", "Shubh", "Rog", "Udveg", "Char", "Labh", "Amrit", "Kaal"},
       V{"Labh", "Udveg", "Shubh", "Amrit", "Char", "Rog", "Kaal", "Labh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dayOfMarch);
    const Day d = day(c.dayOfMarch);
    const PanchangExtras x = compute(d);
    EXPECT_EQ(labels(x.dayChoghadiya), c.day);
    EXPECT_EQ(labels(x.nightChoghadiya), c.night);
    expectTiling(x.dayChoghadiya, d.sunrise, d.sunset, 8);
    // The night starts at the very sunset where the day ended, so the sixteen bands cover sunrise
    // to sunrise.
    expectTiling(x.nightChoghadiya, d.sunset, d.nextSunrise, 8);
    for (const auto* bands : {&x.dayChoghadiya, &x.nightChoghadiya}) {
      for (const PanchangBand& b : *bands) {
        // Quality follows from the name alone, by day and by night: Char is neutral, three names
        // are good, and the remaining Udveg, Kaal and Rog are bad.
        const PanchangQuality q = b.label == "Char"                                             ? PanchangQuality::neutral
                                  : (b.label == "Labh" || b.label == "Amrit" || b.label == "Shubh") ? PanchangQuality::good
                                                                                                     : PanchangQuality::bad;
        EXPECT_EQ(b.quality, q) << b.label;
      }
    }
  }
}

TEST(PanchangExtrasHora, TwentyFourHorasFromTheWeekdayLord) {
  const char* firstLord[] = {"Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn"};  // Sunday first
  const std::vector<std::string> order = {"Sun", "Venus", "Mercury", "Moon", "Saturn", "Jupiter", "Mars"};
  for (int k = 0; k < 7; ++k) {
    const Day d = day(1 + k);
    const PanchangExtras x = compute(d);
    ASSERT_EQ(x.hora.size(), 24u);
    EXPECT_EQ(x.hora[0].label, firstLord[k]);
    // The weekday's lord sets where the cycle is entered, and it then runs on through the night
    // without a restart. Since 24 % 7 is 3, the next day begins three places further on: Sunday
    // starts at Sun (0), Monday at Moon (3).
    const auto first = std::find(order.begin(), order.end(), x.hora[0].label) - order.begin();
    const Duration dayHora = d.sunset.difference(d.sunrise) / 12;
    const Duration nightHora = d.nextSunrise.difference(d.sunset) / 12;
    for (std::size_t i = 0; i < 24; ++i) {
      EXPECT_EQ(x.hora[i].label, order[(static_cast<std::size_t>(first) + i) % 7]);
      EXPECT_EQ(x.hora[i].start, i == 0 ? d.sunrise : x.hora[i - 1].end);
      // Twelve truncated day horas end 2 microseconds short of sunset, and the night horas
      // continue from there, not from sunset itself. The last hora is skipped here because it
      // takes up both remainders, 2 + 10 = 12 microseconds, to end exactly at the next sunrise.
      if (i < 23) EXPECT_EQ(x.hora[i].end.difference(x.hora[i].start), i < 12 ? dayHora : nightHora);
    }
    EXPECT_EQ(x.hora.back().end, d.nextSunrise);
  }
  // Sunday enters the cycle at index 0, so the hora index is also the index in the order list.
  const PanchangExtras x = compute(day(1));
  EXPECT_EQ(x.hora[0].quality, PanchangQuality::neutral);  // Sun
  EXPECT_EQ(x.hora[1].quality, PanchangQuality::good);     // Venus
  EXPECT_EQ(x.hora[4].quality, PanchangQuality::bad);      // Saturn
  EXPECT_EQ(x.hora[6].quality, PanchangQuality::bad);      // Mars
}

TEST(PanchangExtrasMuhurtas, AuspiciousBandsFromDayAndNightFifteenths) {
  const Day d = day(2);
  const PanchangExtras x = compute(d);
  // D is about 47 minutes and N about 49, so mixing up the day and night parts would fail.
  const Duration D = d.sunset.difference(d.sunrise) / 15;
  const Duration N = d.nextSunrise.difference(d.sunset) / 15;
  ASSERT_EQ(labels(x.auspicious), (std::vector<std::string>{"Brahma Muhurat", "Pratah Sandhya", "Abhijit Muhurat",
                                                            "Godhuli Bela", "Sayahna Sandhya"}));
  // The parts before sunrise are measured with the night that follows the day, since the
  // calculator is given no earlier sunset.
  EXPECT_EQ(x.auspicious[0].start, d.sunrise.subtract(N * 2));
  EXPECT_EQ(x.auspicious[0].end, d.sunrise.subtract(N));
  EXPECT_EQ(x.auspicious[1].end, d.sunrise);
  // The eighth of fifteen parts, the one that contains the middle of the day.
  EXPECT_EQ(x.auspicious[2].start, d.sunrise.add(D * 7));
  EXPECT_EQ(x.auspicious[2].end, d.sunrise.add(D * 8));
  // This band is a fixed 12 minutes on either side of sunset, whatever the length of the day. It
  // overlaps the one that starts at sunset, so these bands do not tile.
  EXPECT_EQ(x.auspicious[3].start, d.sunset.subtract(Duration::minutes(12)));
  EXPECT_EQ(x.auspicious[3].end, d.sunset.add(Duration::minutes(12)));
  EXPECT_EQ(x.auspicious[4].start, d.sunset);
  EXPECT_EQ(x.auspicious[4].end, d.sunset.add(N));
  for (const PanchangBand& b : x.auspicious) {
    EXPECT_EQ(b.quality, PanchangQuality::good);
    // Adding and subtracting must keep the local zone, or the clock texts would change.
    EXPECT_EQ(b.start.zone(), kolkata());
  }
}

TEST(PanchangExtrasPeriods, RahuGulikaAndYamagandaByWeekdaySortedByStart) {
  // Slots (eighths of the daytime) Rahu, Gulika, Yamaganda; Sunday first.
  const int slots[7][3] = {{7, 6, 4}, {1, 5, 3}, {6, 4, 2}, {4, 3, 1}, {5, 2, 0}, {3, 1, 6}, {2, 0, 5}};
  const char* names[] = {"Rahu Kaal", "Gulika Kaal", "Yamaganda"};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const Day d = day(1 + k);
    const Duration eighth = d.sunset.difference(d.sunrise) / 8;
    const PanchangExtras x = compute(d);
    ASSERT_EQ(x.inauspicious.size(), 3u);
    for (int p = 0; p < 3; ++p) {
      // Found by name because the list is sorted by start, and the order of the three changes with
      // the weekday.
      const auto it = std::find_if(x.inauspicious.begin(), x.inauspicious.end(),
                                   [&](const PanchangBand& b) { return b.label == names[p]; });
      ASSERT_NE(it, x.inauspicious.end());
      EXPECT_EQ(it->start, d.sunrise.add(eighth * slots[k][p]));
      EXPECT_EQ(it->end, it->start.add(eighth));
      EXPECT_EQ(it->quality, PanchangQuality::bad);
    }
    for (std::size_t i = 1; i < 3; ++i) EXPECT_TRUE(x.inauspicious[i - 1].start.isBefore(x.inauspicious[i].start));
  }
  // Monday: Rahu Kaal (slot 1), then Yamaganda (3), then Gulika Kaal (5).
  EXPECT_EQ(labels(compute(day(2)).inauspicious), (std::vector<std::string>{"Rahu Kaal", "Yamaganda", "Gulika Kaal"}));

  // 12 h and 7 microseconds of daylight: parts of 5,400,000,000 microseconds;
  // Sunday's Rahu Kaal then ends 7 microseconds before sunset.
  const ZonedTime rise = ist(2026, 3, 1, 6, 0);
  const ZonedTime set = rise.add(Duration::hours(12) + Duration::microseconds(7));
  // Called directly, the periods come unsorted: Sunday's Rahu Kaal is first although its slot is
  // the latest. The sorting shows only in the result of compute.
  const auto periods = PanchangExtrasCalculator::_dayPeriods(rise, set);
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0].label, "Rahu Kaal");
  EXPECT_EQ(periods[0].end.difference(periods[0].start), Duration::microseconds(5'400'000'000));
  EXPECT_EQ(set.difference(periods[0].end), Duration::microseconds(7));
  // With fewer than 8 microseconds of daylight an eighth truncates to zero, and no periods are
  // given. At 8 microseconds an eighth is 1, and all three are back.
  EXPECT_TRUE(PanchangExtrasCalculator::_dayPeriods(rise, rise).empty());
  EXPECT_TRUE(PanchangExtrasCalculator::_dayPeriods(rise, rise.add(Duration::microseconds(7))).empty());
  EXPECT_EQ(PanchangExtrasCalculator::_dayPeriods(rise, rise.add(Duration::microseconds(8))).size(), 3u);
}

TEST(PanchangExtrasMuhurtas, DurMuhurtamByWeekday) {
  // These numbers count from one, unlike the slots above: 14 runs from 13 to 14 fifteenths after
  // sunrise. Two weekdays or more have two bands, so the size is checked before indexing.
  const std::vector<std::vector<int>> muhurtas = {{14}, {9, 12}, {4}, {8}, {6, 12}, {4, 9}, {3}};  // Sunday first
  for (int k = 0; k < 7; ++k) {
    const Day d = day(1 + k);
    const Duration length = d.sunset.difference(d.sunrise) / 15;
    const PanchangExtras x = compute(d);
    ASSERT_EQ(x.durMuhurtam.size(), muhurtas[static_cast<std::size_t>(k)].size());
    for (std::size_t i = 0; i < x.durMuhurtam.size(); ++i) {
      const int m = muhurtas[static_cast<std::size_t>(k)][i];
      EXPECT_EQ(x.durMuhurtam[i].label, "Dur Muhurtam");
      EXPECT_EQ(x.durMuhurtam[i].start, d.sunrise.add(length * (m - 1)));
      EXPECT_EQ(x.durMuhurtam[i].end, d.sunrise.add(length * m));
      EXPECT_EQ(x.durMuhurtam[i].quality, PanchangQuality::bad);
    }
  }
}

TEST(PanchangExtrasNakshatra, VarjyamAndAmritKalamAreGhatisIntoTheWindow) {
  const Day d = day(2);
  // A 60-hour window makes a ghati exactly one hour; this one ended before
  // sunrise, and its bands still stand at their computed times.
  const ZonedTime start = ist(2026, 2, 27, 12, 0);
  // The index counts from Ashwini at 0, so 18 is Mula, which has two varjyams, at 20 and 56
  // ghatis. Each lasts 4 ghatis, so the second ends exactly with the window.
  const NakshatraWindow mula{start, start.add(Duration::hours(60)), 18};
  const PanchangExtras x = compute(d, mula);
  ASSERT_EQ(x.varjyam.size(), 2u);
  EXPECT_EQ(x.varjyam[0].start, start.add(Duration::hours(20)));
  EXPECT_EQ(x.varjyam[0].end, start.add(Duration::hours(24)));
  EXPECT_EQ(x.varjyam[1].start, start.add(Duration::hours(56)));
  EXPECT_EQ(x.varjyam[1].end, start.add(Duration::hours(60)));
  EXPECT_EQ(x.varjyam[0].label, "Varjyam");
  EXPECT_EQ(x.varjyam[0].quality, PanchangQuality::bad);
  ASSERT_EQ(x.amritKalam.size(), 1u);
  EXPECT_EQ(x.amritKalam[0].start, start.add(Duration::hours(44)));
  EXPECT_EQ(x.amritKalam[0].label, "Amrit Kalam");
  EXPECT_EQ(x.amritKalam[0].quality, PanchangQuality::good);

  // Rounding to whole microseconds, halves away from zero: a 90-microsecond
  // window puts Ashwini's varjyam at 50/60 * 90 = 75 and its end at 81;
  // amrit kalam at 42/60 * 90 = 63 and 69.
  const NakshatraWindow tiny{start, start.add(Duration::microseconds(90)), 0};
  const PanchangExtras t = compute(d, tiny);
  ASSERT_EQ(t.varjyam.size(), 1u);
  EXPECT_EQ(t.varjyam[0].start.difference(start), Duration::microseconds(75));
  EXPECT_EQ(t.varjyam[0].end.difference(start), Duration::microseconds(81));
  EXPECT_EQ(t.amritKalam[0].start.difference(start), Duration::microseconds(63));
  // 7 microseconds: 21/60 * 7 = 2.45 -> 2, 25/60 * 7 = 2.9166 -> 3 (Ardra).
  const PanchangExtras r = compute(d, NakshatraWindow{start, start.add(Duration::microseconds(7)), 5});
  // Start and end are rounded separately from the window's start. The band is therefore 1
  // microsecond long, although 4/60 of 7 is only about 0.47.
  EXPECT_EQ(r.varjyam[0].start.difference(start), Duration::microseconds(2));
  EXPECT_EQ(r.varjyam[0].end.difference(start), Duration::microseconds(3));

  // An empty window gives no bands, but still a tarabalam.
  const PanchangExtras e = compute(d, NakshatraWindow{start, start, 3});
  EXPECT_TRUE(e.varjyam.empty());
  EXPECT_TRUE(e.amritKalam.empty());
  EXPECT_FALSE(e.tarabalam.empty());
  // No window at all: none of the three, the rest as usual.
  const PanchangExtras none = compute(d);
  EXPECT_TRUE(none.varjyam.empty());
  EXPECT_TRUE(none.amritKalam.empty());
  EXPECT_TRUE(none.tarabalam.empty());
  EXPECT_EQ(none.hora.size(), 24u);
}

TEST(PanchangExtrasNakshatra, Tarabalam) {
  const Day d = day(2);
  const ZonedTime start = ist(2026, 3, 1, 12, 0);
  // A nakshatra is listed when the count from it to the Moon gives tara 2, 4, 6, 8 or 9. With the
  // Moon at 0, Bharani (1) wraps to 26, and 26 % 9 + 1 = 9, so it is in; Rohini (3) gives 24 % 9 +
  // 1 = 7 and is out.
  EXPECT_EQ(compute(d, NakshatraWindow{start, start.add(Duration::hours(24)), 0}).tarabalam,
            (std::vector<std::string>{"Bharani", "Krittika", "Mrigashira", "Punarvasu", "Ashlesha", "Purva Phalguni",
                                      "Uttara Phalguni", "Chitra", "Vishakha", "Jyeshtha", "Purva Ashadha",
                                      "Uttara Ashadha", "Dhanishta", "Purva Bhadrapada", "Revati"}));
  // Moon in Revati: counted back from it, taras 2, 4, 6, 8 and 9.
  const auto revati = compute(d, NakshatraWindow{start, start.add(Duration::hours(24)), 26}).tarabalam;
  // The 27 nakshatras make three rounds of nine taras with five favourable in each, hence 15 for
  // any position of the Moon.
  ASSERT_EQ(revati.size(), 15u);
  EXPECT_EQ(revati.front(), "Ashwini");      // (26 - 0) % 9 + 1 = 9
  EXPECT_EQ(revati.back(), "Uttara Bhadrapada");  // (26 - 25) % 9 + 1 = 2
}

TEST(PanchangExtrasAlmanac, DirectionSamvatSeasonAndLengths) {
  const char* shool[] = {"West", "East", "North", "North", "South", "West", "East"};  // Sunday first
  for (int k = 0; k < 7; ++k) EXPECT_EQ(compute(day(1 + k)).dishaShool, shool[k]);

  const Day d = day(21);  // 21 March: the new samvat years have not begun
  // Called without the helper so that the date can change while the sunrise, sunset and Sun stay
  // the same.
  PanchangExtras x = PanchangExtrasCalculator::compute(DateTime::utc(2026, 3, 21), std::nullopt, d.nextSunrise,
                                                       d.sunrise, d.sunset, 0.0);
  EXPECT_EQ(x.almanac.vikramSamvat, "2082");
  EXPECT_EQ(x.almanac.shakaSamvat, "1947");
  EXPECT_EQ(x.almanac.ritu, "Vasanta");  // Sun at 0 degrees: Aries
  EXPECT_EQ(x.almanac.ayana, "Uttarayana");
  // Only the date has moved on by a day, and both years step up. The samvat change therefore
  // follows the calendar date, not the Sun's longitude, which is still 0.
  x = PanchangExtrasCalculator::compute(DateTime::utc(2026, 3, 22), std::nullopt, d.nextSunrise, d.sunrise, d.sunset,
                                        0.0);
  EXPECT_EQ(x.almanac.vikramSamvat, "2083");
  EXPECT_EQ(x.almanac.shakaSamvat, "1948");

  // A ritu covers two signs, with edges at 30, 90, 150, 210, 270 and 330 degrees, and a value on
  // an edge belongs to the later one. Uttarayana runs from 270 through 0 to 90. Longitudes outside
  // one turn are wrapped first: -30 counts as 330 and 765 as 45. NaN gives a dash for the ritu but
  // still an ayana.
  const struct {
    double sun;
    const char* ritu;
    const char* ayana;
  } seasons[] = {{359.9, "Vasanta", "Uttarayana"}, {30, "Grishma", "Uttarayana"},   {89.9, "Grishma", "Uttarayana"},
                 {90, "Varsha", "Dakshinayana"},   {150, "Sharad", "Dakshinayana"}, {180, "Sharad", "Dakshinayana"},
                 {210, "Hemanta", "Dakshinayana"},
                 {240, "Hemanta", "Dakshinayana"}, {270, "Shishira", "Uttarayana"}, {-30, "Vasanta", "Uttarayana"},
                 {720 + 45, "Grishma", "Uttarayana"}, {std::nan(""), "—", "Dakshinayana"}};
  for (const auto& s : seasons) {
    SCOPED_TRACE(s.sun);
    const PanchangAlmanac a = compute(d, std::nullopt, s.sun).almanac;
    EXPECT_EQ(a.ritu, s.ritu);
    EXPECT_EQ(a.ayana, s.ayana);
  }

  // 06:41:07.123457 to 18:27:33.000007 and on to 06:40:20.500001.
  const PanchangAlmanac a = compute(d).almanac;
  // The day lasts 11:46:25 and the night 12:12:47; the seconds are dropped, so the 47 do not round
  // the minutes up.
  EXPECT_EQ(a.dayLength, "11h 46m");
  EXPECT_EQ(a.nightLength, "12h 12m");
  // Midday is halfway between sunrise and sunset, here about 12:34:20, not noon on the clock.
  EXPECT_EQ(a.midday, d.sunrise.add(d.sunset.difference(d.sunrise) / 2));
  // Even a tenth of a second before twelve hours the text stays at 11h 59m. Minutes are not padded
  // either, as 12h 5m shows.
  EXPECT_EQ(PanchangExtrasCalculator::_lengthText(Duration({.hours = 11, .minutes = 59, .seconds = 59}) +
                                                  Duration::milliseconds(900)),
            "11h 59m");
  EXPECT_EQ(PanchangExtrasCalculator::_lengthText(Duration({.hours = 12, .minutes = 5})), "12h 5m");
  // The spans stay for texts in other languages, which fill their own units.
  EXPECT_EQ(spanText(a.daySpan), "11h 46m");
  // The translator gets the English pattern with its placeholders, and the numbers are filled in
  // afterwards. A translation must therefore keep {hours} and {minutes}.
  EXPECT_EQ(spanText(a.nightSpan, [](const std::string& english) {
              return english == "{hours}h {minutes}m" ? std::string("{hours} Std. {minutes} Min.") : english;
            }),
            "12 Std. 12 Min.");
  EXPECT_EQ(toString(PanchangQuality::bad), "PanchangQuality.bad");
}

// --- from the engine ---

TEST_F(SwissEngineTest, ExtrasOfADateAtAPlace) {
  const auto x = panchangExtrasFor(engine, DateTime::utc(2024, 4, 8), kUjjainLat, kUjjainLon, kKolkata);
  ASSERT_TRUE(x);
  // The expected edges come from the same engine, so this checks how the extras use its sunrises,
  // not the astronomy.
  const auto sun = engine.sunRiseSetForDate(DateTime::utc(2024, 4, 8), kKolkata, kUjjainLat, kUjjainLon);
  const auto next = engine.sunRiseSetForDate(DateTime::utc(2024, 4, 9), kKolkata, kUjjainLat, kUjjainLon);
  expectTiling(x->dayChoghadiya, sun->sunrise, sun->sunset, 8);
  expectTiling(x->nightChoghadiya, sun->sunset, next->sunrise, 8);
  // 8 April 2024 is a Monday; the Moon at sunrise is in Uttara Bhadrapada
  // (until 10:12 IST), whose varjyam begins 24 ghatis in.
  EXPECT_EQ(x->dayChoghadiya[0].label, "Amrit");
  EXPECT_EQ(x->dishaShool, "East");
  // The window is the one that contains sunrise, even though the Moon leaves that nakshatra later
  // in the morning.
  const auto window = engine.moonNakshatraWindow(sun->sunrise, kKolkata);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->nakshatraIndex, 25);
  ASSERT_EQ(x->varjyam.size(), 1u);
  // 24 ghatis are 24/60 of the real window, and llround rounds halves away from zero, as the
  // calculator is expected to.
  EXPECT_EQ(x->varjyam[0].start,
            window->start.add(Duration::microseconds(std::llround(24 / 60.0 *
                                                                  static_cast<double>(window->end.difference(window->start).inMicroseconds())))));
  // 8 April is past the March change, so the year is 2024 + 57; on 21 March 2026 it was still 2026
  // + 56.
  EXPECT_EQ(x->almanac.vikramSamvat, "2081");
  EXPECT_EQ(x->almanac.ritu, "Vasanta");  // the sidereal Sun is in Pisces
  EXPECT_EQ(x->almanac.dayLength, "12h 32m");

  // At this latitude the Sun does not rise in late December, so there is nothing to divide.
  EXPECT_FALSE(panchangExtrasFor(engine, DateTime::utc(2024, 12, 21), 69.6492, 18.9553, "Europe/Oslo"));
  // The next day's sunrise must exist too: the last sunrise before the
  // polar night has no extras.
  int last = 0;
  for (int d = 15; d <= 30; ++d)
    if (engine.sunRiseSetForDate(DateTime::utc(2024, 11, d), "Europe/Oslo", 69.6492, 18.9553)) last = d;
  // The bounds show that the final sunrise really falls inside the scanned days. They also make
  // last - 1 a scanned day, whose following sunrise is the one on last.
  ASSERT_GT(last, 15);
  ASSERT_LT(last, 30);
  EXPECT_FALSE(panchangExtrasFor(engine, DateTime::utc(2024, 11, last), 69.6492, 18.9553, "Europe/Oslo"));
  EXPECT_TRUE(panchangExtrasFor(engine, DateTime::utc(2024, 11, last - 1), 69.6492, 18.9553, "Europe/Oslo"));
}

TEST_F(SwissEngineTest, ExtrasOverAClockChangeSpanTheRealNight) {
  // Saturday 9 March 2024 in New York: the night runs to Sunday's sunrise
  // at 07:14 EDT (11:14:55.9 UT, swetest), an hour later on the clock.
  const auto x = panchangExtrasFor(engine, DateTime::utc(2024, 3, 9), kNewYorkLat, kNewYorkLon, kNewYork);
  ASSERT_TRUE(x);
  const ZonedTime nextRise = x->nightChoghadiya.back().end;
  // The expected moment is given in UT and compared to within a tenth of a second, so the local
  // offset cannot hide an error.
  EXPECT_NEAR(secondsBetween(nextRise, utc(2024, 3, 10, 11, 14, 55.9)), 0, 0.1);
  EXPECT_EQ(nextRise.fields().hour, 7);
  // The offset is the one in force after the change, so 11:14 UT reads as 07:14.
  EXPECT_EQ(nextRise.offset(), Duration::hours(-4));
  EXPECT_EQ(x->hora.back().end, nextRise);
  // 22:56:48.2 to 11:14:55.9 UT.
  EXPECT_EQ(x->almanac.nightLength, "12h 18m");
  EXPECT_EQ(x->almanac.dayLength, "11h 40m");
  EXPECT_EQ(x->dayChoghadiya[0].label, "Kaal");  // Saturday
}

}  // namespace
}  // namespace tarvano::panchang
