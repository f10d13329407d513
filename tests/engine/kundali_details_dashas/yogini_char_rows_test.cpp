/*
 * Checks the card content that yoginiSectionContent and charSectionContent build for a chart. Each
 * test makes a chart, passes a moment and a translator, and compares titles, ranges, rows and
 * running flags with what YoginiDasha or CharDasha report for the same chart. The moment is always
 * an argument, so no result depends on the machine's clock. An empty result is the expected answer
 * when planets or birth data are missing.
 */
#include "features/kundali_details/dashas/yogini_char_rows.h"

#include <gtest/gtest.h>

#include "features/dashas/char_dasha.h"
#include "features/dashas/yogini_dasha.h"
#include "models/kundali_model.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using kundali_details::DashaSectionContent;

// Takes the place of the translation lookup. Brackets in an expected text mark the parts that were
// looked up: a graha name comes back in them, a yogini label does not.
std::string bracketed(const std::string& key) { return "[" + key + "]"; }

struct Row {
  const char* name;
  // One-based and in step with the longitude, floor(longitude / 30) + 1: 125.0 gives 5 and 310.0
  // gives 11. Nothing here derives one from the other, so change both together.
  int sign;
  double longitude;
};

// Lagna Leo; the Moon at 100 degrees (Pushya).
models::KundaliModelPtr chart(int year, bool withPlanets = true, bool withBirth = true) {
  // Without withPlanets the list stays empty, and without withBirth the date and time fields stay
  // unset; the last test switches off one at a time.
  models::PlanetsList rows;
  if (withPlanets) {
    for (const Row& r : {Row{"Ascendant", 5, 125.0}, Row{"Sun", 9, 260.0}, Row{"Moon", 4, 100.0},
                         Row{"Mercury", 9, 250.0}, Row{"Venus", 10, 280.0}, Row{"Mars", 7, 190.0},
                         Row{"Jupiter", 3, 70.0}, Row{"Saturn", 10, 285.0}, Row{"Rahu", 11, 310.0},
                         Row{"Ketu", 5, 130.0}}) {
      models::PlanetsFields f;
      f.name = r.name;
      f.zodiacNumber = r.sign;
      f.rawPosition = r.longitude;
      rows.push_back(models::Planets::create(f));
    }
  }
  models::KundaliDetailModelFields data;
  if (withBirth) {
    data.year = year;
    data.month = 1;
    data.day = 5;
    data.hour = 4;
    data.minute = 30;
  }
  const FixedClock clock;
  // Starts from the fields of an empty model, so whatever is not set below keeps the empty model's
  // value.
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  f.data = models::KundaliDetailModel::create(data);
  return models::KundaliModel::create(std::move(f));
}

int runningCards(const DashaSectionContent& content) {
  int n = 0;
  // The running flag counts as 0 or 1, so the sum is the number of running cards.
  for (const auto& card : content.cards) n += card.running;
  return n;
}

TEST(YoginiCharRowsTest, DatesDayFirstAndRangesWithAnEnDash) {
  // The time of day, here 23:59, must leave no trace, and day and month are padded to two digits.
  EXPECT_EQ(kundali_details::formatDashaDay(DateTime(2001, 3, 4, 23, 59)), "04/03/2001");
  EXPECT_EQ(kundali_details::formatDashaDayRange(DateTime(2001, 3, 4), DateTime(2010, 12, 25)),
            "04/03/2001 \u2013 25/12/2010");
  // One year takes the singular key, six the plural one.
  EXPECT_EQ(kundali_details::dashaYearsText(1, bracketed), "1 [dasha_year_suffix]");
  EXPECT_EQ(kundali_details::dashaYearsText(6, bracketed), "6 [dasha_years_suffix]");
}

