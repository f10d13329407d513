/*
 * Checks the texts of the Vimshottari dasha rows and which rows open by themselves. The formatting
 * tests pass hand-made periods and durations straight to the boundary, length, header and chain
 * functions. The others build a DashaTimeline from a chart that holds little more than a Moon row
 * and a date of birth, take the chain running at a fixed moment, and compare each row with the
 * period it was made from. Fixed moments keep the running periods the same on every run.
 */
#include "features/kundali_details/dashas/vimshottari_rows.h"

#include <gtest/gtest.h>

#include <map>

#include "features/dashas/dasha_timeline.h"
#include "models/kundali_model.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using dashas::DashaLevel;
using dashas::DashaPeriod;
using kundali_details::dashaRowChildren;
using kundali_details::dashaRowText;
using kundali_details::formatDashaBoundary;
using kundali_details::formatDashaLength;

// Marks every translated text, so a test sees which texts went through it.
std::string bracketed(const std::string& key) { return "[" + key + "]"; }
// Returns the key untouched, for tests in which translation plays no part.
std::string same(const std::string& key) { return key; }

// Sets just what these timelines are built from: the lord of the Moon's nakshatra, the share of it
// already travelled, and the date of birth. The share is a text, so a test can also pass one that
// is not a number.
models::KundaliModelPtr chartWithMoon(const std::string& lord, const std::string& share, const std::string& dob) {
  models::PlanetsFields moon;
  moon.name = "Moon";
  moon.nakshtraLord = lord;
  moon.percentageTravelledInNakshatra = share;
  models::KundaliDetailModelFields data;
  data.dob = dob;
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(models::PlanetsList{models::Planets::create(moon)});
  f.data = models::KundaliDetailModel::create(data);
  return models::KundaliModel::create(std::move(f));
}

// The multiline flag matters only at sookshma level, where it puts a line break instead of a space
// between date and time. The levels above ignore it because they show no time.
TEST(VimshottariRowsTest, BoundaryCarriesTheTimeOnlyAtSookshmaLevel) {
  const DateTime t(2031, 7, 9, 6, 5);
  struct Case {
    DashaLevel level;
    bool multiline;
    const char* text;
  };
  for (const Case& c : {Case{DashaLevel::maha, false, "2031-07-09"}, Case{DashaLevel::antar, true, "2031-07-09"},
                        Case{DashaLevel::pratyantar, true, "2031-07-09"},
                        Case{DashaLevel::sookshma, false, "2031-07-09 06:05"},
                        Case{DashaLevel::sookshma, true, "2031-07-09\n06:05"}}) {
    EXPECT_EQ(formatDashaBoundary(t, c.level, c.multiline), c.text) << dashas::dashaLevelName(c.level);
  }
  // Evening hours in 24-hour form, early years zero-filled.
  EXPECT_EQ(formatDashaBoundary(DateTime(987, 12, 31, 23, 59), DashaLevel::sookshma), "0987-12-31 23:59");
}

// Whole units are cut off, never rounded: 23 hours 59 minutes is "23" hours, 30 minutes is "0"
// hours, and 36 days 23 hours is "36" days. Exactly one day already counts in days.
TEST(VimshottariRowsTest, LengthInHoursBelowOneDayElseInDaysWithoutSingular) {
  struct Case {
    Duration length;
    const char* text;
  };
  for (const Case& c : {Case{Duration::hours(23) + Duration::minutes(59), "23 [hours]"},
                        Case{Duration::minutes(30), "0 [hours]"}, Case{Duration::days(1), "1 [days]"},
                        Case{Duration::days(36) + Duration::hours(23), "36 [days]"}}) {
    EXPECT_EQ(formatDashaLength(c.length, bracketed), c.text);
  }
}

TEST(VimshottariRowsTest, HeaderYearsComeFromTheSequenceNotFromTheDates) {
  // The dates span less than two years, yet the title must say 19, Saturn's full term in the
  // Vimshottari sequence. A title worked out from the dates would fail here.
  const DashaPeriod saturn{"Saturn", DashaLevel::maha, DateTime(2001, 3, 4), DateTime(2003, 1, 1)};
  const auto header = kundali_details::mahadashaHeader(saturn, bracketed);
  EXPECT_EQ(header.title, "[Saturn] 19 [years]");
  EXPECT_EQ(header.start, "2001-03-04");
  EXPECT_EQ(header.end, "2003-01-01");
  // A lord outside the sequence gives 0 years and still gets a header, so unknown names do not
  // raise an error.
  EXPECT_EQ(kundali_details::vimshottariYearsOf("Pluto"), 0);
  EXPECT_EQ(kundali_details::mahadashaHeader({"Pluto", DashaLevel::maha, {}, {}}, same).title, "Pluto 0 years");
}

TEST(VimshottariRowsTest, RunningChainLinesNameEachLevelAndOnlySookshmaHasTimes) {
  // Listed from the longest period to the shortest, each lying within the one before it. The label
  // of a line follows from its level, and both label and lord are translated.
  dashas::DashaChain chain{
      {"Venus", DashaLevel::maha, DateTime(2001, 3, 4), DateTime(2021, 3, 4)},
      {"Sun", DashaLevel::antar, DateTime(2004, 7, 4), DateTime(2005, 7, 4)},
      {"Moon", DashaLevel::pratyantar, DateTime(2004, 9, 1), DateTime(2004, 10, 2)},
      {"Mars", DashaLevel::sookshma, DateTime(2004, 9, 9, 14, 5), DateTime(2004, 9, 11, 1, 40)},
  };
  EXPECT_EQ(kundali_details::runningChainLines(chain, bracketed),
            (std::vector<std::string>{
                "[current_dasha]: [Venus] (2001-03-04 - 2021-03-04)",
                "[current_antar_dasha]: [Sun] (2004-07-04 - 2005-07-04)",
                "[current_pratyantar_dasha]: [Moon] (2004-09-01 - 2004-10-02)",
                "[current_sookshma_dasha]: [Mars] (2004-09-09 14:05 - 2004-09-11 01:40)",
            }));
}

