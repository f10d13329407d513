#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/panchang/panchang_details_rows.h"
#include "features/panchang/panchang_extras.h"
#include "models/kundali_model.h"
#include "time/clock.h"
#include "time/time_zone.h"
#include "utils/ac_helpers.h"

namespace tarvano::panchang {
namespace {

using models::KundaliDetailModel;
using models::KundaliDetailModelFields;
using models::KundaliModel;
using models::KundaliModelFields;
using models::Panchang;
using models::PanchangFields;
using models::Planets;
using models::PlanetsFields;

// Marks every translated text, so a test sees which values were looked up.
std::string mark(const std::string& key) { return "<" + key + ">"; }

// All seven arguments are strings, so a swapped pair still compiles: name, sign, nakshatra, pada,
// lord, rise, set.
models::PlanetsPtr planet(std::string name, std::string sign, std::string nakshatra, std::string pada,
                          std::string lord, std::string rise, std::string set) {
  PlanetsFields f;
  f.name = std::move(name);
  f.zodiacSign = std::move(sign);
  f.nakshatra = std::move(nakshatra);
  f.pada = std::move(pada);
  f.nakshtraLord = std::move(lord);
  f.risingTime = std::move(rise);
  f.setingTime = std::move(set);
  return Planets::create(std::move(f));
}

// A 06:00 chart in Tokyo: 21:00 UTC the evening before.
KundaliDetailModelFields tokyoData() {
  KundaliDetailModelFields d;
  d.name = "---";
  // dob and tob are local text, while the numbers from year to minute hold the same moment in UTC.
  // Tokyo is nine hours ahead, so 06:00 on 2 March is 21:00 on 1 March; change one side and the
  // other must follow.
  d.dob = "02/03/2026";
  d.tob = "06:00 AM";
  d.country = "Japan";
  d.city = "Tokyo";
  d.latitude = 35.6895;
  d.longitude = 139.69171;
  d.timezone = "Asia/Tokyo";
  d.year = 2026;
  d.month = 3;
  d.day = 1;
  d.hour = 21;
  d.minute = 0;
  d.isNorthHemisphere = true;
  return d;
}

// Each part that is not asked for stays as the empty model has it, so a test can take away one
// part at a time.
models::KundaliModelPtr chartWith(std::optional<KundaliDetailModelFields> data, bool withPlanets,
                                  bool withPanchang) {
  // A fixed clock keeps the empty model from depending on the day the tests run.
  const FixedClock clock(DateTime::utc(2026, 3, 2));
  KundaliModelFields f = *KundaliModel::empty(clock);
  if (withPlanets) {
    // The Sun's times here differ on purpose from the extras used below, so a row shows which
    // source it was read from. Sun and Moon also have different signs, nakshatras and lords, so
    // reading the wrong planet fails.
    f.ascendantPlanets = std::make_shared<const models::PlanetsList>(models::PlanetsList{
        planet("Ascendant", "Pisces", "Revati", "Pada 1", "Mercury", "--", "--"),
        planet("Sun", "Aquarius", "Shatabhisha", "Pada 4", "Rahu", "06:04 AM", "05:43 PM"),
        planet("Moon", "Taurus", "Rohini", "Pada 3", "Moon", "11:20 AM", "01:02 AM"),
    });
  }
  if (withPanchang) {
    PanchangFields p;
    p.tithi = 14;
    p.tithiName = "Chaturdashi";
    p.yoga = "Siddhi";
    p.karan = "Vanija";
    p.moonPhaseAngle = 161;
    p.moonPhase = "Waxing Gibbous";
    p.moonPaksha = "Shukla Paksha";
    f.panchang = Panchang::create(p);
  }
  if (data) f.data = KundaliDetailModel::create(*data);
  return KundaliModel::create(std::move(f));
}

TEST(PanchangDetailRows, TheDayIsTheLocalDateOfTheUtcMomentInTheZone) {
  const auto data = KundaliDetailModel::create(tokyoData());
  EXPECT_EQ(panchangLocalDay(*data), (PanchangDay{2026, 3, 2}));

  // 00:30 UTC plus 5:30 is 06:00 on the same date, so here the local day does not move on.
  KundaliDetailModelFields kolkata = tokyoData();
  kolkata.timezone = "Asia/Kolkata";
  kolkata.hour = 0;
  kolkata.minute = 30;
  EXPECT_EQ(panchangLocalDay(*KundaliDetailModel::create(kolkata)), (PanchangDay{2026, 3, 1}));

  // An unknown zone gives no day at all, not the UTC date.
  KundaliDetailModelFields unknown = tokyoData();
  unknown.timezone = "Nowhere/Atlantis";
  EXPECT_EQ(panchangLocalDay(*KundaliDetailModel::create(unknown)), std::nullopt);
  KundaliDetailModelFields noHour = tokyoData();
  noHour.hour.reset();
  EXPECT_EQ(panchangLocalDay(*KundaliDetailModel::create(noHour)), std::nullopt);
}

TEST(PanchangDetailRows, UserRowsShowThePlaceAndTheLocalWeekday) {
  // The flag is false for the desktop rows and true for the phone rows.
  const auto rows = panchangUserDetailRows(*chartWith(tokyoData(), true, true), false, mark);
  const std::vector<PanchangDetailRow> expected{
      {"name", "---"},
      {"dob", "02/03/2026"},
      // 2 March 2026 in Tokyo is a Monday, though 1 March (UTC) is a Sunday.
      {"day", "<Monday>"},
      // The day halves of the times are translated too.
      {"time", "06:00 <AM>"},
      {"city", "Tokyo"},
      {"country", "Japan"},
      {"latitude", "35.6895"},
      {"longitude", "139.69171"},
      {"timeZone", "Asia/Tokyo"},
      {"hemisphere", "<northHemisphere>"},
  };
  EXPECT_EQ(rows, expected);
}

TEST(PanchangDetailRows, PhoneRowsStandInForAbsentParts) {
  // Only the hemisphere is set. False is a real answer, so that row must name the south and not
  // show dashes.
  KundaliDetailModelFields sparse;
  sparse.isNorthHemisphere = false;
  const auto rows = panchangUserDetailRows(*chartWith(sparse, true, true), true, mark);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[1].value, "---");
  // 1 January 1900, 06:00 UTC, was a Monday.
  EXPECT_EQ(rows[2].value, "<Monday>");
  EXPECT_EQ(rows[4].value, "---");
  // On the phone, missing coordinates get two dashes, while a missing date, city or zone gets
  // three.
  EXPECT_EQ(rows[6].value, "--");
  EXPECT_EQ(rows[7].value, "--");
  EXPECT_EQ(rows[8].value, "---");
  EXPECT_EQ(rows[9].value, "<southHemisphere>");

