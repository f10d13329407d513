/*
 * Checks the annual chart: the moment the Sun comes back to its natal longitude, and the muntha,
 * houses and office lords worked out from it. The engine takes the Sun and the ascendant as
 * functions, so the first tests feed it a made-up Sun whose return is known beforehand and a fixed
 * ascendant. A later test runs the service on the real ephemeris and compares the results with
 * swetest. Longitudes are sidereal degrees, signs run from 1 to 12, and times are compared as
 * Julian days in UT.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/swiss_ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "features/varshaphal/varshaphal.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "sandbox.h"
#include "swetest_reference.h"
#include "time/clock.h"

using namespace tarvano;
using namespace tarvano::varshaphal;
using transits::TransitTimelineCalculator;

namespace {

// One second in days, the unit of Julian days. It is the tolerance allowed for a found return.
constexpr double kSecondDays = 1.0 / 86'400.0;

// Where a test needs the birth as an instant, it reads these fields as UTC.
struct Birth {
  int year = 1990, month = 5, day = 15, hour = 10, minute = 30;
  std::optional<double> latitude = 28.6139, longitude = 77.2090;  // New Delhi
};

// Builds a chart holding just what the annual chart needs: an Ascendant row with its sign, a Sun
// row with its longitude, and the birth data. Passing nullopt leaves that value out. The Sun row's
// sign stays 1 whatever the longitude, so a test that depends on the Sun's place must rely on the
// longitude.
models::KundaliModelPtr chartWith(const Birth& b, std::optional<std::int64_t> lagna, std::optional<double> sun) {
  FixedClock clock;
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  auto rows = std::make_shared<models::PlanetsList>();
  rows->push_back(models::Planets::create({.name = "Ascendant", .zodiacNumber = lagna}));
  rows->push_back(models::Planets::create({.name = "Sun", .zodiacNumber = 1, .rawPosition = sun}));
  fields.ascendantPlanets = rows;
  models::KundaliDetailModelFields data;
  data.year = b.year;
  data.month = b.month;
  data.day = b.day;
  data.hour = b.hour;
  data.minute = b.minute;
  data.latitude = b.latitude;
  data.longitude = b.longitude;
  fields.data = models::KundaliDetailModel::create(data);
  return models::KundaliModel::create(std::move(fields));
}

// Adds the milliseconds as a fraction of a day, which is right only as long as julianDayFromUtc
// leaves them out.
double jdOf(const DateTime& t) {
  return TransitTimelineCalculator::julianDayFromUtc(t) + t.toUtc().millisecond() / 86'400'000.0;
}

// A Sun moving at its mean rate that stands on `natal` at `root`.
SunAt meanSun(double natal, const DateTime& root) {
  const double rootJd = jdOf(root);
  return [=](double jd) {
    // std::fmod keeps the sign of its first argument, so dates well before the root come out
    // negative and need a full turn added. With a natal 42.5, fifty days earlier gives 42.5 -
    // 49.28 = -6.78, returned as 353.22.
    double l = std::fmod(natal + (jd - rootJd) * 0.9856, 360.0);
    return l < 0 ? l + 360.0 : l;
  };
}

// --- swetest, the library's own command-line program, as the reference ---

std::string dataDir() { return test::assetsDir() + "/emp"; }

// The -head option drops swetest's heading lines, so the callers can read the number straight from
// the start of the output.
std::string swetest(const std::string& args) { return test::swetest(args + " -head"); }

// Nine decimals of a day are less than a tenth of a millisecond, far finer than the one-second
// steps compared later.
std::string atJd(double jd) {
  char text[64];
  std::snprintf(text, sizeof text, "-bj%.9f -ut", jd);
  return text;
}

// The Lahiri longitude of the Sun at a Julian day (UT), as swetest prints it.
double swetestSun(double jd) { return std::strtod(swetest(atJd(jd) + " -p0 -fl -sid1").c_str(), nullptr); }

// The Lahiri Placidus ascendant at a place.
double swetestAscendant(double jd, double latitude, double longitude) {
  char house[96];
  // swetest expects the longitude before the latitude, the reverse of this function's parameters.
  std::snprintf(house, sizeof house, " -p0 -fPl -sid1 -house%.4f,%.4f,P", longitude, latitude);
  std::stringstream lines(swetest(atJd(jd) + house));
  std::string line;
  while (std::getline(lines, line)) {
    // The output has other lines too, so the wanted one is found by its label, and reading starts
    // after the nine letters of "Ascendant".
    if (line.rfind("Ascendant", 0) == 0) return std::strtod(line.c_str() + 9, nullptr);
  }
  // NaN marks output without an ascendant line. The caller must test for it before turning the
  // value into a sign.
  return std::nan("");
}

// The signed shorter arc, from -180 to 180, so values on both sides of 0 Aries compare properly:
// 359 against 1 gives -2, not 358.
double difference(double a, double b) { return std::remainder(a - b, 360.0); }

}  // namespace

TEST(Varshaphal, SolarReturnIsBisectedToTheSecond) {
  const DateTime birth = DateTime::utc(1990, 5, 15, 10, 30);
  struct Case {
    int age;
    DateTime root;
  };
  // The roots fall on both sides of the birthday. The last is 4 days 22.5 hours before it, just
  // inside the five days searched either way.
  const Case cases[] = {
      {0, birth},                                                   // the birth itself
      {30, DateTime::utc(2020, 5, 14, 21, 7, 13)},                  // the day before the birthday
      {31, DateTime::utc(2021, 5, 19, 23, 59, 59)},                 // four days after
      {12, DateTime::utc(2002, 5, 10, 12, 0)},                      // near the window's edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    const auto found = VarshaphalEngine::solarReturn(c.age, birth, meanSun(42.5, c.root), 42.5);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->isUtc());
    EXPECT_LE(std::fabs(jdOf(*found) - jdOf(c.root)), kSecondDays);
  }
  // More than five days away: no return in the window.
  EXPECT_FALSE(VarshaphalEngine::solarReturn(30, birth, meanSun(42.5, DateTime::utc(2020, 5, 21)), 42.5));
  // The difference jumping from +180 to -180 is not a return.
  const SunAt opposite = [](double jd) { return std::fmod(222.5 + (jd - 2458980.0) * 0.9856 + 3600.0, 360.0); };
  // This Sun stands 180 degrees from the natal one at noon on 10 May 2020, an hour and a half
  // after the window opens. The sign of the difference flips there without passing zero, so a sign
  // change alone must not count as a root. Adding 3600, ten full turns, keeps the argument of fmod
  // positive.
  EXPECT_FALSE(VarshaphalEngine::solarReturn(30, birth, opposite, 42.5));
  // A Sun that cannot be calculated must give no return, not a time from the middle of the search.
  EXPECT_FALSE(VarshaphalEngine::solarReturn(30, birth, [](double) { return std::nan(""); }, 42.5));
}

TEST(Varshaphal, MunthaAndOffices) {
  const Birth b;
  const auto chart = chartWith(b, 4, 30.5);  // Cancer lagna, Sun in Taurus
  const DateTime birth = DateTime::utc(1990, 5, 15, 10, 30);
  // The return of 2020 lands on a Sunday (2020-05-17).
  const SunAt sun = meanSun(30.5, DateTime::utc(2020, 5, 17, 8));
  // The same sign whatever the moment, so the houses can be worked out by hand.
  const AscendantAt libra = [](const DateTime&) { return 7; };

  const auto age30 = VarshaphalEngine::forAge(*chart, 30, sun, libra);
  ASSERT_TRUE(age30.has_value());
  EXPECT_EQ(age30->age, 30);
  EXPECT_EQ(age30->year, 2020);
  // Counted one sign a year from the natal lagna: (4 - 1 + 30) % 12 + 1 = 10.
  EXPECT_EQ(age30->munthaSign, 10);  // thirty signs on from Cancer: Capricorn
  EXPECT_EQ(age30->varshaLagnaSign, 7);
  // The house count includes the starting sign: 10 - 7 + 1 = 4.
  EXPECT_EQ(age30->munthaHouse, 4);  // Capricorn is the 4th from Libra
  // Three of the lords follow from signs: Cancer gives the Moon, Capricorn Saturn and Libra Venus.
  // The Sun comes from the Sunday of the return. The comparison covers the order of the offices as
  // well as their lords.
  const std::vector<std::pair<VarshaphalOffice, std::string>> offices = {
      {VarshaphalOffice::janmaLagnaLord, "Moon"},
      {VarshaphalOffice::munthaLord, "Saturn"},
      {VarshaphalOffice::triratriLord, "Venus"},
      {VarshaphalOffice::dinaRatriLord, "Sun"},
      {VarshaphalOffice::varshaLagnaLord, "Venus"}};
  EXPECT_EQ(age30->offices, offices);
  EXPECT_EQ(age30->office(VarshaphalOffice::munthaLord), "Saturn");
  // The start and the end are checked apart, because the clock time between them comes from the
  // bisection and may differ by a second.
  EXPECT_TRUE(age30->toString().starts_with("Varshaphal 2020 (age 30): return 2020-05-17 ")) << age30->toString();
  EXPECT_TRUE(age30->toString().ends_with("Z, Muntha in Capricorn (bhav 4)")) << age30->toString();

  // Age 0 and age 12 bring the muntha back to the natal lagna.
  const auto age0 = VarshaphalEngine::forAge(*chart, 0, meanSun(30.5, birth), libra);
  ASSERT_TRUE(age0.has_value());
  EXPECT_EQ(age0->munthaSign, 4);
  EXPECT_LE(std::fabs(jdOf(age0->returnTime) - jdOf(birth)), kSecondDays);
  // The Sun rooted in 2020 serves here too: a turn at 0.9856 degrees a day takes about 365.26
  // days, so in 2002 it still returns near 17 May, inside the window.
  EXPECT_EQ(VarshaphalEngine::forAge(*chart, 12, sun, libra)->munthaSign, 4);

  // Without coordinates: no varsha lagna, no muntha house, four offices.
  const auto placeless = VarshaphalEngine::forAge(*chart, 30, sun, AscendantAt{});
  ASSERT_TRUE(placeless.has_value());
  EXPECT_FALSE(placeless->varshaLagnaSign.has_value());
  EXPECT_FALSE(placeless->munthaHouse.has_value());
  EXPECT_EQ(placeless->offices.size(), 4u);
  EXPECT_FALSE(placeless->office(VarshaphalOffice::varshaLagnaLord).has_value());
  EXPECT_TRUE(placeless->toString().ends_with("Z, Muntha in Capricorn")) << placeless->toString();

  // An ascendant that could not be worked out counts as none, so no muntha
  // house is counted from sign 0.
  const auto unknown = VarshaphalEngine::forAge(*chart, 30, sun, [](const DateTime&) { return 0; });
  ASSERT_TRUE(unknown.has_value());
  EXPECT_FALSE(unknown->varshaLagnaSign.has_value());
  EXPECT_FALSE(unknown->munthaHouse.has_value());
  EXPECT_EQ(unknown->offices.size(), 4u);

  // What a chart must carry.
  EXPECT_FALSE(VarshaphalEngine::forAge(*chartWith(b, std::nullopt, 30.5), 30, sun, libra));
  EXPECT_FALSE(VarshaphalEngine::forAge(*chartWith(b, 4, std::nullopt), 30, sun, libra));

  const auto range = VarshaphalEngine::forAgeRange(*chart, 28, 32, sun, libra);
  std::vector<int> munthas;
  for (const VarshaphalChart& c : range) munthas.push_back(c.munthaSign);
  // Both ends of the range are included: five ages, starting at (4 - 1 + 28) % 12 + 1 = 8.
  EXPECT_EQ(munthas, (std::vector<int>{8, 9, 10, 11, 12}));
  // Ages without a chart are left out.
  EXPECT_TRUE(VarshaphalEngine::forAgeRange(*chartWith(b, 4, std::nullopt), 28, 32, sun, libra).empty());
}

TEST(Varshaphal, AgeAt) {
  const auto chart = chartWith(Birth{}, 4, 30.5);
  // Age goes by the calendar date: it is still 29 a minute before the birthday begins, and 30 from
  // its midnight, although the birth was at 10:30.
  EXPECT_EQ(VarshaphalService::ageAt(*chart, DateTime::utc(2020, 5, 14, 23, 59)), 29);
  EXPECT_EQ(VarshaphalService::ageAt(*chart, DateTime::utc(2020, 5, 15)), 30);
  // The month is weighed before the day: 30 April is before the birthday though 30 is more than
  // 15, and 1 June is after it though 1 is less.
  EXPECT_EQ(VarshaphalService::ageAt(*chart, DateTime::utc(2020, 4, 30)), 29);
  EXPECT_EQ(VarshaphalService::ageAt(*chart, DateTime::utc(2020, 6, 1)), 30);
  // A date before the birth gives 0, not a negative age.
  EXPECT_EQ(VarshaphalService::ageAt(*chart, DateTime::utc(1980, 1, 1)), 0);

  FixedClock clock;
  // A chart without birth data also gives 0, so 0 does not tell a first year from an unknown
  // birth.
  EXPECT_EQ(VarshaphalService::ageAt(*models::KundaliModel::empty(clock), DateTime::utc(2020, 1, 1)), 0);
}

TEST(Varshaphal, SolarReturnsMatchSwetest) {
  ephemeris::SwissEphemeris::setDataPath(dataDir());
  ephemeris::SwissEphemeris eph;
  const Birth b;
  const double birthJd = jdOf(DateTime::utc(b.year, b.month, b.day, b.hour, b.minute));
  double natalSun = 0;
  {
    auto session = eph.session();
    // The mode has to be set before the sidereal calculation, or the natal longitude could rest on
    // another ayanamsa than the returns compared with it. The enclosing scope ends this session
    // before the service uses the same ephemeris.
    session->setSiderealMode(ephemeris::ayanamsa::lahiri, 0, 0);
    natalSun = session->calcUt(birthJd, ephemeris::body::sun, ephemeris::flag::sidereal).longitude;
  }
  const auto chart = chartWith(b, 4, natalSun);
  const std::vector<VarshaphalChart> years = VarshaphalService(eph).yearsFor(*chart, 29, 31);
  ASSERT_EQ(years.size(), 3u);
  EXPECT_EQ(ephemeris::SwissEphemeris::siderealMode(), ephemeris::ayanamsa::lahiri | 1024);
  for (const VarshaphalChart& year : years) {
    SCOPED_TRACE(year.toString());
    EXPECT_EQ(year.year, b.year + year.age);
    // The lagna sign 4 was put into the chart by hand, so the expected muntha follows from the age
    // alone, whatever the ephemeris says.
    EXPECT_EQ(year.munthaSign, (4 - 1 + year.age) % 12 + 1);
    ASSERT_TRUE(year.varshaLagnaSign.has_value());
    ASSERT_TRUE(year.munthaHouse.has_value());
    EXPECT_EQ(year.offices.size(), 5u);
    // Within a day of the birthday.
    EXPECT_LT(std::fabs(jdOf(year.returnTime) -
                        jdOf(DateTime::utc(b.year + year.age, b.month, b.day, b.hour, b.minute))),
              1.0);
  }

  // Placed after the checks that need no reference program, so those run whether or not swetest is
  // at hand.
  REQUIRE_SWETEST();
  for (const VarshaphalChart& year : years) {
    SCOPED_TRACE(year.toString());
    const double jd = jdOf(year.returnTime);
    // swetest's Sun is short of the natal longitude a second before the
    // return and past it a second after.
    EXPECT_LT(difference(swetestSun(jd - kSecondDays), natalSun), 0);
    // Together with the check before it, this encloses the crossing within two seconds and shows
    // that the Sun passes the natal point going forward.
    EXPECT_GT(difference(swetestSun(jd + kSecondDays), natalSun), 0);
    // At the mean rate the Sun covers 0.9856 / 86,400, about 1.14e-5 degrees, in a second, so the
    // limit allows roughly one second of error.
    EXPECT_NEAR(difference(swetestSun(jd), natalSun), 0, 1.2e-5);  // the Sun's motion in a second
    const double ascendant = swetestAscendant(jd, *b.latitude, *b.longitude);
    ASSERT_FALSE(std::isnan(ascendant));
    // Each sign spans 30 degrees and counting starts at 1: an ascendant of 185 degrees gives 6 + 1
    // = 7, Libra.
    EXPECT_EQ(year.varshaLagnaSign, static_cast<int>(std::floor(ascendant / 30.0)) + 1);
  }
}

TEST(Varshaphal, TextualForms) {
  EXPECT_EQ(toString(VarshaphalOffice::triratriLord), "VarshaphalOffice.triratriLord");
  EXPECT_EQ(label(VarshaphalOffice::dinaRatriLord), "Lord of the weekday the year begins");
  EXPECT_EQ(label(VarshaphalOffice::varshaLagnaLord), "Lord of the annual ascendant");
}
