/*
 * Checks the scores and texts of match making: gun melan points, the Manglik sentence, planet
 * table cells, birth details and avakada rows. For gun melan, gunMelanPerson reads one chart,
 * computeGunMelan joins two persons into a table cell and its points, and the verdict, total and
 * card functions put the outcome into words. Expected points are mostly read from the real table,
 * so they follow it when it changes. Missing data should end in dashes, a blank or an empty
 * result.
 */
#include "features/kundali_details/match_making/match_making_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"
#include "utils/ac_helpers.h"
#include "utils/gun_melan_table.h"

namespace {

using namespace tarvano;
using kundali_details::InfoRow;
using kundali_details::MatchTranslators;

// Keys come back in brackets, data words in braces, so a test sees which
// lookup a text went through.
const MatchTranslators tr{[](const std::string& k) { return "[" + k + "]"; },
                          [](const std::string& v) { return "{" + v + "}"; }};
// Returns keys and data words unchanged, for tests where the route of a text does not matter.
const MatchTranslators plain{[](const std::string& k) { return k; }, [](const std::string& v) { return v; }};

models::PlanetsPtr body(const char* name, std::optional<std::string> sign = {}, std::optional<int> signNumber = {},
                        std::optional<std::string> nakshatra = {}, std::optional<std::string> pada = {},
                        std::optional<int> house = {}) {
  models::PlanetsFields f;
  f.name = name;
  f.zodiacSign = std::move(sign);
  // Written only when given, as is the house below, so an omitted number keeps the default of
  // PlanetsFields.
  if (signNumber) f.zodiacNumber = *signNumber;
  f.nakshatra = std::move(nakshatra);
  f.pada = std::move(pada);
  if (house) f.houseNumber = *house;
  return models::Planets::create(f);
}

// Birth data and panchang may be null, and the tests use that to stand for a chart without them.
models::KundaliModelPtr chartWith(models::PlanetsList rows, models::KundaliDetailModelPtr data = nullptr,
                                  models::PanchangPtr panchang = nullptr) {
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(rows));
  f.data = std::move(data);
  f.panchang = std::move(panchang);
  return models::KundaliModel::create(std::move(f));
}

// A pair side with the Moon (entry 2) in the nakshatra and pada.
models::KundaliModelPtr moonIn(const std::string& nakshatra, const std::string& pada, const char* name = "Asha") {
  models::KundaliDetailModelFields d;
  d.name = name;
  // The Ascendant and the Sun are there to keep the Moon at entry 2; dropping one would shift it.
  return chartWith({body("Ascendant", "Aries", 1), body("Sun", "Leo", 5),
                    body("Moon", "Taurus", 2, nakshatra, pada)},
                   models::KundaliDetailModel::create(d));
}

// Gives the value of the first row with the label. When there is none, the marker text names the
// label, so a failed comparison shows which row was absent and is not mistaken for a row holding
// dashes.
std::string valueOf(const std::vector<InfoRow>& rows, const std::string& label) {
  for (const InfoRow& row : rows) {
    if (row.label == label) return row.value;
  }
  return "<no row " + label + ">";
}

TEST(GunMelan, ReadsTheTableWithTheSecondPersonAsRow) {
  using utils::ACHelpers;
  const auto first = kundali_details::gunMelanPerson(*moonIn("Rohini", "Pada 3"));
  const auto second = kundali_details::gunMelanPerson(*moonIn("Hasta", "Pada 1"));
  const auto result = kundali_details::computeGunMelan(first, second);
  ASSERT_TRUE(result);
  // The order of the arguments matters: the second person picks the row, the first the column.
  EXPECT_EQ(result->row, ACHelpers::getGunMelanTableIndex("Hasta", 1));
  EXPECT_EQ(result->column, ACHelpers::getGunMelanTableIndex("Rohini", 3));
  EXPECT_EQ(result->tablePoints, utils::gunMelanTable()[result->row][result->column].points);

  const auto swapped = kundali_details::computeGunMelan(second, first);
  ASSERT_TRUE(swapped);
  // Swapping the two persons swaps row and column. The points are then read from the mirrored cell
  // and are not assumed equal to the first result.
  EXPECT_EQ(swapped->row, result->column);
  EXPECT_EQ(swapped->tablePoints, utils::gunMelanTable()[result->column][result->row].points);
}

