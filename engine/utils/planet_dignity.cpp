/*
 * Judges a graha's state from fixed tables of exaltation and debilitation signs and of
 * friendships, and from its angular distance to the Sun. The overloads that take chart records
 * only extract name, sign and longitude and pass them to the overloads on plain values, so the
 * rules live in one place. Missing or unknown data makes a test false, which ends in "Neutral".
 */
#include "utils/planet_dignity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "models/planets.h"

namespace tarvano::utils {

namespace {

// Signs count from 1 to 12, and in each row of the table the two lie six signs apart, as with the
// Sun's 1 and 7.
struct Dignity {
  std::string_view planet;
  int exaltation;
  int debilitation;
};

constexpr std::array<Dignity, 9> kDignities = {{{"Sun", 1, 7},
                                                {"Moon", 2, 8},
                                                {"Mars", 10, 4},
                                                {"Mercury", 6, 12},
                                                {"Jupiter", 4, 10},
                                                {"Venus", 12, 6},
                                                {"Saturn", 7, 1},
                                                {"Rahu", 2, 8},
                                                {"Ketu", 8, 2}}};

// Natural friendship; every pair not listed is neutral. This is not the
// matriTable of the constants, which disagrees in several pairs.
struct Friendship {
  std::string_view planet;
  // Unused slots hold "", which listed() must never match.
  std::array<std::string_view, 3> friends;
  std::array<std::string_view, 3> enemies;
};

// Each row is one graha's own view and need not be mutual: the Moon lists Mercury as a friend,
// while Mercury lists the Moon as an enemy.
constexpr std::array<Friendship, 9> kFriendships = {{
    {"Sun", {"Moon", "Mars", "Jupiter"}, {"Venus", "Saturn", ""}},
    {"Moon", {"Sun", "Mercury", ""}, {"Rahu", "Ketu", ""}},
    {"Mars", {"Sun", "Moon", "Jupiter"}, {"Mercury", "", ""}},
    {"Mercury", {"Sun", "Venus", ""}, {"Moon", "", ""}},
    {"Jupiter", {"Sun", "Moon", "Mars"}, {"Venus", "Mercury", ""}},
    {"Venus", {"Mercury", "Saturn", ""}, {"Sun", "Moon", ""}},
    {"Saturn", {"Mercury", "Venus", ""}, {"Sun", "Moon", ""}},
    {"Rahu", {"Mercury", "Venus", "Saturn"}, {"Sun", "Moon", "Mars"}},
    {"Ketu", {"Mars", "Jupiter", "Saturn"}, {"Sun", "Moon", ""}},
}};

constexpr double kCombustionOrb = 5.0;

const Dignity* dignityOf(std::string_view name) {
  for (const Dignity& d : kDignities) {
    if (d.planet == name) return &d;
  }
  return nullptr;
}

bool listed(const std::array<std::string_view, 3>& list, std::string_view name) {
  // Without the test for an empty name, an absent graha would match the "" padding and count as a
  // friend or enemy.
  return !name.empty() && std::find(list.begin(), list.end(), name) != list.end();
}

// The view borrows from the record, so it must not outlive it; an absent name reads as empty,
// which no table row has.
std::string_view nameOf(const models::PlanetsFields& planet) {
  return planet.name ? std::string_view(*planet.name) : std::string_view();
}

// Sign numbers beyond int cannot match a dignity sign; they read as absent.
std::optional<int> signOf(const models::PlanetsFields& planet) {
  if (!planet.zodiacNumber || *planet.zodiacNumber < 1 || *planet.zodiacNumber > 12) return std::nullopt;
  return static_cast<int>(*planet.zodiacNumber);
}

}  // namespace

bool isExalted(std::string_view name, std::optional<int> signNumber) {
  const Dignity* d = dignityOf(name);
  return d && signNumber && *signNumber == d->exaltation;
}

bool isDebilitated(std::string_view name, std::optional<int> signNumber) {
  const Dignity* d = dignityOf(name);
  return d && signNumber && *signNumber == d->debilitation;
}

bool isCombust(std::string_view name, std::optional<double> longitude, std::optional<double> sunLongitude) {
  // The Sun's distance to itself is 0 and would otherwise count as combust.
  if (name == "Sun") return false;
  if (!longitude || !sunLongitude) return false;
  double d = std::fabs(*longitude - *sunLongitude);
  // Takes the shorter way round the circle: longitudes 359 and 2 differ by 357, which becomes 3
  // and is combust. This expects both longitudes within the same full turn, such as 0 to 360.
  if (d > 180) d = 360 - d;
  return d <= kCombustionOrb;
}

std::string getPlanetStrengthStatus(std::string_view name, std::optional<int> signNumber,
                                    std::optional<double> longitude, std::optional<double> sunLongitude) {
  // The order decides when several hold: Mercury in sign 6 and 2 degrees from the Sun is
  // "Exalted", not "Combust".
  if (isExalted(name, signNumber)) return "Exalted";
  if (isDebilitated(name, signNumber)) return "Debilitated";
  if (isCombust(name, longitude, sunLongitude)) return "Combust";
  return "Neutral";
}

bool isExalted(const models::PlanetsFields& planet) { return isExalted(nameOf(planet), signOf(planet)); }

bool isDebilitated(const models::PlanetsFields& planet) { return isDebilitated(nameOf(planet), signOf(planet)); }

// Only the longitude of the sun record is read; its name is not checked, so the caller must pass
// the right record.
bool isCombust(const models::PlanetsFields& planet, const models::PlanetsFields& sun) {
  return isCombust(nameOf(planet), planet.rawPosition, sun.rawPosition);
}

std::string getPlanetStrengthStatus(const models::PlanetsFields& planet, const models::PlanetsFields& sun) {
  return getPlanetStrengthStatus(nameOf(planet), signOf(planet), planet.rawPosition, sun.rawPosition);
}

std::string getPlanetSignRelation(std::string_view planet, std::string_view other) {
  for (const Friendship& f : kFriendships) {
    if (f.planet != planet) continue;
    if (listed(f.friends, other)) return "Friendly";
    if (listed(f.enemies, other)) return "Enemy";
    // Each planet has a single row, so once it is found without a match the answer is neutral, as
    // for Mars towards Venus.
    break;
  }
  return "Neutral";
}

}  // namespace tarvano::utils
