/*
 * Checks a sign-based period calculation: the starting sign fixes the direction through the
 * zodiac, each sign's lord fixes its length in years, and each period splits into twelve
 * sub-periods. The lord is chosen first, then the years are counted from the sign to that lord, so
 * a wrong lord also shows up as a wrong length. Later tests look up the periods holding a given
 * moment and build the same result from chart rows instead of a plain map. Signs are numbered 1 to
 * 12, and the shared planet table maps each planet to the sign it stands in.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "features/dashas/char_dasha.h"

using namespace tarvano;
using namespace tarvano::dashas;
using char_yogini_test::bornOn;
using char_yogini_test::chartWith;
using char_yogini_test::Row;

namespace {

// Lords and years worked out by hand from the counting rules; every sign
// gets a different count so that a wrong direction or lord shows.
const std::map<std::string, int> kPlanets = {{"Sun", 1},     {"Moon", 6},  {"Mars", 3},
                                             {"Mercury", 9}, {"Jupiter", 4}, {"Venus", 11},
                                             {"Saturn", 7},  {"Rahu", 5},  {"Ketu", 11}};

std::vector<int> signsOf(const std::vector<CharPeriod>& periods) {
  std::vector<int> signs;
  for (const CharPeriod& p : periods) signs.push_back(p.sign.number);
  return signs;
}

}  // namespace

TEST(CharDasha, CancerLagnaRunsBackwardsThroughTheZodiac) {
  // Sign 4 counts in reverse, so the sequence steps down and wraps from 1 to 12.
  const CharDasha dasha = CharDasha::forChart(DateTime::utc(1990, 5, 15, 10, 30), 4, kPlanets);
  EXPECT_EQ(dasha.direction(), CharDirection::reverse);
  EXPECT_EQ(signsOf(dasha.periods()), (std::vector<int>{4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5}));

  std::vector<int> years;
  for (const CharPeriod& p : dasha.periods()) years.push_back(p.years);
  // Each count runs in the sign's own direction, not the dasha's. Cancer counts back from 4 to the
  // Moon in 6, giving 10, while Gemini counts forward from 3 to Mercury in 9, giving 6, although
  // the dasha itself runs in reverse.
  EXPECT_EQ(years, (std::vector<int>{10, 6, 9, 2, 8, 4, 3, 7, 3, 4, 9, 4}));
  EXPECT_EQ(dasha.cycleYears(), 69);

  // Both double-lord signs are decided here by company. Ketu shares sign 11 with Venus while Mars
  // stands alone, so Ketu takes sign 8. Saturn and Rahu are both alone, and the tie leaves sign 11
  // to Saturn.
  const std::map<int, std::string> lords = {{1, "Mars"},    {2, "Venus"},  {3, "Mercury"}, {4, "Moon"},
                                            {5, "Sun"},     {6, "Mercury"}, {7, "Venus"},  {8, "Ketu"},
                                            {9, "Jupiter"}, {10, "Saturn"}, {11, "Saturn"}, {12, "Jupiter"}};
  EXPECT_EQ(dasha.lords(), lords);

  // Whole calendar years, each period starting where the last one ended.
  EXPECT_EQ(dasha.periods()[0].start, DateTime::utc(1990, 5, 15, 10, 30));
  EXPECT_EQ(dasha.periods()[0].end, DateTime::utc(2000, 5, 15, 10, 30));
  EXPECT_EQ(dasha.periods()[1].end, DateTime::utc(2006, 5, 15, 10, 30));
  for (std::size_t i = 1; i < 12; ++i) EXPECT_EQ(dasha.periods()[i].start, dasha.periods()[i - 1].end);
  EXPECT_EQ(dasha.periods()[11].end, DateTime::utc(1990 + 69, 5, 15, 10, 30));
  EXPECT_FALSE(dasha.periods()[0].parent.has_value());
}

TEST(CharDasha, OddFootedLagnaRunsForwards) {
  // Direction goes by groups of three signs, not by odd and even numbers: 1 to 3 and 7 to 9 run
  // forwards, 4 to 6 and 10 to 12 backwards.
  for (int lagna : {1, 2, 3, 7, 8, 9}) {
    const CharDasha dasha = CharDasha::forChart(DateTime::utc(2000), lagna, kPlanets);
    EXPECT_EQ(dasha.direction(), CharDirection::direct) << lagna;
    EXPECT_EQ(dasha.periods()[1].sign.number, lagna % 12 + 1) << lagna;
  }
  for (int lagna : {4, 5, 6, 10, 11, 12}) {
    EXPECT_EQ(CharDasha::forChart(DateTime::utc(2000), lagna, kPlanets).direction(), CharDirection::reverse)
        << lagna;
  }
  // forChart throws on a sign outside the zodiac, whereas forKundali returns an empty optional for
  // the same value.
  EXPECT_THROW(CharDasha::forChart(DateTime::utc(2000), 0, kPlanets), std::invalid_argument);
}

TEST(CharDasha, YearsCountFromTheSignToItsLordInTheSignsOwnDirection) {
  struct Case {
    int sign;
    std::map<std::string, int> planets;
    int years;
  };
  // A count of zero becomes 12, so a length lies between 1 and 12 years. Capricorn counts
  // backwards from 10 to Saturn in 1, which gives 9; counting forwards would give 3.
  const Case cases[] = {
      {1, {{"Mars", 1}}, 12},  // the lord at home
      {1, {{"Mars", 2}}, 1},
      {4, {{"Moon", 3}}, 1},  // Cancer counts backwards
      {4, {{"Moon", 5}}, 11},
      {1, {}, 12},            // lord missing from the chart
      {10, {{"Saturn", 1}}, 9},
  };
  for (const Case& c : cases) {
    const std::string lord = charSignLord(c.sign, c.planets);
    EXPECT_EQ(charSignYears(c.sign, lord, c.planets), c.years) << c.sign;
  }
}

TEST(CharDasha, ScorpioAndAquariusChooseBetweenTheirTwoLords) {
  struct Case {
    int sign;
    std::map<std::string, int> planets;
    std::string lord;
  };
  // The order of the rules matters. A planet at home yields to the node before company is
  // compared; otherwise the node at home wins, and only then does the number of planets sharing
  // each sign decide. A missing candidate leaves the sign to the other one, and a sign with a
  // single lord ignores the nodes.
  const Case cases[] = {
      {8, {{"Mars", 1}, {"Ketu", 8}}, "Ketu"},                              // the node at home
      {8, {{"Mars", 8}, {"Ketu", 5}}, "Ketu"},                              // Mars at home yields
      {8, {{"Mars", 1}, {"Sun", 1}, {"Ketu", 5}}, "Mars"},                  // more company
      {8, {{"Mars", 1}, {"Sun", 1}, {"Ketu", 5}, {"Moon", 5}}, "Mars"},     // a tie keeps Mars
      {8, {{"Mars", 1}, {"Ketu", 5}, {"Moon", 5}}, "Ketu"},
      {8, {{"Mars", 1}}, "Mars"},                                           // no Ketu
      {8, {{"Ketu", 5}}, "Ketu"},                                           // no Mars
      {11, {{"Saturn", 3}, {"Rahu", 11}}, "Rahu"},
      {11, {{"Saturn", 3}, {"Venus", 3}, {"Rahu", 9}}, "Saturn"},
      {5, {{"Ketu", 5}}, "Sun"},
  };
  for (const Case& c : cases) EXPECT_EQ(charSignLord(c.sign, c.planets), c.lord) << c.sign << " " << c.lord;

  // Ketu in Scorpio rules it for the full twelve years.
  const std::map<std::string, int> ketuHome = {{"Mars", 1}, {"Ketu", 8}};
  EXPECT_EQ(charSignYears(8, charSignLord(8, ketuHome), ketuHome), 12);
}

TEST(CharDasha, SubPeriodsAreWholeMonthsFromTheStartOfTheirPeriod) {
  // Aries with Mars in Taurus: a one-year period starting on the 31st.
  const CharDasha dasha = CharDasha::forChart(DateTime::utc(2000, 1, 31, 6), 1, {{"Mars", 2}});
  const CharPeriod& aries = dasha.periods()[0];
  ASSERT_EQ(aries.years, 1);
  // Sub-periods begin with the sign after the parent's and finish with the parent's own sign. Each
  // lasts as many months as the parent has years, so twelve of them fill it exactly.
  const std::vector<CharPeriod> subs = dasha.antardashas(aries);
  ASSERT_EQ(subs.size(), 12u);
  EXPECT_EQ(signsOf(subs), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
  EXPECT_EQ(subs[0].start, aries.start);
  EXPECT_EQ(subs[0].end, DateTime::utc(2000, 3, 2, 6));  // "31 February" normalised
  EXPECT_EQ(subs[1].end, DateTime::utc(2000, 3, 31, 6));  // counted from the start, not from 2 March
  EXPECT_EQ(subs[2].end, DateTime::utc(2000, 5, 1, 6));
  // Twelve months from 31 January lands on 31 January again, so the last end meets the parent's
  // end despite the shifted dates in between.
  EXPECT_EQ(subs[11].end, aries.end);
  for (std::size_t i = 1; i < subs.size(); ++i) EXPECT_EQ(subs[i].start, subs[i - 1].end);
  for (const CharPeriod& s : subs) {
    // A sub-period carries its parent's year count, which is also its own length in months. The
    // parent field holds the sign, and it is empty on a top-level period.
    EXPECT_EQ(s.years, 1);
    EXPECT_EQ(s.parent, aries.sign);
  }
  EXPECT_EQ(subs[0].label(), "Aries / Taurus");

  // In a reverse dasha the sub-periods run backwards too.
  const CharDasha cancer = CharDasha::forChart(DateTime::utc(2000), 4, kPlanets);
  const std::vector<CharPeriod> cancerSubs = cancer.antardashas(cancer.periods()[0]);
  EXPECT_EQ(signsOf(cancerSubs), (std::vector<int>{3, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4}));
  EXPECT_EQ(cancerSubs[0].end, DateTime::utc(2000, 11, 1));  // ten-year period: ten months each
  // Ends are offsets from the parent's start: the eleventh is 11 × 10 = 110 months, or nine years
  // and two months after January 2000.
  EXPECT_EQ(cancerSubs[10].end, DateTime::utc(2009, 3, 1));
}

TEST(CharDasha, FindsThePeriodsHoldingAMoment) {
  const CharDasha dasha = CharDasha::forChart(DateTime::utc(1990, 5, 15, 10, 30), 4, kPlanets);
  // A period includes its start and excludes its end. One minute before birth finds nothing, and
  // the instant shared by two periods belongs to the later one, as the Gemini lookup at 2000-05-15
  // 10:30 shows.
  EXPECT_FALSE(dasha.mahadashaAt(DateTime::utc(1990, 5, 15, 10, 29)).has_value());
  EXPECT_FALSE(dasha.antardashaAt(DateTime::utc(1990, 5, 15, 10, 29)).has_value());
  EXPECT_FALSE(dasha.mahadashaAt(DateTime::utc(2059, 5, 15, 10, 30)).has_value());  // end is exclusive

  EXPECT_EQ(dasha.mahadashaAt(DateTime::utc(1990, 5, 15, 10, 30))->sign.number, 4);
  EXPECT_EQ(dasha.mahadashaAt(DateTime::utc(2000, 5, 15, 10, 30))->sign.number, 3);
  // Gemini, 2000-05-15 .. 2006-05-15, six months a sub-period starting with Taurus.
  const auto sub = dasha.antardashaAt(DateTime::utc(2001, 1, 1));
  ASSERT_TRUE(sub.has_value());
  EXPECT_EQ(sub->label(), "Gemini / Aries");  // second sub: 2000-11-15 .. 2001-05-15
  EXPECT_EQ(sub->start, DateTime::utc(2000, 11, 15, 10, 30));
  // The 6 y in the text is Gemini's length, although this sub-period lasts six months.
  EXPECT_EQ(sub->toString(), "Gemini / Aries (6 y: 2000-11-15 10:30:00.000Z \u2192 2001-05-15 10:30:00.000Z)");
}

TEST(CharDasha, ReadsTheChartRecord) {
  // These rows repeat the positions in kPlanets, which is why the cycle again comes to 69 years.
  // The second Moon must stay last, because rows.back() is overwritten further down to move it.
  // The row without a name must not disturb the result.
  std::vector<Row> rows = {{"Ascendant", 4, 100.0}, {"Sun", 1, 5.0},      {"Moon", 6, 160.0},
                           {"Mercury", 9, 250.0},   {"Venus", 11, 310.0}, {"Mars", 3, 70.0},
                           {"Jupiter", 4, 95.0},    {"Saturn", 7, 190.0}, {"Uranus", 1, 1.0},
                           {"Rahu", 5, 130.0},      {"Ketu", 11, 310.0},  {std::nullopt, 2, 40.0},
                           {"Moon", 6, 160.0}};
  const auto chart = chartWith(rows, bornOn(1990, 5, 15, 10, 30));
  const auto dasha = CharDasha::forKundali(*chart);
  ASSERT_TRUE(dasha.has_value());
  EXPECT_EQ(dasha->direction(), CharDirection::reverse);
  EXPECT_EQ(dasha->periods()[0].start, DateTime(1990, 5, 15, 10, 30));  // local wall time
  EXPECT_EQ(dasha->cycleYears(), 69);

  // A later row of the same name replaces the earlier one.
  rows.back() = {"Moon", 5, 130.0};
  const auto moved = CharDasha::forKundali(*chartWith(rows, bornOn(1990, 5, 15)));
  ASSERT_TRUE(moved.has_value());
  // From 4 back to 5 is 4 - 5 + 12 = 11. Had the earlier Moon row in sign 6 won, the length would
  // be 10.
  EXPECT_EQ(moved->periods()[0].years, 11);  // Cancer to a Moon in Leo, counted backwards
  EXPECT_EQ(moved->periods()[0].start, DateTime(1990, 5, 15));  // hour and minute absent: midnight
}

TEST(CharDasha, NeedsTheBirthDateAndTheLagnaSign) {
  const std::vector<Row> rows = {{"Ascendant", 4, 100.0}, {"Moon", 6, 160.0}};
  // Each failing chart lacks one requirement: the day, the Ascendant's sign, a sign within range,
  // or the Ascendant row itself. The last check uses the same rows as the first with the day
  // present, so the missing day alone explains that failure.
  auto noDay = bornOn(1990, 5, 15);
  noDay.day.reset();
  EXPECT_FALSE(CharDasha::forKundali(*chartWith(rows, noDay)).has_value());
  EXPECT_FALSE(CharDasha::forKundali(*chartWith({{"Ascendant", std::nullopt, 100.0}}, bornOn(1990, 5, 15))));
  EXPECT_FALSE(CharDasha::forKundali(*chartWith({{"Ascendant", 0, 100.0}}, bornOn(1990, 5, 15))));
  EXPECT_FALSE(CharDasha::forKundali(*chartWith({}, bornOn(1990, 5, 15))));
  EXPECT_TRUE(CharDasha::forKundali(*chartWith(rows, bornOn(1990, 5, 15))).has_value());
}

TEST(CharDasha, TextualForms) {
  EXPECT_EQ(toString(SignFoot::odd), "SignFoot.odd");
  EXPECT_EQ(toString(CharDirection::reverse), "CharDirection.reverse");
  EXPECT_EQ(CharSign{9}.toString(), "Sagittarius");
  EXPECT_EQ(CharSign{4}.foot(), SignFoot::even);
  // Scorpio is number 8 yet counts forwards, so its direction cannot be derived from whether the
  // number is even.
  EXPECT_EQ(CharSign{8}.countDirection(), CharDirection::direct);
}
