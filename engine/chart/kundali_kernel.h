#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "models/planets.h"

namespace tarvano::ephemeris {
class Ephemeris;
}

// The chart kernel: one moment, one place and one sidereal mode turned into
// the raw material of a birth chart through the Swiss Ephemeris (sidereal
// positions, Placidus cusps, mean nodes, rising and setting of the Sun and
// the Moon), plus the sign, house and bhava arithmetic on top.
namespace tarvano::chart {

// A chart that cannot be computed from what it was given (missing birth
// data, a place or date the ephemeris cannot serve). what() is a plain
// sentence for the user.
class ChartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one computation is run for.
struct KundaliComputeInput {
  int year = 0;  // UTC calendar date (Gregorian)
  int month = 0;
  int day = 0;
  double hour = 0;  // UTC time of day as a decimal hour (14.5 is 14:30)
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  // IANA zone of the place; only for showing rising and setting times.
  std::optional<std::string> timezone;
  int siderealMode = 1;  // ephemeris sidereal mode, 0..46
  // Whether the Sun's record gets its rising and setting texts: a third of
  // the kernel's ephemeris work, which a page that shows the day's own
  // sunrise (the panchang's) does without.
  bool sunRiseAndSet = true;
};

struct KundaliComputeResult {
  // Ascendant, Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn, Uranus,
  // Neptune, Pluto, Rahu, Ketu; houses counted from the ascendant's sign.
  models::PlanetsListPtr ascendantPlanets;
  // The twelve bodies (no ascendant), houses counted from the Moon's sign
  // and from the Sun's sign.
  models::PlanetsListPtr moonPlanets;
  models::PlanetsListPtr sunPlanets;
  int ascendantSign = 0;  // 1..12, 0 when undefined
  int moonSign = 0;
  int sunSign = 0;
  double sunLongitude = 0;  // sidereal, degrees
  double moonLongitude = 0;
  // Bhava middles, house 1 first; the KP houses start at the same points, so
  // both members share one list.
  models::DegreesPtr bhavaMadhyas;
  models::DegreesPtr kpCuspStarts;
  // Inside the polar circles Placidus houses do not exist and the ephemeris
  // delivers Porphyry cusps instead: the chart stands, but the user is told.
  bool porphyryHouses = false;
};

// Runs one computation with the ephemeris held for its whole length, so no
// other computation can change the sidereal mode in between. The mode set
// here stays in force afterwards (other engines read positions under it).
// Throws ChartError for an input the ephemeris cannot serve (latitude
// beyond a pole, a date outside the data files), EphemerisError with the
// library's text when a call fails, and UnknownTimeZoneError for a zone the
// database lacks; never returns a partial result.
KundaliComputeResult _runKundaliKernel(ephemeris::Ephemeris& ephemeris, const KundaliComputeInput& input);

// The cusps (cusps[1..12], cusps[0] unused) as bhava middles when they are
// usable: at least 13 values, cusps 1..12 finite, cusp 1 within 0.001 degree
// of the ascendant and every span from one cusp to the next (12 to 1
// included) above 0 and below 180 degrees; otherwise nothing.
std::optional<std::vector<double>> bhavaMadhyasFromCusps(const std::vector<double>& cusps, double ascendant);

// (ascendant + 30(i-1)) mod 360 for i = 1..12.
std::vector<double> equalBhavaMadhyas(double ascendant);

// The start of each house half way from the previous middle to its own
// (house 1's previous middle is house 12's).
std::vector<double> bhavaStartsFromMadhyas(const std::vector<double>& madhyas);

// The house (1..12) whose arc from its start to the next start holds the
// longitude; a longitude on a start belongs to the house starting there.
// House 1 when no arc holds it (a longitude that is not a number).
int bhavaFromStarts(const std::vector<double>& starts, double longitude);

// Rahu and Ketu from the mean nodes of the Moon (sidereal), Rahu first,
// with their whole-sign, bhav chalit and KP houses. Call with the sidereal
// mode already set.
models::PlanetsList _buildRahuKetu(ephemeris::Ephemeris& ephemeris, const std::vector<double>& bhavaStarts,
                                   const std::vector<double>& bhavaMadhyas, int ascendantSign, double julianDay);

enum class RiseOrSet { rise, set };

// The first rise (or set) of the body after the Julian day at the place, as
// the local time "hh:mm AM" of the zone; "--" when the body does not rise
// (or set) there or when there is no zone name. Throws UnknownTimeZoneError
// for a zone the database lacks (only when there is an event to show).
std::string _computeRiseOrSetTime(ephemeris::Ephemeris& ephemeris, int body, const std::optional<std::string>& zone,
                                  RiseOrSet event, double julianDay, double latitude, double longitude);

}  // namespace tarvano::chart
