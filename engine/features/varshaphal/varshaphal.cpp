/*
 * Finds the moment the Sun comes back to its natal longitude in a given year of life and derives
 * an annual chart from it. yearsFor sets the sidereal mode, wraps the ephemeris session in two
 * callbacks and passes them to forAgeRange, which calls forAge for each age. forAge gets the
 * instant from solarReturn, then works out the signs, the Muntha house and the office lords. The
 * engine functions reach the ephemeris only through those callbacks, so the mode has to be set
 * before they run. Absent birth data or a return that is not found gives no chart instead of an
 * error.
 */
#include "features/varshaphal/varshaphal.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "ephemeris/ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/calendar.h"

namespace tarvano::varshaphal {

namespace {

using transits::TransitTimelineCalculator;

// Swiss Ephemeris option bit of a sidereal mode: its t0 is given in UT.
constexpr int kSiderealBitUserUt = 1024;
// The return is looked for this many days either side of the anniversary,
// in steps of a quarter day, and bisected down to one second.
constexpr double kWindowDays = 5.0;
constexpr double kStepDays = 0.25;
constexpr double kSecondDays = 1.0 / 86'400.0;
// A sign change of the difference across more than this is the jump from
// +180 to -180 degrees, not a return.
constexpr double kJumpGuardDegrees = 90.0;

constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
constexpr std::array<std::string_view, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",
                                                         "Sun",     "Mercury", "Venus",  "Mars",
                                                         "Jupiter", "Saturn", "Saturn", "Jupiter"};
// Monday = 1 .. Sunday = 7.
constexpr std::array<std::string_view, 7> kWeekdayLords = {"Moon", "Mars", "Mercury", "Jupiter",
                                                           "Venus", "Saturn", "Sun"};

struct OfficeText {
  std::string_view name;
  std::string_view label;
};
// label and toString index this table by the enumerator's value, so the rows must stay in the
// order of the enum.
constexpr std::array<OfficeText, 5> kOffices = {{
    {"varshaLagnaLord", "Lord of the annual ascendant"},
    {"janmaLagnaLord", "Lord of the natal ascendant"},
    {"munthaLord", "Lord of the Muntha sign"},
    {"triratriLord", "Lord of the annual Sun sign"},
    {"dinaRatriLord", "Lord of the weekday the year begins"},
}};

std::string signLord(int sign) {
  return std::string(sign >= 1 && sign <= 12 ? kSignLords[static_cast<std::size_t>(sign - 1)] : "---");
}

// A weekday outside 1 to 7 falls back to "Sun", unlike signLord, which answers "---" for a sign
// out of range.
std::string weekdayLord(int weekday) {
  return std::string(weekday >= 1 && weekday <= 7 ? kWeekdayLords[static_cast<std::size_t>(weekday - 1)] : "Sun");
}

double reduce360(double longitude) {
  double l = std::fmod(longitude, 360.0);
  if (l < 0) l += 360.0;
  // A tiny negative remainder such as -1e-17 plus 360 rounds to exactly 360.0, which
  // signOfLongitude would answer with 0, so it is folded back to 0.
  if (l >= 360.0) l = 0.0;
  return l;
}

// (a - b) reduced into (-180, 180].
double signedDifference(double a, double b) {
  // fmod leaves a value between -360 and 360, so one correction is enough. For a = 10 and b = 350,
  // -340 becomes 20; for a = 350 and b = 10, 340 becomes -20.
  double d = std::fmod(a - b, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

const models::Planets* rowNamed(const models::PlanetsList& rows, std::string_view name) {
  for (const auto& row : rows) {
    if (row && row->name && *row->name == name) return row.get();
  }
  return nullptr;
}

// Moves a sign of 1 to 12 on by a number of steps, working from zero so the remainder wraps
// cleanly. Sign 11 and 3 steps give (10 + 3) mod 12 = 1, hence sign 2.
int sliceOf(int sign, int steps) { return static_cast<int>(calendar::floorMod(sign - 1 + steps, 12)) + 1; }

}  // namespace

std::string_view label(VarshaphalOffice office) { return kOffices[static_cast<std::size_t>(office)].label; }

std::string toString(VarshaphalOffice office) {
  return "VarshaphalOffice." + std::string(kOffices[static_cast<std::size_t>(office)].name);
}

std::optional<std::string> VarshaphalChart::office(VarshaphalOffice which) const {
  for (const auto& [o, planet] : offices) {
    if (o == which) return planet;
  }
  return std::nullopt;
}

std::string VarshaphalChart::toString() const {
  std::string text = "Varshaphal " + std::to_string(year) + " (age " + std::to_string(age) + "): return " +
                     returnTime.toString() + ", Muntha in " +
                     std::string(munthaSign >= 1 && munthaSign <= 12
                                     ? kSignNames[static_cast<std::size_t>(munthaSign - 1)]
                                     : "---");
  if (munthaHouse) text += " (bhav " + std::to_string(*munthaHouse) + ")";
  return text;
}

// Samples the difference between the Sun and its natal longitude across the window, then bisects
// the first pair of neighbouring samples that brackets zero. None is returned when no pair does.
std::optional<DateTime> VarshaphalEngine::solarReturn(int age, const DateTime& birth, const SunAt& sunAt,
                                                      double natalSun) {
  const LocalFields b = birth.toUtc().fields();
  const double anniversary = TransitTimelineCalculator::julianDayFromUtc(
      DateTime::utc(static_cast<std::int64_t>(b.year) + age, b.month, b.day, b.hour, b.minute));
  auto delta = [&](double jd) { return signedDifference(sunAt(jd), natalSun); };

  double g = anniversary - kWindowDays;
  double dg = delta(g);
  // Ten days in quarter-day steps make 40 steps, with k = 20 falling on the anniversary itself.
  const int steps = static_cast<int>(2 * kWindowDays / kStepDays);
  for (int k = 1; k <= steps; ++k) {
    double m = anniversary - kWindowDays + k * kStepDays;
    const double dm = delta(m);
    // A NaN difference fails all these comparisons, so a longitude that is not finite ends as no
    // return.
    const bool crosses = (dg <= 0 && dm >= 0) || (dg >= 0 && dm <= 0);
    // The Sun moves about one degree a day, so around a true return the two magnitudes add up to
    // roughly 0.25. At the jump they add up to nearly 360.
    if (crosses && std::fabs(dg) + std::fabs(dm) < kJumpGuardDegrees) {
      const bool lowerNegative = dg < 0;
      while (true) {
        const double mid = (g + m) / 2;
        // A quarter day is 21,600 seconds, so 15 halvings bring the bracket to about 0.66 seconds.
        // Its midpoint is then less than half a second from the crossing.
        if (m - g <= kSecondDays) return TransitTimelineCalculator::utcFromJulianDay(mid);
        // The lower end moves up only while the midpoint has the sign seen at the lower end, which
        // keeps the crossing between g and m.
        if ((delta(mid) < 0) == lowerNegative) {
          g = mid;
        } else {
          m = mid;
        }
      }
    }
    // The upper sample becomes the next lower one, so the Sun is computed once per sample.
    g = m;
    dg = dm;
  }
  return std::nullopt;
}

std::optional<VarshaphalChart> VarshaphalEngine::forAge(const models::KundaliModel& chart, int age,
                                                        const SunAt& sunAt, const AscendantAt& ascendantAt) {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return std::nullopt;
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  const auto& lagnaRow = rows.front();
  // The first row is taken as the ascendant by position, while the Sun is looked up by name. The
  // range check protects the cast and the sign arithmetic below.
  if (!lagnaRow || !lagnaRow->zodiacNumber || *lagnaRow->zodiacNumber < 1 || *lagnaRow->zodiacNumber > 12) {
    return std::nullopt;
  }
  const models::Planets* sun = rowNamed(rows, "Sun");
  if (!sun || !sun->rawPosition) return std::nullopt;
  const int lagna = static_cast<int>(*lagnaRow->zodiacNumber);
  const double natalSun = *sun->rawPosition;

  // A missing hour or minute counts as 0. The birth time only places the search window; the return
  // itself is fixed by the natal Sun's longitude.
  const DateTime birth =
      DateTime::utc(*data->year, *data->month, *data->day, data->hour.value_or(0), data->minute.value_or(0));
  const std::optional<DateTime> returnTime = solarReturn(age, birth, sunAt, natalSun);
  if (!returnTime) return std::nullopt;

  VarshaphalChart result;
  result.age = age;
  result.returnTime = *returnTime;
  result.year = returnTime->toUtc().year();
  // The Muntha moves one sign a year from the natal ascendant. For lagna 5 and age 30, (4 + 30)
  // mod 12 = 10, which is sign 11.
  result.munthaSign = sliceOf(lagna, age);
  if (ascendantAt) {
    // An ascendant that could not be worked out (0) counts as none: a
    // muntha house counted from it would be meaningless.
    const int v = ascendantAt(*returnTime);
    if (v >= 1 && v <= 12) {
      result.varshaLagnaSign = v;
      // Houses count inclusively, so the ascendant's own sign is house 1. Muntha 2 from ascendant
      // 11 gives floorMod(-9, 12) = 3, hence house 4.
      result.munthaHouse = static_cast<int>(calendar::floorMod(result.munthaSign - v, 12)) + 1;
    }
  }

  const int sunSign = transits::signOfLongitude(std::isfinite(natalSun) ? reduce360(natalSun) : natalSun);
  result.offices.emplace_back(VarshaphalOffice::janmaLagnaLord, signLord(lagna));
  result.offices.emplace_back(VarshaphalOffice::munthaLord, signLord(result.munthaSign));
  result.offices.emplace_back(VarshaphalOffice::triratriLord, signLord(sunSign));
  result.offices.emplace_back(VarshaphalOffice::dinaRatriLord, weekdayLord(returnTime->toUtc().weekday()));
  // Without an annual ascendant this office is left out, and office() then answers none for it.
  if (result.varshaLagnaSign) {
    result.offices.emplace_back(VarshaphalOffice::varshaLagnaLord, signLord(*result.varshaLagnaSign));
  }
  return result;
}

std::vector<VarshaphalChart> VarshaphalEngine::forAgeRange(const models::KundaliModel& chart, int firstAge,
                                                           int lastAge, const SunAt& sunAt,
                                                           const AscendantAt& ascendantAt) {
  std::vector<VarshaphalChart> charts;
  for (int age = firstAge; age <= lastAge; ++age) {
    // Ages that yield no chart are skipped, so the result may be shorter than the range; callers
    // should read each chart's age instead of its position.
    if (std::optional<VarshaphalChart> c = forAge(chart, age, sunAt, ascendantAt)) charts.push_back(std::move(*c));
  }
  return charts;
}

std::vector<VarshaphalChart> VarshaphalService::yearsFor(const models::KundaliModel& chart, int firstAge,
                                                         int lastAge) const {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return {};

  namespace eph = ephemeris;
  auto session = ephemeris_->session();
  // The reference value is read under whatever mode was set before; the
  // library ignores it for Lahiri, a predefined mode.
  const DateTime mid = DateTime::utc(*data->year + (firstAge + lastAge) / 2, *data->month, *data->day);
  const double reference = session->ayanamsaUt(TransitTimelineCalculator::julianDayFromUtc(mid), eph::flag::sidereal);
  session->setSiderealMode(eph::ayanamsa::lahiri | kSiderealBitUserUt, 0, reference);

  // Stays empty without finite coordinates, and forAge then leaves out the annual ascendant, the
  // Muntha house and the office that depends on them.
  AscendantAt ascendantAt;
  if (data->latitude && data->longitude && std::isfinite(*data->latitude) && std::isfinite(*data->longitude)) {
    const double latitude = *data->latitude;
    const double longitude = *data->longitude;
    // The callbacks hold the session by reference, so they must not outlive this function;
    // forAgeRange finishes with them before it returns.
    ascendantAt = [&session, latitude, longitude](const DateTime& moment) {
      const double jd = TransitTimelineCalculator::julianDayFromUtc(moment.toUtc());
      const double ascendant =
          session->housesEx(jd, eph::flag::sidereal, latitude, longitude, eph::house::placidus).ascendant();
      // 0 lies outside the signs 1 to 12, and forAge reads it as no ascendant.
      if (!std::isfinite(ascendant)) return 0;
      return transits::signOfLongitude(reduce360(ascendant));
    };
  }
  const SunAt sunAt = [&session](double jd) {
    return reduce360(session->calcUt(jd, eph::body::sun, eph::flag::sidereal).longitude);
  };
  return VarshaphalEngine::forAgeRange(chart, firstAge, lastAge, sunAt, ascendantAt);
}

// Completed years at the moment, by the calendar fields it carries, with no conversion to UTC. A
// missing birth date or a moment before birth gives 0.
int VarshaphalService::ageAt(const models::KundaliModel& chart, const DateTime& moment) {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day) return 0;
  const LocalFields t = moment.fields();
  std::int64_t age = t.year - *data->year;
  // The year counts only once the birthday is reached: for a birth on 15 June 1990, 14 June 2025
  // gives 34 and 15 June gives 35.
  if (t.month < *data->month || (t.month == *data->month && t.day < *data->day)) --age;
  return age < 0 ? 0 : static_cast<int>(age);
}

}  // namespace tarvano::varshaphal
