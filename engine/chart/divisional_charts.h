#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "models/kundali_model.h"
#include "models/planets.h"

// The whole-sign charts derived from a birth chart's bodies: house lists,
// house signs, the hora chart and the sixteen divisional charts.
namespace tarvano::chart {

// The divisional charts in the order they are computed and published.
inline constexpr std::array<int, 16> divisions = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 20, 24, 30, 40, 60};

// Twelve lists, house 1 first: each record in list h - 1 for its house h
// read from `house` (absent or outside 1..12: left out), in list order,
// starting with record `from`.
models::HouseListsPtr houseListsOf(const models::PlanetsList& planets,
                                   std::optional<std::int64_t> models::PlanetsFields::*house, std::size_t from = 0);

// The sign numbers of houses 1..12 when house 1 holds `firstSign`.
models::HouseSignsPtr houseSignsFrom(int firstSign);

struct DChartHelpers {
  // The thirtieth-part sign of a position (degrees within the sign): odd
  // signs Aries, Aquarius, Sagittarius, Gemini, Libra at 5, 10, 18, 25;
  // even signs Taurus, Virgo, Pisces, Capricorn, Scorpio at 5, 12, 20, 25.
  static int getD30Chart(int sign, double positionInSign);

  // The sign in division k of a body in `sign` at `positionInSign` degrees,
  // whose whole longitude is `longitude`.
  static int divisionalSign(int division, int sign, double positionInSign, double longitude);
};

// What one division gives: the house lists of the copies, the house signs
// from the sign of the first record (the ascendant), and the copies in the
// order given.
struct DivisionResult {
  models::HouseListsPtr housesWithPlanets;
  models::HouseSignsPtr houseNumber;
  models::PlanetsListPtr dplanets;
};

// Each record copied with its divisional sign (number and name) and its
// house counted from the first record's divisional sign; every other field
// unchanged.
DivisionResult divisionalChart(int division, const models::PlanetsList& ascendantPlanets);

// What every division reads of a record: its sign, its position within the
// sign and its longitude, read once for all of them.
struct DivisionInput {
  int sign = 0;
  double positionInSign = 0;
  double longitude = 0;
};
// Throws std::invalid_argument for a record without a position or whose
// longitude is not a number.
std::vector<DivisionInput> divisionInputsOf(const models::PlanetsList& ascendantPlanets);
// The same chart from the records' inputs (one per record).
DivisionResult divisionalChart(int division, const models::PlanetsList& ascendantPlanets,
                               const std::vector<DivisionInput>& inputs);

// The hora chart: the bodies without Uranus, Neptune and Pluto split into the
// Sun's hora (odd sign up to 15 degrees, even sign above 15) and the Moon's;
// the ascendant's hora is house 1 (Leo for the Sun's, Cancer for the
// Moon's), the other house 2; houses 3..12 are empty.
struct HoraChart {
  models::HouseListsPtr houses;
  models::HouseSignsPtr houseNumbers;
  models::PlanetsListPtr planets;  // the Sun's group, then the Moon's
};
HoraChart horaChart(const models::PlanetsList& ascendantPlanets);

}  // namespace tarvano::chart
