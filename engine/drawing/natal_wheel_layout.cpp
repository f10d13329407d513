/*
 * Places the bodies of a natal wheel and names its wedges. planetAngle turns a house and a degree
 * into a screen angle, and resolveCollisions uses it to anchor each body and push crowded ones
 * inward. The ring rotation, wedge angles and sign names follow the same zero point, the start of
 * the ascendant's sign at the left, so a change to one mapping must be made in all of them.
 */
#include "drawing/natal_wheel_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

#include "utils/constants.h"
#include "utils/helpers.h"

namespace tarvano::drawing {

namespace {

constexpr double kPi = std::numbers::pi;

bool isAscendant(const models::PlanetsFields& planet) { return planet.name && *planet.name == "Ascendant"; }

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kAbbreviations = {{
    {"Sun", "Su"},
    {"Moon", "Mo"},
    {"Mercury", "Me"},
    {"Venus", "Ve"},
    {"Mars", "Ma"},
    {"Jupiter", "Ju"},
    {"Saturn", "Sa"},
    {"Uranus", "Ur"},
    {"Neptune", "Ne"},
    {"Pluto", "Pl"},
    {"Rahu", "Ra"},
    {"Ketu", "Ke"},
    {"Ascendant", "Asc"},
}};

}  // namespace

std::optional<double> planetAngle(const models::PlanetsFields& planet) {
  std::optional<std::int64_t> house = planet.houseNumber;
  if (!house && isAscendant(planet)) house = 1;
  if (!house || !planet.position) return std::nullopt;
  double degree = 0;
  try {
    degree = utils::Helpers::DMS2DecimalDegree(*planet.position);
  } catch (const std::exception&) {
    // An unreadable position costs only this body its place; the rest of the wheel is still laid
    // out.
    return std::nullopt;
  }
  if (!std::isfinite(degree)) return std::nullopt;
  // House 4 at 10 degrees gives 100, so the angle is 80 degrees, near the bottom because y grows
  // downward. House 12 reaches almost -180 degrees, next to house 1 at 180.
  const double lambda = degree + static_cast<double>(*house - 1) * 30.0;
  return (180.0 - lambda) * kPi / 180.0;
}

std::vector<PlacedPlanet> resolveCollisions(const models::PlanetsList& planets, const Point& centre, double radius,
                                            double threshold) {
  std::vector<PlacedPlanet> placed;
  placed.reserve(planets.size());
  const auto anchor = [&](PlacedPlanet& p) {
    p.x = centre.x + p.radiusFactor * radius * std::cos(p.angle);
    p.y = centre.y + p.radiusFactor * radius * std::sin(p.angle);
  };
  for (const models::PlanetsPtr& planet : planets) {
    if (!planet) continue;
    const std::optional<double> angle = planetAngle(*planet);
    if (!angle) continue;
    PlacedPlanet p{planet, *angle, kNatalStartRadius, 0, 0};
    anchor(p);
    placed.push_back(std::move(p));
  }
  // The order decides who yields: the body with the smaller angle stays, and equal angles keep
  // their list order.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const PlacedPlanet& a, const PlacedPlanet& b) { return a.angle < b.angle; });
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const double delta = std::abs(placed[j].angle - placed[i].angle);
      // The second test catches neighbours across the left side: 179 and -179 degrees differ by
      // 358, but are only 2 apart. Angles stay fixed in this loop, so three bodies at one angle
      // end at 0.72, 0.62 and 0.52.
      if (delta < threshold || 2 * kPi - delta < threshold) {
        placed[j].radiusFactor -= kNatalRadiusStep;
        anchor(placed[j]);
      }
    }
  }
  return placed;
}

double outerRingRotationDegrees(const models::PlanetsFields& ascendant) {
  if (ascendant.zodiacNumber && *ascendant.zodiacNumber >= 1 && *ascendant.zodiacNumber <= 12) {
    return static_cast<double>(*ascendant.zodiacNumber - 1) * 30.0;
  }
  if (ascendant.rawPosition && std::isfinite(*ascendant.rawPosition)) {
    // The second remainder brings negative longitudes into range: -10 becomes 350, whose sign
    // starts at 330.
    const double longitude = std::fmod(std::fmod(*ascendant.rawPosition, 360.0) + 360.0, 360.0);
    return std::floor(longitude / 30.0) * 30.0;
  }
  return 0;
}

double wheelSectorAngle(int b) { return (195.0 - 30.0 * b) * kPi / 180.0; }

std::string_view wheelSignName(std::int64_t ascendantSign, int b) {
  if (ascendantSign < 1 || ascendantSign > 12) return "";
  // Sign 12 gives index 11 for wedge 1 and wraps to 0 for wedge 2.
  const auto index = static_cast<std::size_t>(((ascendantSign + b - 2) % 12 + 12) % 12);
  return utils::zodiacSigns[index].name;
}

std::string natalAbbreviation(const std::optional<std::string>& name) {
  if (!name) return "";
  for (const auto& [full, abbreviation] : kAbbreviations) {
    if (full == *name) return std::string(abbreviation);
  }
  return *name;
}

models::PlanetsList retrogradeBodies(const models::PlanetsList& planets) {
  models::PlanetsList out;
  for (const models::PlanetsPtr& p : planets) {
    // A missing retrograde flag counts as not retrograde.
    if (p && p->isRetrograde.value_or(false) && !isAscendant(*p)) out.push_back(p);
  }
  return out;
}

}  // namespace tarvano::drawing