// A person born in 1950 is past the first 36-year turn: the cards are those
// of the turn holding the present, and the one running card is the running
// maha period with its running row.
TEST(YoginiCharRowsTest, YoginiCardsAreTheTurnHoldingThePresent) {
  const auto c = chart(1950);
  const DateTime now(2026, 3, 2, 9, 41);
  const auto content = kundali_details::yoginiSectionContent(*c, now, bracketed);
  ASSERT_TRUE(content);
  const dashas::YoginiDasha turn = dashas::YoginiDasha::forKundali(*c)->turnContaining(now);
  // Guards the premise: if the present fell in the first turn, code that ignored later turns would
  // pass too.
  ASSERT_FALSE(turn.cycleStart().isAtSameMomentAs(dashas::YoginiDasha::forKundali(*c)->cycleStart()));

  EXPECT_EQ(content->title, "[yogini_dasha]");
  EXPECT_EQ(content->intro, "[yogini_dasha_intro]");
  EXPECT_EQ(content->tableTitles,
            (std::vector<std::string>{"[dasha_antar_heading]", "[dashaStartLabel]", "[dashaEndLabel]"}));
  ASSERT_EQ(content->cards.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const dashas::YoginiPeriod& maha = turn.mahadashas()[i];
    const auto& card = content->cards[i];
    const auto& info = dashas::yoginiInfo(maha.yogini);
    // Two spaces part the label from the years, and the yogini with a single year takes the
    // singular suffix.
    EXPECT_EQ(card.title, std::string(info.label) + "  " + std::to_string(info.years) +
                              (info.years == 1 ? " [dasha_year_suffix]" : " [dasha_years_suffix]"));
    EXPECT_EQ(card.subtitle, "[yogini_presiding_graha]: [" + std::string(info.graha) + "]");
    EXPECT_EQ(card.range, kundali_details::formatDashaDayRange(maha.start, maha.end));
    const auto subs = turn.antardashas(maha);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(card.rows.size(), subs.size());
    for (std::size_t k = 0; k < subs.size(); ++k) {
      EXPECT_EQ(card.rows[k].name, std::string(dashas::yoginiInfo(subs[k].yogini).label));
      EXPECT_EQ(card.rows[k].start, kundali_details::formatDashaDay(subs[k].start));
      EXPECT_EQ(card.rows[k].end, kundali_details::formatDashaDay(subs[k].end));
      EXPECT_EQ(card.rows[k].running, subs[k].contains(now));
    }
  }
  EXPECT_EQ(runningCards(*content), 1);
  const auto maha = turn.mahadashaAt(now);
  const auto antar = turn.antardashaAt(now);
  // Both optionals are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(maha && antar);
  EXPECT_EQ(content->runningLine, "[yogini_running]: " + std::string(dashas::yoginiInfo(maha->yogini).label) + " / " +
                                      std::string(dashas::yoginiInfo(antar->yogini).label) + "  (" +
                                      kundali_details::formatDashaDayRange(maha->start, maha->end) + ")");
  // The extra line carries the cycle length in the char section; the yogini section leaves it
  // unset.
  EXPECT_FALSE(content->extraLine);
}

TEST(YoginiCharRowsTest, CharSectionFollowsTheDashaAndStopsAtTheCycleEnd) {
  const auto c = chart(1990);
  const auto dasha = dashas::CharDasha::forKundali(*c);
  ASSERT_TRUE(dasha);
  const DateTime now(2026, 3, 2);
  const auto content = kundali_details::charSectionContent(*c, now, bracketed);
  ASSERT_TRUE(content);
  ASSERT_EQ(content->cards.size(), 12u);
  EXPECT_EQ(content->extraLine, "[char_cycle_length]: " + std::to_string(dasha->cycleYears()) +
                                    " [dasha_years_suffix]");
  for (std::size_t i = 0; i < 12; ++i) {
    const dashas::CharPeriod& p = dasha->periods()[i];
    const auto& card = content->cards[i];
    // rfind with position 0 yields 0 only when the title begins with the text. The space after the
    // number keeps 1 from matching 12, and the suffix, singular or plural, is left open.
    EXPECT_EQ(card.title.rfind("[" + p.sign.name() + "]  " + std::to_string(p.years) + " ", 0), 0u) << card.title;
    // The lords are keyed by sign number, not by the period's place in the cycle, so p.sign.number
    // is the key and not i.
    EXPECT_EQ(card.subtitle, "[char_measured_to]: [" + dasha->lords().at(p.sign.number) + "]");
    EXPECT_EQ(card.rows.size(), 12u);
    EXPECT_EQ(card.rows.back().name, "[" + p.sign.name() + "]");  // ends with its own sign
  }
  EXPECT_EQ(runningCards(*content), 1);
  EXPECT_TRUE(content->runningLine);

  // A period's end is exclusive, so the end of the last period is the first moment at which
  // nothing runs. The cards and the cycle length must still be there; only the running line and
  // flags go.
  const DateTime after = dasha->periods().back().end;
  const auto late = kundali_details::charSectionContent(*c, after, bracketed);
  ASSERT_TRUE(late);
  EXPECT_FALSE(late->runningLine);
  EXPECT_TRUE(late->extraLine);
  EXPECT_EQ(runningCards(*late), 0);
  for (const auto& card : late->cards) {
    for (const auto& row : card.rows) EXPECT_FALSE(row.running);
  }
}

TEST(YoginiCharRowsTest, IncompleteChartsGiveNoContent) {
  const DateTime now(2026, 3, 2);
  // Birth data alone is not enough for either section, and neither, two lines down, are planets
  // alone.
  EXPECT_FALSE(kundali_details::yoginiSectionContent(*chart(1990, false), now, bracketed));
  EXPECT_FALSE(kundali_details::charSectionContent(*chart(1990, false), now, bracketed));
  EXPECT_FALSE(kundali_details::yoginiSectionContent(*chart(1990, true, false), now, bracketed));
  EXPECT_FALSE(kundali_details::charSectionContent(*chart(1990, true, false), now, bracketed));
  const FixedClock clock;
  EXPECT_FALSE(kundali_details::yoginiSectionContent(*models::KundaliModel::empty(clock), now, bracketed));
  EXPECT_FALSE(kundali_details::charSectionContent(*models::KundaliModel::empty(clock), now, bracketed));
}

}  // namespace