  // The desktop writes "---" for what it lacks rather than a stand-in day.
  EXPECT_EQ(panchangUserDetailRows(*chartWith(sparse, true, true), false, mark)[2].value, "---");
  EXPECT_EQ(panchangUserDetailRows(*chartWith(sparse, true, true), false, mark)[6].value, "---");
}

TEST(PanchangDetailRows, AvakadaRowsReadTheSunMoonAndPanchang) {
  // The day's sunrise came before the chart's 06:00: the chart's Sun row
  // holds the next morning's, the extras the day's own.
  PanchangExtras day;
  const TimeZone tokyo = TimeZone::find("Asia/Tokyo");
  day.sunrise = ZonedTime::fromLocal(tokyo, 2024, 5, 21, 4, 27);
  day.sunset = ZonedTime::fromLocal(tokyo, 2024, 5, 21, 18, 43);
  // No month name is passed, so there are 16 rows. The extras are dated 2024 and the chart 2026,
  // yet their clock times are still shown: the rows do not compare dates.
  const auto rows = panchangAvakadaRows(*chartWith(tokyoData(), true, true), mark, std::nullopt, &day);
  const std::vector<PanchangDetailRow> expected{
      {"sunRising", "04:27 <AM>"},
      {"sunSetting", "06:43 <PM>"},
      {"moonRising", "11:20 <AM>"},
      {"moonSetting", "01:02 <AM>"},
      {"moonSign", "<Taurus>"},
      {"moonPaksha", "<Shukla Paksha>"},
      {"moonPhase", "<Waxing Gibbous>"},
      {"moonPhaseAngle", "161"},
      // The pada is said with the chart's moment.
      {"nakshatra", "<Rohini> - <Pada> - 3 (<panchang_at_time> 06:00 <AM>)"},
      {"nakshatraLord", "<Moon>"},
      {"tithi", "<Chaturdashi>"},
      {"yog", "<Siddhi>"},
      {"karan", "<Vanija>"},
      {"naadi", mark(utils::ACHelpers::getNadi("Rohini"))},
      {"gan", mark(utils::ACHelpers::getGanFromNakshtra("Rohini"))},
      {"varna", mark(utils::ACHelpers::getVarnaFromRashi("Taurus"))},
  };
  // The naadi, gan and varna values are built with ACHelpers, so this pins the Moon's nakshatra
  // and sign as their input, not the contents of those tables.
  EXPECT_EQ(rows, expected);

  // A month name adds one row after moonPaksha and moves moonPhase from index 6 to 7. The name is
  // shown as given, without translation.
  const auto phone =
      panchangAvakadaRows(*chartWith(tokyoData(), true, true), mark, std::string("Adhik Shravan"), &day);
  ASSERT_EQ(phone.size(), 17u);
  EXPECT_EQ(phone[0].value, "04:27 <AM>");
  EXPECT_EQ(phone[5].label, "moonPaksha");
  EXPECT_EQ(phone[6], (PanchangDetailRow{"Maasa", "Adhik Shravan"}));
  EXPECT_EQ(phone[7].label, "moonPhase");

  // Until the day's extras are there, no sunrise rather than a wrong one.
  const auto waiting = panchangAvakadaRows(*chartWith(tokyoData(), true, true), mark);
  // The chart's own Sun row has 06:04 AM and 05:43 PM, but neither is used as a fallback.
  EXPECT_EQ(waiting[0], (PanchangDetailRow{"sunRising", "---"}));
  EXPECT_EQ(waiting[1], (PanchangDetailRow{"sunSetting", "---"}));
}

TEST(PanchangDetailRows, AChartWithoutPlanetsOrPanchangShowsDashes) {
  const auto chart = chartWith(tokyoData(), false, false);
  EXPECT_FALSE(panchangChartComplete(*chart));
  const auto rows = panchangAvakadaRows(*chart, mark);
  ASSERT_EQ(rows.size(), 16u);
  // The rows stay in place without their data, and the dashes are not sent through the translator.
  for (const PanchangDetailRow& row : rows) EXPECT_EQ(row.value, "---") << row.label;

  // A chart is complete only with its data and its panchang too, even when the planets are
  // present.
  EXPECT_FALSE(panchangChartComplete(*chartWith(std::nullopt, true, true)));
  EXPECT_FALSE(panchangChartComplete(*chartWith(tokyoData(), true, false)));
  EXPECT_TRUE(panchangChartComplete(*chartWith(tokyoData(), true, true)));
  EXPECT_EQ(panchangUserDetailRows(*chartWith(std::nullopt, false, false), false, mark)[0].value, "---");
}

TEST(PanchangDetailRows, MaasaAndClockTexts) {
  LunarMonth shravan;
  // Months count from zero with Chaitra first, so 4 is Shravan.
  shravan.monthIndex = 4;
  EXPECT_EQ(maasaText(shravan), "Shravan");
  shravan.isAdhik = true;
  EXPECT_EQ(maasaText(shravan), "Adhik Shravan");
  EXPECT_EQ(maasaText(LunarMonth::unknown()), "\u2014");

  const TimeZone tokyo = TimeZone::find("Asia/Tokyo");
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05 AM"}, {6, 41, "06:41 AM"}, {12, 30, "12:30 PM"}, {23, 59, "11:59 PM"}};
  // Hours 0 and 12 both read as 12, with AM and PM telling them apart, and hours below ten keep a
  // leading zero.
  for (const Case& c : cases) {
    EXPECT_EQ(bandClockText(ZonedTime::fromLocal(tokyo, 2026, 3, 2, c.hour, c.minute)), c.text);
  }
  // The band's own zone decides the clock, not UTC.
  const ZonedTime start(DateTime::utc(2026, 3, 1, 21, 30), tokyo);
  // 21:30 UTC is 06:30 the next morning in Tokyo, and 90 minutes later is 08:00.
  EXPECT_EQ(bandSpanText(start, start.add(Duration::minutes(90))), "06:30 AM \u2013 08:00 AM");
}

}  // namespace
}  // namespace tarvano::panchang
