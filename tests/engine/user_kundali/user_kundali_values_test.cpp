// The user's own chart: its entry in a real box file of the sandboxed
// profile, and the values read from it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/user_kundali/user_kundali_values.h"
#include "models/chart_record_adapters.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/store.h"
#include "time/clock.h"

namespace tarvano::user_kundali {
namespace {

using models::Planets;
using models::PlanetsFields;
using models::PlanetsPtr;

// The birth time is the same in every record, so tests vary only the date. The year to minute and
// timezone fields stay at their defaults here; the device zone test fills them in itself.
models::KundaliDetailModelPtr birthData(std::optional<std::string> dob) {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.dob = std::move(dob);
  f.tob = "05:30";
  return models::KundaliDetailModel::create(f);
}

// Arguments left out stay nullopt, which is how the tests below build a record with no lord or no
// travelled share.
PlanetsPtr planet(std::optional<std::string> name, std::optional<std::string> lord = {},
                  std::optional<std::string> travelled = {}) {
  PlanetsFields f;
  f.name = std::move(name);
  f.nakshtraLord = std::move(lord);
  f.percentageTravelledInNakshatra = std::move(travelled);
  return Planets::create(f);
}

// A chart record whose planet list is the given one (the rest empty).
models::KundaliModelPtr chartWith(std::vector<PlanetsPtr> planets) {
  // The empty record supplies every other field, so only the planet list and the id differ from
  // it. The fixed clock keeps the record independent of the day the test runs.
  const FixedClock clock(DateTime(2026, 3, 2));
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(planets));
  f.id = "chart-1";
  return models::KundaliModel::create(std::move(f));
}

// A nullopt passed for dob is kept and gives a record without a birth date, while leaving the
// argument out gives 1 January 2000.
models::UserKundaliPtr userWith(std::vector<PlanetsPtr> planets, std::optional<std::string> dob = "01/01/2000") {
  return models::UserKundali::create(
      {.createdAt = DateTime(2026, 3, 2), .kundaliDetailModel = birthData(std::move(dob)), .kundaliModel = chartWith(std::move(planets))});
}

// The folder is named after the running test and wiped first, so a box file left by an earlier run
// cannot be read. Call it once per test: a second call would delete what the first run of the
// store had saved.
std::string freshFolder() {
  const std::string path =
      test::sandboxDir() + "/user_kundali/" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// One run of the app over a folder. The record adapters are registered before the box is opened,
// because the box is opened for records of the adapter's type id. The box member is declared after
// the store, so it is released first on destruction.
struct AppRun {
  explicit AppRun(const std::string& folder) {
    store.init(folder);
    models::registerChartRecordAdapters(store);
    box = store.openBox(kUserKundaliBoxName, storage::BoxKind::record(models::UserKundaliAdapter::kTypeId));
  }
  storage::Store store;
  std::shared_ptr<storage::Box> box;
};

TEST(UserKundaliStore, ASaveReplacesTheOneEntryAndSurvivesARestartUntilCleared) {
  const std::string folder = freshFolder();
  {
    // The block ends this run and destroys its store, so the next AppRun has to get the entry from
    // the folder and not from memory.
    AppRun run(folder);
    EXPECT_EQ(readUserKundali(*run.box), nullptr);
    saveUserKundali(*run.box, birthData("01/01/2000"), chartWith({planet("Ascendant")}), DateTime(2026, 3, 2, 10));
    saveUserKundali(*run.box, birthData("02/02/2002"), chartWith({planet("Ascendant")}), DateTime(2026, 3, 2, 11));
    // Two saves leave one key: the second save overwrites the entry instead of adding to it.
    EXPECT_EQ(run.box->keys().size(), 1u);
  }
  {
    AppRun run(folder);
    const models::UserKundaliPtr read = readUserKundali(*run.box);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->createdAt, DateTime(2026, 3, 2, 11));
    EXPECT_EQ(read->kundaliDetailModel->dob, "02/02/2002");
    EXPECT_EQ(read->kundaliModel->id, "chart-1");
    clearUserKundali(*run.box);
  }
  // A third run shows that the clearing reached the folder too, not just the open box.
  AppRun run(folder);
  EXPECT_EQ(readUserKundali(*run.box), nullptr);
}

TEST(UserKundaliValues, PlanetRecordsByPositionAndByName) {
  const auto asc = planet("Ascendant");
  const auto sun = planet("Sun");
  const auto moon = planet("Moon");
  const auto nameless = planet(std::nullopt);
  const auto laterSun = planet("Sun");
  // The first three places hold ascendant, Sun and Moon, and the three accessors read by place.
  // The nameless record and the second Sun matter only to the lookup by name.
  const models::UserKundaliPtr full = userWith({asc, sun, moon, nameless, laterSun});
  EXPECT_EQ(ascendantPlanetOf(full), asc);
  EXPECT_EQ(sunPlanetOf(full), sun);
  EXPECT_EQ(moonPlanetOf(full), moon);

  const PlanetsByName byName = planetsByNameOf(full);
  // Five records give three entries: the nameless one is skipped and the two Suns share one.
  ASSERT_EQ(byName.size(), 3u);
  // The later Sun replaces the earlier one where the name first appeared.
  EXPECT_EQ(byName.entries()[1].first, "Sun");
  EXPECT_EQ(byName.find("Sun"), laterSun);
  EXPECT_EQ(byName.find("Mars"), nullptr);

  // A list too short for a place gives null for that place, not an error; a null user and an empty
  // list below do the same.
  const models::UserKundaliPtr onlyAscendant = userWith({asc});
  EXPECT_EQ(ascendantPlanetOf(onlyAscendant), asc);
  EXPECT_EQ(sunPlanetOf(onlyAscendant), nullptr);
  EXPECT_EQ(moonPlanetOf(onlyAscendant), nullptr);

  EXPECT_EQ(ascendantPlanetOf(nullptr), nullptr);
  EXPECT_TRUE(planetsByNameOf(nullptr).empty());
  EXPECT_EQ(ascendantPlanetOf(userWith({})), nullptr);
}

// Ketu (7 years) half travelled at birth on 01/01/2000: its mahadasha began
// 3.5 years before birth; Venus (20 years) follows it.
TEST(UserKundaliValues, CurrentMahadashaAndItsElapsedShare) {
  const auto moon = planet("Moon", "Ketu", "50.0");
  const models::UserKundaliPtr user = userWith({planet("Ascendant"), planet("Sun"), moon});
  const DateTime birth(2000, 1, 1);
  const auto yearsAfterBirth = [&](double years) {
    // A dasha year is 365.2425 days here, turned into whole microseconds (86400e6 to a day).
    return birth.add(Duration::microseconds(std::llround(years * 365.2425 * 86400e6)));
  };
  struct Case {
    double yearsAfterBirth;
    const char* lord;
    double percent;
  };
  // At 1.75 years, 3.5 + 1.75 = 5.25 of Ketu's 7 years are gone, or 75%. At 8.5 years Ketu has
  // ended at 3.5, and 5 of Venus's 20 years make 25%.
  for (const Case& c : {Case{1.75, "Ketu", 75.0}, Case{3.5 + 5.0, "Venus", 25.0},
                        // Outside the 120 years: the first period, clamped.
                        Case{-10.0, "Ketu", 0.0}, Case{200.0, "Ketu", 100.0}}) {
    const FixedClock clock(yearsAfterBirth(c.yearsAfterBirth));
    const std::optional<CurrentDasha> dasha = currentMahadasha(user, moon, clock);
    ASSERT_TRUE(dasha) << c.yearsAfterBirth;
    EXPECT_EQ(dasha->lord, c.lord) << c.yearsAfterBirth;
    EXPECT_NEAR(dasha->progressPercent, c.percent, 1e-4) << c.yearsAfterBirth;
  }
}

// The same chart on computers in other zones, and a birth time that moves
// the count: a Chennai birth at 03:45 on 1 January 2000 is 22:15 UTC on 31
// December 1999, and the count starts at that instant, as the chart's dasha
// timeline does.
TEST(UserKundaliValues, TheMahadashaCountsFromTheBirthInstantInEveryDeviceZone) {
  const auto moon = planet("Moon", "Ketu", "50.0");
  const auto chennaiUser = [&](std::int64_t hour, std::int64_t minute) {
    // The year to minute fields hold the UTC instant while dob keeps the local date, one day
    // later: 22:15 plus 5:30 is 03:45 on 1 January.
    models::KundaliDetailModelFields f = *birthData("01/01/2000");
    f.timezone = "Asia/Kolkata";
    f.year = 1999;
    f.month = 12;
    f.day = 31;
    f.hour = hour;
    f.minute = minute;
    return models::UserKundali::create({.createdAt = DateTime(2026, 3, 2),
                                        .kundaliDetailModel = models::KundaliDetailModel::create(f),
                                        .kundaliModel = chartWith({planet("Ascendant"), planet("Sun"), moon})});
  };
  const DateTime birth = DateTime::utc(1999, 12, 31, 22, 15);
  const auto yearsAfter = [](const DateTime& from, double years) {
    return from.add(Duration::microseconds(std::llround(years * 365.2425 * 86400e6)));
  };
  const FixedClock clock(yearsAfter(birth, 1.75));
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/New_York", "Pacific/Auckland"}) {
    DateTime::setDeviceZone(zone);
    const std::optional<CurrentDasha> dasha = currentMahadasha(chennaiUser(22, 15), moon, clock);
    ASSERT_TRUE(dasha) << zone;
    EXPECT_EQ(dasha->lord, "Ketu") << zone;
    // One hour of Ketu is about 0.0016%, far above this tolerance, so a start shifted by a zone
    // offset would fail here.
    EXPECT_NEAR(dasha->progressPercent, 75.0, 1e-6) << zone;
  }
  // The device zone is a static setting that outlasts the loop, so it goes back to UTC for what
  // follows.
  DateTime::setDeviceZone("UTC");
  // Born an hour later, the same moment is an hour less into Ketu.
  const std::optional<CurrentDasha> later = currentMahadasha(chennaiUser(23, 15), moon, clock);
  ASSERT_TRUE(later);
  const double anHourOfKetu = 1.0 / (7 * 365.2425 * 24) * 100;
  EXPECT_NEAR(later->progressPercent, 75.0 - anHourOfKetu, 1e-6);
}