TEST(GunMelan, SharedNadiCancelledAddsEightUpTo36) {
  // Ashwini 2 and Ardra 1: both Adya nadi, and the fault is cancelled.
  const auto first = kundali_details::gunMelanPerson(*moonIn("Ashwini", "Pada 2"));
  const auto second = kundali_details::gunMelanPerson(*moonIn("Ardra", "Pada 1"));
  EXPECT_EQ(first.nadi, "Adya Nadi");
  EXPECT_EQ(second.nadi, "Adya Nadi");
  const auto result = kundali_details::computeGunMelan(first, second);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->sameNadi);
  EXPECT_TRUE(result->cancelled);
  // The cancelled fault gives back 8 points, but the sum may not pass 36: a cell worth 20 would
  // give 28, one worth 30 would give 36.
  EXPECT_EQ(result->points, std::min(result->tablePoints + 8, 36.0));
  EXPECT_EQ(kundali_details::gunVerdictLine(*result, tr), "[sameNadi] [ekNadiDoshCancelled].");
  // The expected total leaves out the cap, so it agrees with the capped points only while this
  // cell is worth 28 or less.
  EXPECT_EQ(kundali_details::gunTotalLine(*result, plain),
            "totalGun: " + kundali_details::gunPointsText(result->tablePoints + 8));
}

TEST(GunMelan, BothAmongTheExceptionsKeepsTheTablePoints) {
  // The same two nakshatras as in the test before, with other padas: 1 and 4 in place of 2 and 1.
  // The nadi is still shared, but the fault now stands and nothing is added.
  const auto first = kundali_details::gunMelanPerson(*moonIn("Ashwini", "Pada 1"));
  const auto second = kundali_details::gunMelanPerson(*moonIn("Ardra", "Pada 4"));
  const auto result = kundali_details::computeGunMelan(first, second);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->sameNadi);
  EXPECT_FALSE(result->cancelled);
  EXPECT_EQ(result->points, result->tablePoints);
  EXPECT_EQ(kundali_details::gunVerdictLine(*result, tr), "[sameNadi] [ekNadiDoshNotCancelled].");
}

TEST(GunMelan, DifferingNadiNamesCountAsSharedWhenTheCellSaysSo) {
  auto first = kundali_details::gunMelanPerson(*moonIn("Ashwini", "Pada 1"));
  auto second = kundali_details::gunMelanPerson(*moonIn("Ardra", "Pada 4"));
  // Guards the premise that this cell carries the nadi flag. The second person's index comes
  // first, as row.
  ASSERT_TRUE(utils::gunMelanTable()[utils::ACHelpers::getGunMelanTableIndex("Ardra", 4)]
                                    [utils::ACHelpers::getGunMelanTableIndex("Ashwini", 1)]
                                        .nadi);
  // With this name the two persons no longer agree, so only the flag in the cell can make the nadi
  // count as shared.
  first.nadi = "Madhya Nadi";
  EXPECT_TRUE(kundali_details::computeGunMelan(first, second)->sameNadi);

  // Different nadis and a cell without the flag: the verdict says so.
  const auto a = kundali_details::gunMelanPerson(*moonIn("Ashwini", "Pada 1"));
  const auto b = kundali_details::gunMelanPerson(*moonIn("Bharani", "Pada 1"));
  const auto result = kundali_details::computeGunMelan(a, b);
  ASSERT_TRUE(result);
  // The flag must be off here as well as the names different, since either one alone is enough for
  // a shared nadi.
  ASSERT_FALSE(utils::gunMelanTable()[result->row][result->column].nadi);
  EXPECT_FALSE(result->sameNadi);
  EXPECT_EQ(result->points, result->tablePoints);
  EXPECT_EQ(kundali_details::gunVerdictLine(*result, tr), "[differentNadi]");
}