// Compact rows leave their length text empty, as the timeline test below expects, so the titles
// drop the same column.
TEST(VimshottariRowsTest, ColumnsLoseTheDurationWhenCompact) {
  EXPECT_EQ(kundali_details::dashaColumnTitles(false, same),
            (std::vector<std::string>{"planet", "dashaStartLabel", "dashaEndLabel", "dashaDurationLabel"}));
  EXPECT_EQ(kundali_details::dashaColumnTitles(true, same),
            (std::vector<std::string>{"planet", "dashaStartLabel", "dashaEndLabel"}));
}

// The rows of a real timeline: every text is the engine's period, formatted;
// the running row at each level opens by itself, sookshma rows never do.
TEST(VimshottariRowsTest, RowsFollowTheTimelineAndOpenAlongTheRunningChain) {
  const auto timeline = dashas::DashaTimeline::from(*chartWithMoon("Venus", "37.5", "05/01/1990"));
  ASSERT_FALSE(timeline->isEmpty());
  // A fixed moment inside the timeline, so that a chain exists and the same rows run each time.
  const DateTime now(2026, 3, 2, 9, 41);
  const auto chain = timeline->chainAt(now);
  ASSERT_TRUE(chain);

  // Counts the running rows over all mahadashas. The comparisons in the loop would also hold if no
  // row matched the chain, so the total of exactly one is what proves that the running row was
  // found.
  int running = 0;
  for (const DashaPeriod& maha : timeline->mahadashas()) {
    for (const DashaPeriod& antar : *timeline->antardashasOf(maha)) {
      const auto row = dashaRowText(antar, now, false, bracketed);
      EXPECT_EQ(row.lord, "[" + antar.lord + "]");
      EXPECT_EQ(row.start, formatDashaBoundary(antar.start, DashaLevel::antar));
      EXPECT_EQ(row.end, formatDashaBoundary(antar.end, DashaLevel::antar));
      // The length comes from the period's own start and end, unlike the years in the mahadasha
      // header.
      EXPECT_EQ(row.length, formatDashaLength(antar.end.difference(antar.start), bracketed));
      EXPECT_TRUE(row.hasChildren);
      EXPECT_EQ(row.running, antar == chain->antar);
      // An antardasha row opens by itself exactly when it is the running one.
      EXPECT_EQ(row.startsExpanded, row.running);
      running += row.running;
    }
  }
  EXPECT_EQ(running, 1);

  // The running antardasha opens to the timeline's own (cached) list.
  const std::vector<DashaPeriod> pratyantars = dashaRowChildren(*timeline, chain->antar);
  EXPECT_EQ(pratyantars, *timeline->pratyantardashasOf(chain->antar));
  const std::vector<DashaPeriod> sookshmas = dashaRowChildren(*timeline, chain->pratyantar);
  // Nine, one for each lord of the Vimshottari sequence.
  ASSERT_EQ(sookshmas.size(), 9u);
  EXPECT_EQ(sookshmas, *timeline->sookshmadashasOf(chain->pratyantar));
  for (const DashaPeriod& s : sookshmas) {
    // With compact set, the row loses its length text and breaks its boundaries over two lines. A
    // running sookshma is still marked as running but does not open, since there is no level below
    // it.
    const auto row = dashaRowText(s, now, true, bracketed);
    EXPECT_FALSE(row.hasChildren);
    EXPECT_FALSE(row.startsExpanded);
    EXPECT_EQ(row.running, s == chain->sookshma);
    EXPECT_EQ(row.length, "");  // compact
    EXPECT_NE(row.start.find('\n'), std::string::npos);
  }
  // Only antardasha and pratyantardasha periods give children here; the lowest level and a
  // mahadasha both return an empty list.
  EXPECT_TRUE(dashaRowChildren(*timeline, chain->sookshma).empty());
  EXPECT_TRUE(dashaRowChildren(*timeline, chain->maha).empty());
}

TEST(VimshottariRowsTest, NothingRunsOutsideTheTimeline) {
  const auto timeline = dashas::DashaTimeline::from(*chartWithMoon("Ketu", "10.0", "05/01/1990"));
  // The end of a period is exclusive, so the last mahadasha's end is the first moment at which no
  // chain runs, and no row may open then.
  const DateTime past = timeline->mahadashas().back().end;
  EXPECT_FALSE(timeline->chainAt(past));
  for (const DashaPeriod& maha : timeline->mahadashas()) {
    for (const DashaPeriod& antar : *timeline->antardashasOf(maha)) {
      EXPECT_FALSE(dashaRowText(antar, past, false, same).startsExpanded);
    }
  }
}

// The timeline is empty, not null, when the Moon row is missing or its share cannot be read as a
// number, so callers can ask isEmpty directly.
TEST(VimshottariRowsTest, ChartsWithoutAMoonRowGiveNoPeriods) {
  const FixedClock clock;
  EXPECT_TRUE(dashas::DashaTimeline::from(*models::KundaliModel::empty(clock))->isEmpty());
  EXPECT_TRUE(dashas::DashaTimeline::from(*chartWithMoon("Venus", "not a number", "05/01/1990"))->isEmpty());
}

}  // namespace
