// The chart record's building rules and derived getters.

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "models_test_support.h"
#include "time/clock.h"

using namespace models_test;

// Records exist only as shared immutable objects made by create.
static_assert(!std::is_constructible_v<Planets, PlanetsFields>);
// Only whole records refuse copying. Their fields can still be copied out into a
// KundaliModelFields, changed and passed to create, as the derived chart test does.
static_assert(!std::is_copy_constructible_v<Planets>);
static_assert(!std::is_copy_constructible_v<KundaliModel>);
static_assert(std::is_same_v<decltype(Planets::create()), std::shared_ptr<const Planets>>);

namespace {

// House i, counted from 0, starts at 30 * i degrees. This is the expected result whenever no
// ascendant position is known.
const Degrees kEqualFromZero = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};

PlanetsListPtr bodies(std::initializer_list<PlanetsFields> fields) {
  auto list = std::make_shared<PlanetsList>();
  for (const auto& f : fields) list->push_back(Planets::create(f));
  return list;
}

// Starts from the empty chart because create refuses a chart with a missing list. The two cusp
// lists are the exception: they may stay null, which means none were stored.
KundaliModelPtr chartWith(PlanetsListPtr ascendantPlanets, DegreesPtr bhavaMadhyas = nullptr,
                          DegreesPtr kpCuspStarts = nullptr) {
  KundaliModelFields f = emptyChartFields();
  f.ascendantPlanets = std::move(ascendantPlanets);
  f.bhavaMadhyas = std::move(bhavaMadhyas);
  f.kpCuspStarts = std::move(kpCuspStarts);
  return KundaliModel::create(std::move(f));
}

// Values one degree apart, so degrees(12, 50) is 50 to 61. No equal-house result, with its 30
// degree steps, can be mistaken for such a list.
DegreesPtr degrees(std::size_t count, double first) {
  auto list = std::make_shared<Degrees>();
  for (std::size_t i = 0; i < count; ++i) list->push_back(first + static_cast<double>(i));
  return list;
}

}  // namespace

TEST(KundaliModel, EmptyChartBeforeAnyComputation) {
  // A fixed clock lets createdAt be compared exactly; with a running clock the two readings could
  // differ.
  const FixedClock clock(DateTime(2026, 3, 2, 10));
  const auto chart = KundaliModel::empty(clock);
  EXPECT_TRUE(chart->ascendantPlanets->empty());
  EXPECT_TRUE(chart->bhavChalitHouses->empty()) << "no houses at all, not twelve empty ones";
  EXPECT_TRUE(chart->sunHouseNumbers->empty());
  EXPECT_EQ(chart->data, nullptr);
  EXPECT_EQ(chart->panchang, nullptr);
  EXPECT_EQ(chart->createdAt, clock.now());
  EXPECT_FALSE(chart->createdAt->isUtc());
  // The id is present but empty, which is not the same as an absent one.
  EXPECT_EQ(chart->id, std::optional<std::string>(""));
  EXPECT_EQ(chart->bhavaMadhyas, nullptr);
  EXPECT_EQ(chart->kpCuspStarts, nullptr);

  EXPECT_FALSE(chart->hasStoredCusps());
  EXPECT_EQ(chart->kpCuspDegrees(), kEqualFromZero);
  EXPECT_EQ(chart->bhavaMadhyaDegrees(), kEqualFromZero);
  EXPECT_EQ(chart->cuspChartHouses(), chart->bhavChalitHouses) << "the very same list";
}

TEST(KundaliModel, EqualCuspsStartAtTheAscendant) {
  // Each row gives an ascendant position and the twelve cusps expected from it, brought into the
  // range from 0 up to but not including 360. For 355.5 the second cusp is 385.5 - 360 = 25.5. The
  // row without a value has an ascendant body whose position is unknown.
  const struct {
    std::optional<double> ascendant;
    Degrees cusps;
  } cases[] = {
      {355.5, {355.5, 25.5, 55.5, 85.5, 115.5, 145.5, 175.5, 205.5, 235.5, 265.5, 295.5, 325.5}},
      {std::nullopt, kEqualFromZero},
      {-10.0, {350, 20, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320}},
      {720.0, kEqualFromZero},
      {-360.0, kEqualFromZero},  // the remainder is -0.0
      {-1e-20, kEqualFromZero},  // the remainder rounds up to 360
  };
  for (const auto& c : cases) {
    const auto chart = chartWith(bodies({{.name = "Ascendant", .rawPosition = c.ascendant}, {.name = "Sun"}}));
    EXPECT_EQ(chart->kpCuspDegrees(), c.cusps) << c.ascendant.value_or(-1);
    EXPECT_EQ(chart->bhavaMadhyaDegrees(), c.cusps);
    // -0.0 compares equal to 0.0, so the list comparison above cannot tell them apart; only the
    // sign bit shows that the first cusp is a plain zero.
    EXPECT_FALSE(std::signbit(chart->kpCuspDegrees()[0]));
  }
}

