#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvano::models {
struct PlanetsFields;
}

// Dignity, combustion and natural friendship of the grahas. The routines take
// the fields they read from a chart's planet record: its name, sign number
// (1 = Aries .. 12 = Pisces) and sidereal longitude, each possibly absent.
namespace tarvano::utils {

// True when the sign is the exaltation (debilitation) sign of the named
// graha; false for a name outside the dignity table or an absent sign.
bool isExalted(std::string_view name, std::optional<int> signNumber);
bool isDebilitated(std::string_view name, std::optional<int> signNumber);

// Within 5 degrees of the Sun (one orb for every body); never the Sun itself,
// never when either longitude is absent.
bool isCombust(std::string_view name, std::optional<double> longitude, std::optional<double> sunLongitude);

// "Exalted", "Debilitated", "Combust" or "Neutral": the first that holds.
std::string getPlanetStrengthStatus(std::string_view name, std::optional<int> signNumber,
                                    std::optional<double> longitude, std::optional<double> sunLongitude);

// The same tests over a chart's planet records (name, zodiacNumber and
// rawPosition); sun is the chart's Sun record.
bool isExalted(const models::PlanetsFields& planet);
bool isDebilitated(const models::PlanetsFields& planet);
bool isCombust(const models::PlanetsFields& planet, const models::PlanetsFields& sun);
std::string getPlanetStrengthStatus(const models::PlanetsFields& planet, const models::PlanetsFields& sun);

// "Friendly", "Enemy" or "Neutral": planet's natural view of other (neutral
// also for unknown names and for a planet with itself).
std::string getPlanetSignRelation(std::string_view planet, std::string_view other);

}  // namespace tarvano::utils
