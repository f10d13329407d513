// Diagnostic text forms and JSON forms of the records.

#include <gtest/gtest.h>

#include "models/ayanmas_model.h"
#include "models/custom_place.h"
#include "models/match_making_kundali_hive_model.h"
#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "models_test_support.h"
#include "time/clock.h"

using namespace models_test;

namespace {

// Three fields stay unset, id, houseSign and adjustedZodiacNumber, so the forms below show null
// beside real values. The sub lord and the rise and set times have values, which the text form
// drops and the JSON form keeps.
PlanetsPtr sun() {
  return Planets::create({
      .name = "Sun",
      .zodiacSign = "Leo",
      .position = "12:30:15",
      .nakshatra = "Magha",
      .pada = "Pada 4",
      .houseNumber = 5,
      .isRetrograde = false,
      .zodiacNumber = 5,
      .rawPosition = 132.0,
      .adjustedPosition = 47.25,
      .adjustedHouseNumber = 5,
      .nakshtraLord = "Ketu",
      .percentageTravelledInNakshatra = "93.75",
      .nakshtraSubLord = "Venus",
      .risingTime = "06:12 AM",
      .setingTime = "06:40 PM",
      .kpHouseNumber = 6,
  });
}

}  // namespace

TEST(TextForms, PanchangShowsEveryFieldInOrder) {
  EXPECT_EQ(samplePanchang()->toString(),
            "Panchang(tithi: 5, nakshatra: null, yoga: Siddhi, karan: Bava, sunrise: null, sunset: null, "
            "moonrise: null, moonset: null, rahuKalam: null, day: null, month: null, year: null, "
            "tithiName: Panchami, tithiPercentage: 42.5, moonPhaseAngle: 53, moonPhase: Waxing Crescent, "
            "moonPaksha: Shukla Paksha)");
}

TEST(TextForms, PlanetsLeavesOutSubLordAndRiseAndSet) {
  // kpHouseNumber stands right after adjustedHouseNumber here but last in JSON, so the two orders
  // are separate. 132.0 keeps its decimal although whole.
  EXPECT_EQ(sun()->toString(),
            "Planets(id: null, name: Sun, zodiacSign: Leo, position: 12:30:15, nakshatra: Magha, pada: Pada 4, "
            "houseNumber: 5, isRetrograde: false, houseSign: null, zodiacNumber: 5, rawPosition: 132.0, "
            "adjustedPosition: 47.25, adjustedHouseNumber: 5, kpHouseNumber: 6, adjustedZodiacNumber: null, "
            "nakshtraLord: Ketu, percentageTravelledInNakshatra: 93.75)");
}

TEST(TextForms, ChartShowsItsMainLists) {
  KundaliModelFields f = emptyChartFields();
  const auto ascendant = Planets::create({.name = "Ascendant"});
  f.ascendantPlanets = std::make_shared<const PlanetsList>(PlanetsList{ascendant});
  // Two houses, one holding the ascendant and one empty, give [[...], []]: an empty house keeps
  // its place in the list.
  f.ascedantHouses = std::make_shared<const HouseLists>(
      HouseLists{std::make_shared<const PlanetsList>(PlanetsList{ascendant}), std::make_shared<const PlanetsList>()});
  f.ascendantHouseNumbers = std::make_shared<const HouseSigns>(HouseSigns{1, 2});
  f.id = "abc";
  const auto chart = KundaliModel::create(f);
  // The record's own text is put into the expected string, so this test depends on Planets only
  // through toString and still holds when that form changes.
  const std::string a = ascendant->toString();
  EXPECT_EQ(chart->toString(), "KundaliModel(ID: abc, CreatedAt: 2026-03-02 10:00:00.000 ascendantPlanets: [" + a +
                                   "], bhavChalitHouses: [], ascedantHouses: [[" + a +
                                   "], []], chandraHouses: [], navamsaHouses: [], data: null, "
                                   "ascendantHouseNumbers: [1, 2], moonHouseNumbers: [], panchang: null)");
}