TEST(GunMelan, CancelledHighScoresStopAt36) {
  // Every pair whose fault is cancelled and whose cell is worth more than 28
  // shows 36; search the real table for them.
  const char* names[] = {"Ashwini", "Bharani", "Krittika", "Rohini", "Mrigashira", "Ardra", "Punarvasu",
                         "Pushya", "Ashlesha", "Magha", "Purva Phalguni", "Uttara Phalguni", "Hasta",
                         "Chitra", "Swati", "Vishakha", "Anuradha", "Jyeshtha", "Mula", "Purva Ashadha",
                         "Uttara Ashadha", "Shravana", "Dhanishta", "Shatabhisha", "Purva Bhadrapada",
                         "Uttara Bhadrapada", "Revati"};
  int capped = 0;
  for (const char* a : names) {
    for (const char* b : names) {
      // Only the first person's pada varies, the second stays at 1. That makes 27 x 27 x 4 = 2916
      // pairs.
      for (int pa = 1; pa <= 4; ++pa) {
        const auto first = kundali_details::gunMelanPerson(*moonIn(a, "Pada " + std::to_string(pa)));
        const auto second = kundali_details::gunMelanPerson(*moonIn(b, "Pada 1"));
        const auto result = kundali_details::computeGunMelan(first, second);
        ASSERT_TRUE(result) << a << " " << b;
        // 28 is the highest cell value that takes the full 8 without passing 36; at 28.5 the sum
        // would be 36.5 and is cut to 36.
        if (result->cancelled && result->tablePoints > 28) {
          EXPECT_EQ(result->points, 36.0) << a << " " << pa << " / " << b;
          ++capped;
        }
      }
    }
  }
  // Without this the test would pass when no pair in the table reached the cap.
  EXPECT_GT(capped, 0);
}

TEST(GunMelan, PointsTextIsWholeOrOneDecimal) {
  EXPECT_EQ(kundali_details::gunPointsText(36), "36");
  EXPECT_EQ(kundali_details::gunPointsText(28), "28");
  EXPECT_EQ(kundali_details::gunPointsText(25.5), "25.5");
  // The sum is a binary fraction that need not be exactly 27.6; rounding to one decimal hides a
  // tiny difference.
  EXPECT_EQ(kundali_details::gunPointsText(19.6 + 8), "27.6");
  EXPECT_EQ(kundali_details::gunPointsText(0), "0");
}

TEST(GunMelan, UnreadableMoonsGiveNoResultInsteadOfReadingOutsideTheTable) {
  struct Case {
    const char* what;
    std::optional<std::string> nakshatra;
    std::optional<std::string> pada;
  };
  // Each case spoils one of the two fields and keeps the other valid, so a refusal can be traced
  // to that field. Pada 9 does parse as a number, so it has to be refused by range.
  const Case cases[] = {
      {"unknown nakshatra (index -1)", "Nowhere", "Pada 2"},
      {"pada without a number", "Rohini", "Pada"},
      {"pada with a word for a number", "Rohini", "Pada two"},
      {"pada beyond 4", "Rohini", "Pada 9"},
      {"no pada", "Rohini", std::nullopt},
      {"no nakshatra", std::nullopt, "Pada 1"},
  };
  const auto good = kundali_details::gunMelanPerson(*moonIn("Rohini", "Pada 3"));
  for (const Case& c : cases) {
    models::PlanetsFields f;
    f.name = "Moon";
    f.nakshatra = c.nakshatra;
    f.pada = c.pada;
    const auto chart = chartWith({body("Ascendant"), body("Sun"), models::Planets::create(f)});
    const auto bad = kundali_details::gunMelanPerson(*chart);
    // The unreadable person is tried on both sides, since one index serves as column and the other
    // as row, and both must be checked before the table is read.
    EXPECT_FALSE(kundali_details::computeGunMelan(good, bad)) << c.what;
    EXPECT_FALSE(kundali_details::computeGunMelan(bad, good)) << c.what;
  }
  // A chart without any planets.
  const auto empty = kundali_details::gunMelanPerson(*chartWith({}));
  // The planet list is empty, so there is no entry 2 to read; the person must still be built, with
  // dashes for the nadi.
  EXPECT_FALSE(kundali_details::computeGunMelan(good, empty));
  EXPECT_EQ(empty.nadi, "---");
}

TEST(GunMelan, PersonCardRows) {
  const auto chart = moonIn("Purva Phalguni", "Pada 2", "Ravi");
  const auto person = kundali_details::gunMelanPerson(*chart);
  const auto rows = kundali_details::gunMelanCardRows(*chart, person, true, tr);
  // Braces mark data words that went through the second translator, while the name is shown as
  // entered. The pada is passed on with the space that followed the word, hence "{ 2}". The last
  // row reflects the flag given in the call.
  EXPECT_EQ(rows, (std::vector<InfoRow>{{"[name]", "Ravi"},
                                        {"[ascendant]", "{Aries}"},
                                        {"[moonSign]", "{Taurus}"},
                                        {"[moonNakshtra]", "{Phalguni}"},
                                        {"[pada]", "{ 2}"},
                                        {"[naadi]", "{Madhya Nadi}"},
                                        {"[ekNadi]", "[yes]"}}));
  const auto bare = chartWith({});
  // Dashes for missing values appear without braces, so in these rows they are not sent through
  // the lookup.
  const auto missing = kundali_details::gunMelanCardRows(*bare, kundali_details::gunMelanPerson(*bare), false, tr);
  EXPECT_EQ(valueOf(missing, "[name]"), "---");
  EXPECT_EQ(valueOf(missing, "[ascendant]"), "---");
  EXPECT_EQ(valueOf(missing, "[moonNakshtra]"), "---");
  EXPECT_EQ(valueOf(missing, "[ekNadi]"), "[no]");
}

