#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/chart_cell_layout.h"
#include "models/planets.h"

// The natal wheel: a circle with the start of the ascendant's sign on the
// left and twelve 30-degree wedges, one per whole-sign house, numbered
// counter-clockwise. Angles are screen angles (y down): angle θ points to
// (cos θ, sin θ) from the centre, π is the left, growing angles turn
// clockwise. The degree ring, the sign icons and the bodies all use the one
// mapping "longitude from the start of the ascendant's sign, counter-
// clockwise from the left", so a body reads its true longitude on the ring.
namespace tarvano::drawing {

struct PlacedPlanet {
  models::PlanetsPtr planet;
  double angle = 0;         // radians
  double radiusFactor = 0;  // of the wheel radius
  double x = 0;             // the marker's anchor, pixels
  double y = 0;
};

// Where the bodies start, as a fraction of the radius, and how far a body
// steps inward for each earlier body that crowds it.
inline constexpr double kNatalStartRadius = 0.72;
inline constexpr double kNatalRadiusStep = 0.1;
// Angular closeness at which bodies crowd (desktop, phone layouts).
inline constexpr double kNatalThresholdDesktop = 0.12;
inline constexpr double kNatalThresholdPhone = 0.14;

// (180 - λ) degrees in radians, λ = degree within the sign + (house - 1) x 30:
// the ascendant included, which sits at its own degree inside house 1. None
// for a record without a readable position or house (a record of the
// ascendant without a house counts as house 1).
std::optional<double> planetAngle(const models::PlanetsFields& planet);

// The bodies that have an angle, sorted by angle (stable), each at 0.72 of
// the radius and moved inward by 0.1 for every earlier body within the
// threshold (across the ±π wrap too).
std::vector<PlacedPlanet> resolveCollisions(const models::PlanetsList& planets, const Point& centre, double radius,
                                            double threshold);

// Clockwise turn of the degree ring (in degrees) whose zero longitude is
// drawn at the left, longitudes growing counter-clockwise: the start of the
// ascendant's sign, from its sign number or else its longitude; 0 without
// either.
double outerRingRotationDegrees(const models::PlanetsFields& ascendant);

// Middle of the b-th wedge (b = 1..12), radians: (195 - 30 b) degrees.
double wheelSectorAngle(int b);

// English name of the sign of wedge b for an ascendant sign 1..12 ("" for a
// sign outside 1..12).
std::string_view wheelSignName(std::int64_t ascendantSign, int b);

// "Su", "Mo", ..., "Asc"; any other name itself, none the empty text.
std::string natalAbbreviation(const std::optional<std::string>& name);

// The retrograde bodies of the list in order, the ascendant never among them.
models::PlanetsList retrogradeBodies(const models::PlanetsList& planets);

}  // namespace tarvano::drawing