TEST(TextForms, SavedChartsShowTheirBirthData) {
  const DateTime saved(2026, 3, 2, 10);
  const auto details = KundaliDetailModel::create({.name = "Asha", .latitude = 18.5, .year = 1990});
  // Checked by itself first, because the nested texts below are built from details->toString() and
  // would agree even with a wrong form.
  EXPECT_EQ(details->toString(),
            "KundaliDetailModel(name: Asha, dob: null, tob: null, country: null, city: null, latitude: 18.5, "
            "longitude: null, timezone: null, time: null, day: null, month: null, year: 1990, hour: null, "
            "minute: null, isNorthHemisphere: null)");

  const auto personal =
      PersonalKundaliHiveModel::create({.createdAt = saved, .kundaliDetailModel = details, .id = "k1"});
  EXPECT_EQ(personal->toString(), "PersonalKundaliHiveModel(createdAt: 2026-03-02 10:00:00.000, kundaliDetailModel: " +
                                      details->toString() + ", id: k1)");

  const auto pair = MatchMakingKundaliHiveModel::create({.createdAt = saved, .maleKundaliDetails = details, .id = ""});
  // An absent record prints as null, while the empty id prints as nothing, so the text ends in
  // "id: )".
  EXPECT_EQ(pair->toString(), "MatchMakingKundaliHiveModel(createdAt: 2026-03-02 10:00:00.000, maleKundaliDetails: " +
                                  details->toString() + ", femaleKundaliDetails: null, id: )");

  const FixedClock clock(saved);
  const auto user = UserKundali::create(
      {.createdAt = saved, .kundaliDetailModel = details, .kundaliModel = KundaliModel::empty(clock)});
  // Of the birth data the name alone is shown, and the chart not at all, so an empty chart is
  // enough here.
  EXPECT_EQ(user->toString(), "UserKundali(createdAt: 2026-03-02 10:00:00.000, name: Asha)");
}

TEST(JsonForms, FieldsInOrderWithAbsentAsNull) {
  // The strings are compared whole, so key order counts. nlohmann::json sorts its keys by default,
  // so toJson has to return a form that keeps the order of insertion. The spellings nakshtraLord
  // and setingTime are part of the output, and changing them would change what readers of the JSON
  // get.
  EXPECT_EQ(sun()->toJson().dump(),
            R"({"id":null,"name":"Sun","zodiacSign":"Leo","position":"12:30:15","nakshatra":"Magha",)"
            R"("pada":"Pada 4","houseNumber":5,"isRetrograde":false,"houseSign":null,"zodiacNumber":5,)"
            R"("rawPosition":132.0,"adjustedPosition":47.25,"adjustedHouseNumber":5,"adjustedZodiacNumber":null,)"
            R"("nakshtraLord":"Ketu","percentageTravelledInNakshatra":"93.75","nakshtraSubLord":"Venus",)"
            R"("risingTime":"06:12 AM","setingTime":"06:40 PM","kpHouseNumber":6})");
  EXPECT_EQ(samplePanchang()->toJson().dump(),
            R"({"tithi":5,"nakshatra":null,"yoga":"Siddhi","karan":"Bava","sunrise":null,"sunset":null,)"
            R"("moonrise":null,"moonset":null,"rahuKalam":null,"day":null,"month":null,"year":null,)"
            R"("tithiName":"Panchami","tithiPercentage":42.5,"moonPhaseAngle":53,"moonPhase":"Waxing Crescent",)"
            R"("moonPaksha":"Shukla Paksha"})");
  // A whole latitude must be written as 18.0; as 18 it would be an integer.
  EXPECT_EQ(CustomPlace::create("A", 18.0, 73.75, "Asia/Kolkata")->toJson().dump(),
            R"({"name":"A","latitude":18.0,"longitude":73.75,"timeZone":"Asia/Kolkata"})");
}

TEST(AyanmasModel, StartsAtLahiri) {
  // A model made with no arguments already has a choice in place, and its name and mode number
  // must agree on it.
  const AyanmasModel initial;
  EXPECT_EQ(initial.name(), "Lahiri");
  EXPECT_EQ(initial.siderealMode(), 1);
}

TEST(PanchangController, HoldsOnePanchang) {
  const PanchangController initial;
  // The pointer is dereferenced at once, so a new controller must hold a record with its fields
  // absent, not a null pointer.
  EXPECT_EQ(initial.panchang()->toJson(), Panchang::create()->toJson()) << "every field absent";
  const auto computed = samplePanchang();
  // copyWith returns a new controller and leaves the one it is called on alone. The comparisons
  // are between pointers, so next must hold the very object given, not an equal copy.
  const PanchangController next = initial.copyWith(computed);
  EXPECT_EQ(next.panchang(), computed);
  EXPECT_NE(initial.panchang(), computed);
}