TEST(Manglik, HousesAndSentences) {
  struct Case {
    std::optional<int> house;
    std::optional<int> manglik;
    std::string first;
  };
  // Mars in house 1, 4, 7, 8 or 12 is reported with its ordinal; houses 2 and 11 and a missing
  // house give no manglik house.
  const Case cases[] = {
      {1, 1, "Asha isMangalik 1st house."},   {2, std::nullopt, "Asha isNotMangalik."},
      {4, 4, "Asha isMangalik 4th house."},   {7, 7, "Asha isMangalik 7th house."},
      {8, 8, "Asha isMangalik 8th house."},   {11, std::nullopt, "Asha isNotMangalik."},
      {12, 12, "Asha isMangalik 12th house."}, {std::nullopt, std::nullopt, "Asha isNotMangalik."},
  };
  for (const Case& c : cases) {
    models::KundaliDetailModelFields d;
    d.name = "Asha";
    const auto chart = chartWith({body("Ascendant"), body("Mars", "Leo", 5, {}, {}, c.house)},
                                 models::KundaliDetailModel::create(d));
    EXPECT_EQ(kundali_details::manglikHouse(*chart), c.manglik);
    EXPECT_EQ(kundali_details::manglikSentence(*chart, true, true, plain), c.first);
  }
  models::KundaliDetailModelFields d;
  d.name = "Ravi";
  const auto notManglik = chartWith({body("Mars", "Leo", 5, {}, {}, 3)}, models::KundaliDetailModel::create(d));
  // The closing dot depends on both flags. Of the three combinations tried in this test, only
  // false with true leaves it off.
  EXPECT_EQ(kundali_details::manglikSentence(*notManglik, false, true, plain), "Ravi isNotMangalik");
  EXPECT_EQ(kundali_details::manglikSentence(*notManglik, false, false, plain), "Ravi isNotMangalik.");
}

TEST(MatchTable, CellsOfOneBody) {
  models::PlanetsFields f;
  f.name = "Saturn";
  f.isRetrograde = true;
  f.zodiacSign = "Capricorn";
  f.zodiacNumber = 10;
  f.position = "12:4:30";
  f.nakshatra = "Shravana";
  f.pada = "Pada 2";
  f.nakshtraLord = "Moon";
  // The third cell is the lord of the sign, found from number 10, and only by coincidence the same
  // as the body; the last is the nakshatra lord. A retrograde body gets " (R)", and the minutes in
  // 12:4:30 are padded to two digits.
  EXPECT_EQ(kundali_details::matchTableCells(*models::Planets::create(f), plain),
            (std::vector<std::string>{"Saturn (R)", "Capricorn", "Saturn", "12:04:30", "Shravana", " 2", "Moon"}));
  // A body with nothing set still fills all seven cells, so the table keeps its width.
  EXPECT_EQ(kundali_details::matchTableCells(*models::Planets::create(), plain),
            (std::vector<std::string>(7, "---")));
  // Valid signs are 1 to 12. The values just outside, and a negative one, must give dashes.
  for (int sign : {0, 13, -1}) EXPECT_EQ(kundali_details::signLordName(sign), "---") << sign;
  EXPECT_EQ(kundali_details::signLordName(1), "Mars");
  EXPECT_EQ(kundali_details::signLordName(12), "Jupiter");
  // One title for each of the seven cells above; a new column has to be added to both.
  EXPECT_EQ(kundali_details::matchTableTitles(tr).size(), 7u);
}