TEST(KundaliModel, StoredCuspsAreUsedOnlyWithTwelveValues) {
  const auto ascendant = bodies({{.name = "Ascendant", .rawPosition = 100.0}});
  // The fallback for an ascendant at 100: 100, 130 and so on to 340, then 10, 40 and 70. It shares
  // no list with the stored values used below.
  const auto equal = chartWith(ascendant)->kpCuspDegrees();

  const auto both = chartWith(ascendant, degrees(12, 1), degrees(12, 50));
  EXPECT_TRUE(both->hasStoredCusps());
  EXPECT_EQ(both->bhavaMadhyaDegrees(), *degrees(12, 1));
  EXPECT_EQ(both->kpCuspDegrees(), *degrees(12, 50));

  // Each getter judges its own list. Eleven KP values send only kpCuspDegrees back to equal
  // houses, while hasStoredCusps needs both lists to be complete.
  const auto shortKp = chartWith(ascendant, degrees(12, 1), degrees(11, 50));
  EXPECT_FALSE(shortKp->hasStoredCusps());
  EXPECT_EQ(shortKp->bhavaMadhyaDegrees(), *degrees(12, 1));
  EXPECT_EQ(shortKp->kpCuspDegrees(), equal);

  // Thirteen values are refused as well; the list is not cut down to its first twelve.
  const auto longBhava = chartWith(ascendant, degrees(13, 1), degrees(12, 50));
  EXPECT_FALSE(longBhava->hasStoredCusps());
  EXPECT_EQ(longBhava->bhavaMadhyaDegrees(), equal);
  EXPECT_EQ(longBhava->kpCuspDegrees(), *degrees(12, 50));
}

TEST(KundaliModel, CuspChartHousesArrangeBodiesByKpHouse) {
  // Without a valid KP house anywhere: the bhav chalit houses themselves.
  const auto none = chartWith(bodies({{.name = "Ascendant", .kpHouseNumber = 1},
                                      {.name = "Sun"},
                                      {.name = "Moon", .kpHouseNumber = 0},
                                      {.name = "Mars", .kpHouseNumber = 13}}));
  // House numbers 0 and 13 lie outside 1 to 12, and the ascendant's own valid number does not
  // count, so no body is left to arrange.
  EXPECT_EQ(none->cuspChartHouses(), none->bhavChalitHouses);

  const auto chart = chartWith(bodies({{.name = "Ascendant", .kpHouseNumber = 3},
                                       {.name = "Sun", .kpHouseNumber = 3},
                                       {.name = "Moon"},
                                       {.name = "Mars", .kpHouseNumber = 12},
                                       {.name = "Venus", .kpHouseNumber = 3}}));
  const HouseListsPtr houses = chart->cuspChartHouses();
  // Stops the test here if the size is wrong, because the lines below index houses 3 and 12
  // directly.
  ASSERT_EQ(houses->size(), 12u);
  std::vector<std::string> third;
  // Houses are numbered from 1 but stored from 0, so house 3 is at index 2.
  for (const auto& p : *(*houses)[2]) third.push_back(*p->name);
  EXPECT_EQ(third, (std::vector<std::string>{"Sun", "Venus"})) << "the ascendant is skipped; list order kept";
  EXPECT_EQ((*houses)[11]->front(), (*chart->ascendantPlanets)[3]) << "the chart's own record, not a copy";
  // Sun, Venus and Mars make three. The total also shows that no body was placed in a second
  // house.
  std::size_t placed = 0;
  for (const auto& house : *houses) placed += house->size();
  EXPECT_EQ(placed, 3u) << "the Moon without a KP house is left out";
}

TEST(KundaliModel, BuildingRefusesChartsThatCouldNotBeReadBack) {
  KundaliModelFields missing = emptyChartFields();
  missing.d9Planets = nullptr;
  try {
    KundaliModel::create(missing);
    FAIL() << "created";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "KundaliModel: d9Planets must be given.");
  }

  KundaliModelFields nullBody = emptyChartFields();
  // The null stands after a valid body, so a check that looked only at the first body of a house
  // would miss it.
  nullBody.sunHouses = std::make_shared<const HouseLists>(
      HouseLists{std::make_shared<const PlanetsList>(PlanetsList{Planets::create(), nullptr})});
  EXPECT_THROW(KundaliModel::create(nullBody), std::invalid_argument);

  KundaliModelFields nullHouse = emptyChartFields();
  nullHouse.navamsaHouses = std::make_shared<const HouseLists>(HouseLists{nullptr});
  EXPECT_THROW(KundaliModel::create(nullHouse), std::invalid_argument);

  // Nested records are required too: this one is given no birth details, and the next one no
  // chart.
  EXPECT_THROW(PersonalKundaliHiveModel::create({.createdAt = DateTime(2026, 1, 1), .id = "x"}), std::invalid_argument);
  EXPECT_THROW(UserKundali::create({.kundaliDetailModel = sampleDetails()}), std::invalid_argument);
}

TEST(KundaliModel, DerivedChartSharesTheListsItKeeps) {
  // The present-moment chart takes new ascendant lists and keeps the rest
  // of the birth chart's.
  const auto birth = sampleChart();
  // Copies the shared pointers, not the lists behind them. Replacing one pointer in the copy
  // therefore leaves the birth chart alone, and the untouched fields compare equal as pointers.
  KundaliModelFields now = *birth;
  now.ascendantPlanets = bodies({{.name = "Ascendant", .rawPosition = 12.0}});
  const auto present = KundaliModel::create(now);
  EXPECT_EQ(present->moonHouseNumbers, birth->moonHouseNumbers);
  EXPECT_EQ(present->d60Planets, birth->d60Planets);
  EXPECT_EQ(present->panchang, birth->panchang);
  EXPECT_NE(present->ascendantPlanets, birth->ascendantPlanets);
  EXPECT_EQ(birth->ascendantPlanets->size(), 13u) << "the birth chart is unchanged";
}