TEST(UserKundaliValues, NoMahadashaWithoutWhatItNeedsAndAFailureForBadInput) {
  const FixedClock clock(DateTime(2026, 3, 2));
  const auto moon = planet("Moon", "Ketu", "50.0");
  // Each line takes away one need: the user, the birth date (as a placeholder, then missing), the
  // Moon record, its lord, its share. The chart's planet list is empty throughout, yet the two
  // calls below get far enough to throw, so that list is not what gives the empty result.
  EXPECT_FALSE(currentMahadasha(nullptr, moon, clock));
  EXPECT_FALSE(currentMahadasha(userWith({}, "---"), moon, clock));
  EXPECT_FALSE(currentMahadasha(userWith({}, std::nullopt), moon, clock));
  EXPECT_FALSE(currentMahadasha(userWith({}), nullptr, clock));
  EXPECT_FALSE(currentMahadasha(userWith({}), planet("Moon", std::nullopt, "50.0"), clock));
  EXPECT_FALSE(currentMahadasha(userWith({}), planet("Moon", "Ketu"), clock));
  // A lord outside the sequence and a date that is not day/month/year fail.
  EXPECT_ANY_THROW(currentMahadasha(userWith({}), planet("Moon", "Pluto", "50.0"), clock));
  EXPECT_ANY_THROW(currentMahadasha(userWith({}, "2000-01-01"), moon, clock));
}

}  // namespace
}  // namespace tarvano::user_kundali