TEST(MatchBasic, BirthDetailRows) {
  models::KundaliDetailModelFields d;
  d.name = "Asha";
  d.dob = "05/01/1990";
  d.tob = "05:00 AM";
  d.city = "Delhi";
  d.country = "India";
  d.latitude = 28.6139;
  d.longitude = 77.0;
  d.timezone = "Asia/Kolkata";
  // 23:30 UTC on Friday 5 January 1990 is already Saturday in India.
  d.year = 1990;
  // The date fields hold UTC. Adding 5:30 to 23:30 on the 5th gives 05:00 on the 6th, which agrees
  // with the time text above.
  d.month = 1;
  d.day = 5;
  d.hour = 23;
  d.minute = 30;
  const auto chart = chartWith({}, models::KundaliDetailModel::create(d));
  // Only the weekday is worked out; the date and time rows repeat the stored texts. A whole
  // longitude keeps one decimal, so 77 shows as 77.0.
  EXPECT_EQ(kundali_details::birthDetailRows(*chart, tr),
            (std::vector<InfoRow>{{"[name]", "Asha"},
                                  {"[dob]", "05/01/1990"},
                                  {"[day]", "{Saturday}"},
                                  {"[time]", "05:00 AM"},
                                  {"[city]", "Delhi"},
                                  {"[country]", "India"},
                                  {"[latitude]", "28.6139"},
                                  {"[longitude]", "77.0"},
                                  {"[timeZone]", "Asia/Kolkata"}}));
  d.timezone = "Nowhere/Atlantis";
  const auto badZone = chartWith({}, models::KundaliDetailModel::create(d));
  // An unknown zone costs only the weekday. Its dashes go through the data translator like a real
  // day name, hence the braces.
  EXPECT_EQ(valueOf(kundali_details::birthDetailRows(*badZone, tr), "[day]"), "{---}");
  // With the plain translator, dashes compare equal whether or not they pass through a lookup.
  for (const InfoRow& row : kundali_details::birthDetailRows(*chartWith({}), plain)) {
    EXPECT_EQ(row.value, "---") << row.label;
  }
}

TEST(MatchBasic, AvakadaRows) {
  // The karan is left unset on purpose, for the two checks of its fallback below.
  models::PanchangFields p;
  p.tithiName = "Purnima";
  p.yoga = "Siddhi";
  const auto chart = chartWith({body("Ascendant"), body("Sun"), body("Moon", "Taurus", 2, "Rohini", "Pada 3")},
                               nullptr, models::Panchang::create(p));
  const auto rows = kundali_details::avakadaRows(*chart, tr, "en", true);
  EXPECT_EQ(valueOf(rows, "[moonSign]"), "{Taurus}");
  // Nakshatra and pada share one row, and here the pada is the bare number, without the leading
  // space seen on the gun melan card.
  EXPECT_EQ(valueOf(rows, "[nakshatra]"), "{Rohini} - [pada] - 3");
  // The Moon built by body has no nakshatra lord, and the row shows dashes instead of working one
  // out from Rohini.
  EXPECT_EQ(valueOf(rows, "[nakshatraLord]"), "---");
  EXPECT_EQ(valueOf(rows, "[birthLetter]"), utils::ACHelpers::getBirthLetters("Rohini", "Pada 3", "en"));
  EXPECT_EQ(valueOf(rows, "[tithi]"), "{Purnima}");
  EXPECT_EQ(valueOf(rows, "[karan]"), "");
  // The last flag chooses how a missing karan is shown: true leaves it blank, false gives dashes.
  EXPECT_EQ(valueOf(kundali_details::avakadaRows(*chart, tr, "en", false), "[karan]"), "---");
  EXPECT_EQ(valueOf(rows, "[naadi]"), "{Antya Nadi}");
  // Guards against the language being ignored: the letters for "hi" must differ from those for
  // "en".
  EXPECT_NE(valueOf(kundali_details::avakadaRows(*chart, tr, "hi", true), "[birthLetter]"),
            valueOf(rows, "[birthLetter]"));
  // No planets at all: every Moon value is missing, nothing throws.
  const auto bare = kundali_details::avakadaRows(*chartWith({}), plain, "en", false);
  EXPECT_EQ(valueOf(bare, "moonSign"), "---");
  // The nakshatra row keeps its shape, dashes standing for both parts.
  EXPECT_EQ(valueOf(bare, "nakshatra"), "--- - pada - ---");
  // The optional last argument replaces the dashes of the pada part only; the nakshatra part keeps
  // its own.
  EXPECT_EQ(valueOf(kundali_details::avakadaRows(*chartWith({}), plain, "en", false, ""), "nakshatra"), "--- - pada - ");
  EXPECT_EQ(valueOf(bare, "naadi"), "---");
}

}  // namespace
