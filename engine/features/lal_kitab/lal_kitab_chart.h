#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvano::models {
class KundaliModel;
class Planets;
using PlanetsPtr = std::shared_ptr<const Planets>;
}  // namespace tarvano::models

// The chart read the Lal Kitab way: the lagna always stands for Aries, so a
// graha's whole-sign house fixes its Lal Kitab sign.
namespace tarvano::lal_kitab {

struct LalKitabPlanet {
  std::string name;          // "Sun" .. "Ketu"
  int house = 1;             // whole-sign house from the natal lagna
  std::string lalKitabSign;  // English name of sign number `house`
  std::string actualSign;    // English name of the occupied sign, "---" outside 1..12
  bool retrograde = false;
  int fixedHouse = 0;        // the graha's own house in Lal Kitab
  models::PlanetsPtr source;  // the chart row it was read from

  // "Sun h1 (Aries, really Leo)".
  std::string toString() const;
};

class LalKitabChart {
 public:
  // None when the chart has no planet rows, its first row (the ascendant)
  // has no sign number, or no graha has a row with a sign number. Grahas
  // without one are left out; a later row of a graha replaces an earlier one.
  static std::optional<LalKitabChart> forKundali(const models::KundaliModel& chart);

  // Sun, Moon, Mars, Mercury, Jupiter, Venus, Saturn, Rahu, Ketu.
  const std::vector<LalKitabPlanet>& planets() const { return planets_; }
  std::vector<LalKitabPlanet> inHouse(int house) const;
  // Houses 1..12, ascending, that hold no graha.
  std::vector<int> emptyHouses() const;

 private:
  explicit LalKitabChart(std::vector<LalKitabPlanet> planets) : planets_(std::move(planets)) {}
  std::vector<LalKitabPlanet> planets_;
};

}  // namespace tarvano::lal_kitab
