#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/planets.h"

namespace tarvano::models {
class KundaliModel;
}

// The Jaimini reading of a chart: the chara karakas (the seven grahas Sun to
// Saturn ranked by degree within their signs), the jagradadi, baladi and
// deeptadi avasthas of every body, the karakamsa (navamsa sign of the
// atmakaraka) and the navamsa lagna.
namespace tarvano::jaimini {

// In rank order.
enum class CharaKaraka { atma, amatya, bhratru, matru, putra, gnati, dara };

struct CharaKarakaInfo {
  std::string_view value;  // "atma"
  std::string_view name;   // "Atma"
  std::string_view label;  // "Atmakaraka"
  std::string_view code;   // "AK"
  std::string_view graha;  // natural significator, English
};

enum class JagradadiAvastha { jagrat, swapna, sushupta };
enum class BaladiAvastha { bala, kumara, yuva, vriddha, mrita };
enum class DeeptadiAvastha { deepta, swastha, mudita, shanta, deena, vikala, khala };

struct AvasthaInfo {
  std::string_view value;    // "jagrat"
  std::string_view label;    // "Jagrat"
  std::string_view meaning;  // "Awake"
};

const CharaKarakaInfo& karakaInfo(CharaKaraka karaka);
const AvasthaInfo& avasthaInfo(JagradadiAvastha avastha);
const AvasthaInfo& avasthaInfo(BaladiAvastha avastha);
const AvasthaInfo& avasthaInfo(DeeptadiAvastha avastha);

// "CharaKaraka.atma", "JagradadiAvastha.swapna", ...
std::string toString(CharaKaraka karaka);
std::string toString(JagradadiAvastha avastha);
std::string toString(BaladiAvastha avastha);
std::string toString(DeeptadiAvastha avastha);

struct JaiminiPlanet {
  std::string name;
  int sign = 1;             // of the sidereal longitude, 1..12
  double degree = 0;        // within the sign, [0, 30)
  double karakaDegree = 0;  // degree, counted backwards (30 - degree) for the nodes
  std::optional<CharaKaraka> karaka;
  JagradadiAvastha jagradadi = JagradadiAvastha::jagrat;
  BaladiAvastha baladi = BaladiAvastha::bala;
  DeeptadiAvastha deeptadi = DeeptadiAvastha::shanta;

  // "Sun 12.34° AK", "Rahu 2.00° —".
  std::string toString() const;
};

class JaiminiChart {
 public:
  // Nothing when the ascendant chart has no body row with a name and a
  // finite longitude.
  static std::optional<JaiminiChart> forKundali(const models::KundaliModel& chart);

  // The navamsa sign (1..12) of a degree (0..30) of a sign (1..12);
  // std::invalid_argument for a sign outside 1..12 or a degree that is not
  // a finite number.
  static int navamsaSign(int sign, double degree);

  // In the order of the chart's rows.
  const std::vector<JaiminiPlanet>& planets() const { return planets_; }
  // In rank order, at most seven.
  const std::map<CharaKaraka, std::string>& karakas() const { return karakas_; }
  std::optional<int> karakamsaSign() const { return karakamsaSign_; }
  std::optional<int> navamsaLagnaSign() const { return navamsaLagnaSign_; }
  const std::optional<std::string>& atmakaraka() const { return atmakaraka_; }

  // Twelve signs from the karakamsa forwards; empty without one.
  std::vector<int> karakamsaHouseNumbers() const;
  // The chart's rows with a sign (the ascendant excepted) by house from the
  // karakamsa, index 0 the karakamsa itself; empty without one.
  std::vector<models::PlanetsList> karakamsaHouses(const models::KundaliModel& chart) const;

 private:
  JaiminiChart() = default;

  std::vector<JaiminiPlanet> planets_;
  std::map<CharaKaraka, std::string> karakas_;
  std::optional<int> karakamsaSign_;
  std::optional<int> navamsaLagnaSign_;
  std::optional<std::string> atmakaraka_;
};

// The deeptadi avastha of a chart row; sun is the chart's Sun row, if any.
DeeptadiAvastha deeptadiOf(const models::PlanetsFields& planet, const models::PlanetsFields* sun);

}  // namespace tarvano::jaimini
