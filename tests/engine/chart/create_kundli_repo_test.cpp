/*
 * Checks the repository that turns birth data into a full kundali, mostly against real Swiss
 * Ephemeris calculations. A birth chart runs the kernel, publishes its lists to shared holders and
 * returns a model that points to those same lists. A present-moment chart replaces the ascendant
 * chart and takes the rest from the holders, so the order of calls within a test matters. Other
 * tests cover the chart that publishes nothing, polar latitudes, incomplete data and failures that
 * must leave the holders alone. The Kaal Sarpa tests at the end call static functions on hand-made
 * planet lists and need no ephemeris.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "chart/divisional_charts.h"
#include "chart/panchang_repo.h"
#include "ephemeris/fake_ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"
#include "observability/app_logger.h"
#include "swetest_reference.h"
#include "time/clock.h"

namespace tarvano::chart {
namespace {

using models::KundaliDetailModel;
using models::KundaliDetailModelFields;
using models::KundaliModelPtr;
using models::PlanetsFields;
using models::PlanetsList;

// Keeps each message in memory, so a test can look for the breadcrumbs the repository logs while
// it works.
class CapturingSink : public observability::LogSink {
 public:
  void write(const observability::LogRecord& record) override { messages.push_back(record.message); }
  std::vector<std::string> messages;
};

// A complete set of birth data that the tests copy and then alter. The time is a decimal hour in
// UTC: 4.5 is 04:30, and India's offset of 5:30 makes it 10:00 there.
KundaliDetailModelFields delhi1990() {
  KundaliDetailModelFields f;
  f.name = "Asha";
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 4.5;  // 10:00 in India
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  f.timezone = "Asia/Kolkata";
  return f;
}

// Gives each test a repository over the real ephemeris with fresh holders, complete birth data and
// both log channels captured. The data path and the log sinks are set through static functions, so
// they reach beyond the single test.
class CreateKundliRepoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ephemeris::SwissEphemeris::setDataPath(::tarvano::test::ephemerisDir());
    sink = std::make_shared<CapturingSink>();
    observability::AppLogger::setSinks({sink});
    repo.setDevLog([this](const std::string& line) { devLog.push_back(line); });
    birthData.updateKundaliDetailModel(KundaliDetailModel::create(delhi1990()));
  }
  // The logger is shared by the whole process. Without the reset, later tests would go on writing
  // to this test's sink.
  void TearDown() override { observability::AppLogger::reset(); }

  bool logged(const std::string& message) const {
    for (const auto& m : sink->messages)
      if (m == message) return true;
    return false;
  }

  ephemeris::SwissEphemeris swiss;
  // The 37 seconds are there on purpose: the present-moment test can tell from them that the chart
  // uses whole minutes.
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41, 37)};
  ChartStateHolders holders;
  CreateKundaliProvider birthData;
  AyanmasMode ayanamsa;
  // Members are built in the order they are declared, so the five passed in here must stay above
  // this line.
  CreateKundliRepo repo{swiss, clock, holders, birthData, ayanamsa};
  std::shared_ptr<CapturingSink> sink;
  std::vector<std::string> devLog;
};

TEST_F(CreateKundliRepoTest, HoldersStartEmpty) {
  EXPECT_TRUE(holders.ascedantHousesProvider.state()->empty());
  EXPECT_TRUE(holders.ascendantHouseNumberProvider.state()->empty());
  EXPECT_TRUE(holders.d2PlanetsProvider.state()->empty());
  // D2 has separate holders and is checked above, as it is not reached through this loop.
  for (const int k : divisions) {
    DivisionalHolders d = holders.divisional(k);
    EXPECT_TRUE(d.houseNumber.state()->empty() && d.houses.state()->empty() && d.planets.state()->empty()) << k;
  }
  EXPECT_FALSE(holders.planetsProvider.state().isLoading() || holders.planetsProvider.state().hasError());
  EXPECT_EQ(holders.planetsProvider.state().message(), "");
  EXPECT_FALSE(holders.panchangProvider.state().panchang()->tithi.has_value());
}

TEST_F(CreateKundliRepoTest, BirthChartPublishesEveryChartAndReadsThemBack) {
  const KundaliModelPtr chart = repo.getPersonalKundali();
  const PlanetsList& planets = *chart->ascendantPlanets;
  ASSERT_EQ(planets.size(), 13u);
  EXPECT_EQ(chart->data, birthData.state().kundaliDetailModel());
  EXPECT_EQ(chart->id->size(), 36u);
  EXPECT_EQ(chart->createdAt, clock.now().toLocal());
  EXPECT_EQ(chart->bhavaMadhyas->size(), 12u);
  EXPECT_EQ(chart->kpCuspStarts, chart->bhavaMadhyas);

  // Every field is the holder's own list.
  EXPECT_EQ(chart->ascedantHouses, holders.ascedantHousesProvider.state());
  EXPECT_EQ(chart->ascendantHouseNumbers, holders.ascendantHouseNumberProvider.state());
  EXPECT_EQ(chart->bhavChalitHouses, holders.bhavChalitHousesProvider.state());
  EXPECT_EQ(chart->chandraHouses, holders.chandraHousesProvider.state());
  EXPECT_EQ(chart->moonHouseNumbers, holders.moonHouseNumberProvider.state());
  EXPECT_EQ(chart->sunHouses, holders.sunHousesProvider.state());
  EXPECT_EQ(chart->sunHouseNumbers, holders.sunHouseNumberProvider.state());
  EXPECT_EQ(chart->horaHouses, holders.horaKundaliHouseProvider.state());
  EXPECT_EQ(chart->horaHouseNumbers, holders.horaHouseNumberProvider.state());
  EXPECT_EQ(chart->d2Planets, holders.d2PlanetsProvider.state());
  EXPECT_EQ(chart->navamsaHouses, holders.d9KundaliHouseProvider.state());
  EXPECT_EQ(chart->navamsaHouseNumbers, holders.d9HouseNumberProvider.state());
  EXPECT_EQ(chart->d9Planets, holders.d9PlanetsProvider.state());
  EXPECT_EQ(chart->drekkanaHouses, holders.drekkanaKundaliHouseProvider.state());
  EXPECT_EQ(chart->d3Planets, holders.d3PlanetsProvider.state());
  EXPECT_EQ(chart->d60HouseNumbers, holders.d60HouseNumberProvider.state());
  EXPECT_EQ(chart->panchang, holders.panchangProvider.state().panchang());

  // The ascendant chart by whole-sign house, the ascendant first in house 1.
  const int ascSign = static_cast<int>(*planets[0]->zodiacNumber);
  EXPECT_EQ(chart->ascendantHouseNumbers->front(), ascSign);
  EXPECT_EQ(chart->ascedantHouses->at(0)->front(), planets[0]);
  // The loop shows that each body sits in the house it names, and the totals show that none was
  // lost or placed twice. Both checks are needed, since empty houses would pass the loop alone.
  std::size_t placed = 0, chalit = 0;
  for (std::size_t h = 0; h < 12; ++h) {
    for (const auto& p : *chart->ascedantHouses->at(h)) EXPECT_EQ(*p->houseNumber, static_cast<int>(h) + 1);
    for (const auto& p : *chart->bhavChalitHouses->at(h)) EXPECT_EQ(*p->adjustedHouseNumber, static_cast<int>(h) + 1);
    placed += chart->ascedantHouses->at(h)->size();
    chalit += chart->bhavChalitHouses->at(h)->size();
  }
  EXPECT_EQ(placed, 13u);
  EXPECT_EQ(chalit, 12u);  // no ascendant

  // Moon and Sun charts start at their signs.
  EXPECT_EQ(chart->moonHouseNumbers->front(), *planets[2]->zodiacNumber);
  EXPECT_EQ(chart->sunHouseNumbers->front(), *planets[1]->zodiacNumber);
  EXPECT_EQ(chart->chandraHouses->at(0)->front()->name, "Moon");

  // Each divisional chart holds the bodies in the ascendant list's order.
  const std::vector<models::PlanetsListPtr> lists = {chart->d3Planets,  chart->d4Planets,  chart->d5Planets,
                                                     chart->d6Planets,  chart->d7Planets,  chart->d8Planets,
                                                     chart->d9Planets,  chart->d10Planets, chart->d11Planets,
                                                     chart->d12Planets, chart->d16Planets, chart->d20Planets,
                                                     chart->d24Planets, chart->d30Planets, chart->d40Planets,
                                                     chart->d60Planets};
  for (std::size_t c = 0; c < divisions.size(); ++c) {
    SCOPED_TRACE(divisions[c]);
    ASSERT_EQ(lists[c]->size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
      EXPECT_EQ(lists[c]->at(i)->name, planets[i]->name);
      // The position within the sign, from 0 up to 30: a longitude of 100 degrees gives 10.
      // divisionalSign takes this as well as the whole longitude, because some divisions depend on
      // one and some on the other.
      const double m = std::fmod(*planets[i]->rawPosition, 30.0);
      EXPECT_EQ(*lists[c]->at(i)->zodiacNumber,
                DChartHelpers::divisionalSign(divisions[c], static_cast<int>(*planets[i]->zodiacNumber), m,
                                              *planets[i]->rawPosition));
    }
  }
  EXPECT_EQ(chart->navamsaHouseNumbers->front(), *chart->d9Planets->front()->zodiacNumber);

  // Panchang from the kernel's Sun and Moon.
  const models::PanchangPtr expected =
      PanchangRepo::chartPanchang(*planets[2]->rawPosition, *planets[1]->rawPosition);
  EXPECT_EQ(chart->panchang->tithi, expected->tithi);
  EXPECT_EQ(chart->panchang->yoga, expected->yoga);
  EXPECT_EQ(chart->panchang->karan, expected->karan);

  // Diagnostics: the ayanamsa, one line per division, the breadcrumbs.
  ASSERT_EQ(devLog.size(), 17u);
  EXPECT_EQ(devLog[0], "Lahiri");
  EXPECT_EQ(devLog[7], " 9 " + std::to_string(chart->navamsaHouseNumbers->front()));
  EXPECT_TRUE(logged("kundali.kernel started"));
  EXPECT_TRUE(logged("kundali.kernel finished"));
  EXPECT_TRUE(logged("Kundali generated successfully"));
}

TEST_F(CreateKundliRepoTest, ComputesWithTheSelectedAyanamsaAndLeavesItSet) {
  const KundaliModelPtr lahiri = repo.getPersonalKundali();
  ayanamsa.update(27);
  const KundaliModelPtr citra = repo.getPersonalKundali();
  // The sidereal mode is static state of the ephemeris, so the last chart's choice remains in
  // force after the call returns.
  EXPECT_EQ(ephemeris::SwissEphemeris::siderealMode(), 27);
  // The first chart filled entries 0 to 16, so the second chart's ayanamsa line is entry 17.
  EXPECT_EQ(devLog[17], "True Citra");
  // Different ayanamsas, slightly different sidereal longitudes.
  EXPECT_NE(*lahiri->ascendantPlanets->at(1)->rawPosition, *citra->ascendantPlanets->at(1)->rawPosition);
  // The bound is in degrees. It shows that the two results differ by the small gap between two
  // ayanamsas and not by a wrong reference point.
  EXPECT_NEAR(*lahiri->ascendantPlanets->at(1)->rawPosition, *citra->ascendantPlanets->at(1)->rawPosition, 0.2);
}

// Inside the polar circles Placidus houses do not exist and the ephemeris
// gives Porphyry cusps: the chart is still made, and says so. Latitudes of
// Rovaniemi, Tromso and the south.
TEST_F(CreateKundliRepoTest, PolarLatitudesKeepTheChartWithPorphyryHouses) {
  struct Case {
    double latitude;
    bool porphyry;
  };
  // The polar circle lies at 90 degrees less the tilt of the Earth's axis, about 66.56. So 66.0
  // falls just outside it and 66.6 just inside, and -70 checks that the south counts too.
  for (const Case c : {Case{28.6139, false}, Case{66.0, false}, Case{66.6, true}, Case{69.65, true},
                       Case{-70.0, true}}) {
    SCOPED_TRACE(c.latitude);
    KundaliDetailModelFields f = delhi1990();
    f.latitude = c.latitude;
    birthData.updateKundaliDetailModel(KundaliDetailModel::create(f));
    const KundaliModelPtr chart = repo.getPersonalKundali();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->ascendantPlanets->size(), 13u);
    EXPECT_EQ(repo.lastChartHasPorphyryHouses(), c.porphyry);
    // The present moment's chart leaves the birth chart's note alone.
    repo.getPersonalKundali(true);
    EXPECT_EQ(repo.lastChartHasPorphyryHouses(), c.porphyry);
  }
}

TEST_F(CreateKundliRepoTest, PresentMomentRefreshesOnlyTheAscendantChart) {
  // The birth chart has to come first: it fills the holders from which the present-moment chart
  // takes its other lists.
  const KundaliModelPtr birth = repo.getPersonalKundali();
  const KundaliModelPtr now = repo.getPersonalKundali(true);

  // Its own ascendant chart, for 09:41 UTC (seconds dropped), at the birth place.
  KundaliComputeInput in;
  in.year = 2026;
  in.month = 3;
  in.day = 2;
  // The divisor is a double, as 41 / 60 in integers would be 0. The result is about 9.6833, and
  // the longitudes below are compared exactly, so the same hour must reach the kernel on both
  // sides.
  in.hour = 9 + 41 / 60.0;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  const KundaliComputeResult expected = _runKundaliKernel(swiss, in);
  EXPECT_EQ(*now->ascendantPlanets->at(0)->rawPosition, *expected.ascendantPlanets->at(0)->rawPosition);
  EXPECT_EQ(*now->ascendantPlanets->at(5)->rawPosition, *expected.ascendantPlanets->at(5)->rawPosition);
  // The ascendant houses are a new list, and the holder now has that one. The birth model still
  // points to its earlier list, so the two differ.
  EXPECT_NE(now->ascedantHouses, birth->ascedantHouses);
  EXPECT_EQ(now->ascedantHouses, holders.ascedantHousesProvider.state());
  EXPECT_NE(now->id, birth->id);
  EXPECT_EQ(now->data, birth->data);

  // Everything else is the birth chart's, the very same lists.
  EXPECT_EQ(now->bhavChalitHouses, birth->bhavChalitHouses);
  EXPECT_EQ(now->chandraHouses, birth->chandraHouses);
  EXPECT_EQ(now->sunHouseNumbers, birth->sunHouseNumbers);
  EXPECT_EQ(now->horaHouses, birth->horaHouses);
  EXPECT_EQ(now->navamsaHouses, birth->navamsaHouses);
  EXPECT_EQ(now->d9Planets, birth->d9Planets);
  EXPECT_EQ(now->d60Houses, birth->d60Houses);
  EXPECT_EQ(now->panchang, birth->panchang);
}

// The panchang page's chart: the birth chart's ascendant chart and
// panchang, the Moon's rising and setting but not the Sun's, no other
// chart, and the holders (the kundali screens' chart) left as they were.
TEST_F(CreateKundliRepoTest, AscendantChartIsTheBirthChartsAndPublishesNothing) {
  const KundaliModelPtr birth = repo.getPersonalKundali();
  KundaliDetailModelFields other = delhi1990();
  other.day = 6;
  // Another day is computed first so that anything published by mistake would show in the holders.
  // Its panchang must also differ from the birth chart's, which proves that the argument was used
  // and not the stored birth data.
  const KundaliModelPtr otherDay = repo.getAscendantChart(KundaliDetailModel::create(other));
  EXPECT_EQ(holders.ascedantHousesProvider.state(), birth->ascedantHouses);
  EXPECT_EQ(holders.d9PlanetsProvider.state(), birth->d9Planets);
  EXPECT_EQ(holders.panchangProvider.state().panchang(), birth->panchang);
  EXPECT_NE(otherDay->panchang->toJson(), birth->panchang->toJson());

  const KundaliModelPtr chart = repo.getAscendantChart(birthData.state().kundaliDetailModel());
  EXPECT_EQ(chart->data, birth->data);
  EXPECT_EQ(chart->id->size(), 36u);
  EXPECT_EQ(*chart->ascendantHouseNumbers, *birth->ascendantHouseNumbers);
  // Records compare by identity: the houses by the names they hold.
  const auto names = [](const models::HouseLists& houses) {
    std::vector<std::vector<std::string>> out;
    for (const auto& house : houses) {
      out.emplace_back();
      for (const auto& p : *house) out.back().push_back(p->name.value_or(""));
    }
    return out;
  };
  EXPECT_EQ(names(*chart->ascedantHouses), names(*birth->ascedantHouses));
  EXPECT_EQ(chart->panchang->toJson(), birth->panchang->toJson());
  EXPECT_EQ(*chart->bhavaMadhyas, *birth->bhavaMadhyas);
  ASSERT_EQ(chart->ascendantPlanets->size(), birth->ascendantPlanets->size());
  // The rising and setting times are removed before comparing, because this chart leaves out the
  // Sun's. They are checked on their own further down. The second key is spelled as the JSON has
  // it, and erasing a misspelt key would silently do nothing.
  const auto withoutTimes = [](const models::Planets& p) {
    nlohmann::ordered_json json = p.toJson();
    json.erase("risingTime");
    json.erase("setingTime");
    return json;
  };
  for (std::size_t i = 0; i < chart->ascendantPlanets->size(); ++i) {
    EXPECT_EQ(withoutTimes(*chart->ascendantPlanets->at(i)), withoutTimes(*birth->ascendantPlanets->at(i))) << i;
  }
  const models::Planets& sun = *chart->ascendantPlanets->at(1);
  const models::Planets& moon = *chart->ascendantPlanets->at(2);
  EXPECT_FALSE(sun.risingTime || sun.setingTime);
  ASSERT_TRUE(moon.risingTime && moon.setingTime);
  EXPECT_EQ(moon.risingTime, birth->ascendantPlanets->at(2)->risingTime);
  EXPECT_EQ(moon.setingTime, birth->ascendantPlanets->at(2)->setingTime);
  EXPECT_TRUE(chart->navamsaHouses->empty());
  EXPECT_TRUE(chart->d60Planets->empty());
  // A missing record is reported as a ChartError, the same type that incomplete birth data gives.
  EXPECT_THROW(repo.getAscendantChart(nullptr), ChartError);
}

TEST_F(CreateKundliRepoTest, PresentMomentFirstCarriesTheEmptyHolders) {
  KundaliDetailModelFields f = delhi1990();
  f.time.reset();  // the present moment needs no birth time
  birthData.updateKundaliDetailModel(KundaliDetailModel::create(f));
  // No birth chart was made before this call, so the holders still have their starting lists. The
  // model carries those empty lists, not null pointers, and just the ascendant chart is filled.
  const KundaliModelPtr now = repo.getPersonalKundali(true);
  EXPECT_EQ(now->ascedantHouses->size(), 12u);
  EXPECT_TRUE(now->navamsaHouses->empty());
  EXPECT_TRUE(now->d9Planets->empty());
  EXPECT_TRUE(now->bhavChalitHouses->empty());
  EXPECT_FALSE(now->panchang->tithi.has_value());
}

TEST_F(CreateKundliRepoTest, AnEarlierChartKeepsItsOwnLists) {
  const KundaliModelPtr first = repo.getPersonalKundali();
  const models::PlanetsListPtr firstD9 = first->d9Planets;
  // The text is copied by value, so a change made to the record itself would show as well as a
  // change of pointer.
  const std::string firstSun = *first->ascendantPlanets->at(1)->position;

  KundaliDetailModelFields partner = delhi1990();
  partner.year = 1992;
  partner.month = 7;
  birthData.updateKundaliDetailModel(KundaliDetailModel::create(partner));
  const KundaliModelPtr second = repo.getPersonalKundali();

  EXPECT_NE(second->d9Planets, first->d9Planets);
  EXPECT_EQ(first->d9Planets, firstD9);
  EXPECT_EQ(*first->ascendantPlanets->at(1)->position, firstSun);
  EXPECT_NE(*second->ascendantPlanets->at(1)->position, firstSun);
}

TEST_F(CreateKundliRepoTest, IncompleteBirthDataFailsBeforeTheKernel) {
  ephemeris::FakeEphemeris fake;
  // This repository shares the fixture's holders and birth data, so updates made through birthData
  // reach it and the holders can be checked for anything it publishes.
  CreateKundliRepo fakeRepo(fake, clock, holders, birthData, ayanamsa);
  const auto before = holders.ascedantHousesProvider.state();
  // Each case removes one or more fields from complete data and gives the exact message expected.
  // The current flag selects the present-moment chart, which still needs a birth place although it
  // needs no birth time.
  struct Case {
    void (*drop)(KundaliDetailModelFields&);
    const char* message;
    bool current;
  };
  const Case cases[] = {
      {[](auto& f) { f.year.reset(); }, "The birth data is incomplete: the year is missing.", false},
      {[](auto& f) { f.month.reset(); }, "The birth data is incomplete: the month is missing.", false},
      {[](auto& f) { f.day.reset(); }, "The birth data is incomplete: the day is missing.", false},
      {[](auto& f) { f.time.reset(); }, "The birth data is incomplete: the time is missing.", false},
      {[](auto& f) { f.latitude.reset(); }, "The birth data is incomplete: the latitude is missing.", false},
      {[](auto& f) { f.longitude.reset(); }, "The birth data is incomplete: the longitude is missing.", true},
      {[](auto& f) { f = {}; }, "The birth data is incomplete: the year, month, day, time, latitude, longitude are missing.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    KundaliDetailModelFields f = delhi1990();
    c.drop(f);
    birthData.updateKundaliDetailModel(KundaliDetailModel::create(f));
    try {
      fakeRepo.getPersonalKundali(c.current);
      // Reached only when nothing was thrown. Without it, a call that wrongly succeeded would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ChartError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(fake.siderealMode(), -1);  // the kernel never ran
  EXPECT_EQ(holders.ascedantHousesProvider.state(), before);
}

TEST_F(CreateKundliRepoTest, AFailingKernelPublishesNothing) {
  ephemeris::FakeEphemeris fake;  // every call fails
  CreateKundliRepo fakeRepo(fake, clock, holders, birthData, ayanamsa);
  // The ephemeris error reaches the caller with its own type and is not turned into a ChartError.
  EXPECT_THROW(fakeRepo.getPersonalKundali(), ephemeris::EphemerisError);
  EXPECT_TRUE(holders.ascedantHousesProvider.state()->empty());
  EXPECT_TRUE(holders.d9PlanetsProvider.state()->empty());
  bool failedRecorded = false;
  // rfind with position 0 tests for a prefix. The whole text is not compared, since the message
  // goes on after these words.
  for (const auto& m : sink->messages) failedRecorded |= m.rfind("kundali.kernel failed after", 0) == 0;
  EXPECT_TRUE(failedRecorded);
  EXPECT_FALSE(logged("Kundali generated successfully"));
}

TEST_F(CreateKundliRepoTest, ALongitudeThatIsNotANumberFailsBeforeAnyDivisionIsPublished) {
  // A good chart fills the holders first, so the check afterwards can tell lists that were kept
  // from lists that were replaced or cleared.
  repo.getPersonalKundali();
  struct Held {
    models::HouseSignsPtr signs;
    models::HouseListsPtr houses;
    models::PlanetsListPtr planets;
  };
  // Holds the shared pointers themselves. If a division were published again, even with equal
  // contents, the comparison at the end would fail.
  std::vector<Held> before;
  for (const int k : divisions) {
    const DivisionalHolders h = holders.divisional(k);
    before.push_back({h.houseNumber.state(), h.houses.state(), h.planets.state()});
  }

  // The same birth moment with Saturn's longitude lost: D3 and D4 read only
  // the position within the sign, the first division to read the whole
  // longitude comes fifth.
  KundaliComputeInput in;
  in.year = 1990;
  in.month = 1;
  in.day = 5;
  in.hour = 4.5;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  KundaliComputeResult result = _runKundaliKernel(swiss, in);
  PlanetsList broken;
  for (const models::PlanetsPtr& p : *result.ascendantPlanets) {
    // The fields are copied into a new record and changed there, so the kernel's own records are
    // left as they were. The other bodies go through unaltered and in the same order.
    PlanetsFields f = *p;
    if (f.name == "Saturn") f.rawPosition = std::nan("");
    broken.push_back(models::Planets::create(std::move(f)));
  }
  result.ascendantPlanets = std::make_shared<const PlanetsList>(std::move(broken));

  // Calls the assembly step directly, as the kernel would not produce such a result by itself. D3
  // to D6 could be worked out before D7 throws, so the signs of all the divisions must be ready
  // before the first is published.
  EXPECT_THROW(repo._assembleKundaliFromResult(false, birthData.state().kundaliDetailModel(), result),
               std::invalid_argument);
  for (std::size_t i = 0; i < divisions.size(); ++i) {
    SCOPED_TRACE(divisions[i]);
    const DivisionalHolders h = holders.divisional(divisions[i]);
    EXPECT_EQ(h.houseNumber.state(), before[i].signs);
    EXPECT_EQ(h.houses.state(), before[i].houses);
    EXPECT_EQ(h.planets.state(), before[i].planets);
  }
}

// A body with just a name and a house, which is enough for the Kaal Sarpa check.
models::PlanetsPtr inHouse(const std::string& name, int house) {
  PlanetsFields f;
  f.name = name;
  f.houseNumber = house;
  return models::Planets::create(std::move(f));
}

TEST(KaalSarpa, DetailsByTheHouseOfRahu) {
  const KalSarpaDetails one = CreateKundliRepo::getKalSarpaDoshDetails(1);
  // The details are an ordered list of pairs, and the checks below read them by position, so the
  // order of the keys is part of what is tested.
  std::vector<std::string> keys;
  for (const auto& [k, v] : one) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"isKalsarpaDosh", "nameOfKalsarpaDosh", "define", "remidies", "impact",
                                            "importantNotes", "consultExpert"}));
  // The function sees only Rahu's house, so it can name the yog but not tell whether the chart has
  // it. The answer here is "No", and isKalsarpaDosh decides from the full planet list.
  EXPECT_EQ(one[0].second, "No");
  EXPECT_EQ(one[1].second, "Anant Kaal Sarpa Yog");
  EXPECT_EQ(CreateKundliRepo::getKalSarpaDoshDetails(7)[1].second, "Takshak Kaal Sarpa Yog");
  EXPECT_EQ(CreateKundliRepo::getKalSarpaDoshDetails(12)[1].second, "Sheshnag Kaal Sarpa Yog");
  // A house outside 1 to 12 does not throw. It gives an empty name, and the entries from index 2
  // on are the same general texts as for house 1.
  for (const int outside : {0, 13, -1}) {
    const KalSarpaDetails d = CreateKundliRepo::getKalSarpaDoshDetails(outside);
    EXPECT_EQ(d[0].second, "No");
    EXPECT_EQ(d[1].second, "");
    for (std::size_t i = 2; i < d.size(); ++i) EXPECT_EQ(d[i], one[i]);
  }
  EXPECT_EQ(one[2].second.substr(0, 25), "Kaal Sarpa Yog is an astr");
}

TEST(KaalSarpa, AllSevenGrahasOnOneSideOfTheAxis) {
  // Builds a list from the houses of Rahu, Ketu and the seven grahas, given in the order of names.
  // The ascendant and Uranus are added in fixed houses, often on the other side of the axis, to
  // show that they do not spoil a match.
  auto chart = [](int rahu, int ketu, std::vector<int> seven) {
    const char* names[] = {"Sun", "Moon", "Mars", "Mercury", "Jupiter", "Venus", "Saturn"};
    PlanetsList list = {inHouse("Ascendant", 1)};
    for (std::size_t i = 0; i < seven.size(); ++i) list.push_back(inHouse(names[i], seven[i]));
    list.push_back(inHouse("Uranus", 12));  // the outer planets play no part
    list.push_back(inHouse("Rahu", rahu));
    list.push_back(inHouse("Ketu", ketu));
    return list;
  };
  struct Case {
    int rahu, ketu;
    std::vector<int> seven;
    bool dosh;
  };
  // The dosh holds when the seven share one side of the Rahu and Ketu axis, whichever side it is.
  // With Rahu in 10 and Ketu in 4, one side is 11, 12, 1, 2, 3 and the other 5 to 9, so a single
  // graha in 12 among others in 5 to 9 breaks it. A graha in the house of Rahu or Ketu fits either
  // side.
  const Case cases[] = {
      {1, 7, {2, 3, 4, 5, 6, 2, 3}, true},
      {1, 7, {8, 9, 10, 11, 12, 8, 9}, true},
      {1, 7, {2, 3, 4, 5, 6, 2, 9}, false},
      {10, 4, {11, 12, 1, 2, 3, 11, 12}, true},  // across house 12
      {10, 4, {5, 6, 7, 8, 9, 5, 6}, true},
      {10, 4, {5, 6, 7, 8, 9, 5, 12}, false},
      {1, 7, {1, 3, 4, 7, 6, 2, 3}, true},  // with Rahu and Ketu themselves
      {1, 7, {1, 7, 9, 10, 11, 12, 8}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Rahu " << c.rahu << " Ketu " << c.ketu);
    EXPECT_EQ(CreateKundliRepo::isKalsarpaDosh(chart(c.rahu, c.ketu, c.seven)), c.dosh);
  }

  // Each list lacks one end of the axis. Without both there are no sides to compare, so the check
  // throws and does not answer false.
  PlanetsList noRahu = {inHouse("Sun", 2), inHouse("Ketu", 7)};
  PlanetsList noKetu = {inHouse("Sun", 2), inHouse("Rahu", 1)};
  EXPECT_THROW(CreateKundliRepo::isKalsarpaDosh(noRahu), std::invalid_argument);
  EXPECT_THROW(CreateKundliRepo::isKalsarpaDosh(noKetu), std::invalid_argument);
}

}  // namespace
}  // namespace tarvano::chart
