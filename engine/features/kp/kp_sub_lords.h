#pragma once

#include <string>
#include <vector>

// Krishnamurti (KP) lords of a longitude: sign lord, nakshatra, star lord,
// sub lord and sub-sub lord; the lords of the twelve KP cusps and the
// ruling planets of a moment.
namespace tarvano::kp {

struct KpLords {
  double longitude = 0;     // reduced into [0, 360)
  std::string signLord;     // "---" for a longitude that is not a number
  std::string nakshatra;    // "" when the longitude has none
  std::string starLord;     // the three below are "---" for a longitude
  std::string subLord;      // that is not a number
  std::string subSubLord;

  // "123.4567 Magha Sun/Ketu/Venus/Moon".
  std::string toString() const;
};

struct KpCusp {
  int house = 1;  // 1..12
  KpLords lords;
};

struct RulingPlanets {
  KpLords ascendant;
  KpLords moon;
  std::string dayLord;
};

class KpSubLords {
 public:
  static KpLords resolve(double longitude);
  // Cusp i (1..12) from entry i - 1; no cusps at all unless there are
  // exactly twelve longitudes.
  static std::vector<KpCusp> cuspalPositions(const std::vector<double>& cuspLongitudes);
  // weekday: Monday = 1 .. Sunday = 7.
  static RulingPlanets rulingPlanets(int weekday, double ascendantLongitude, double moonLongitude);
  // "Moon" for 1 .. "Sun" for 7; "Sun" for any other number.
  static std::string weekdayLord(int weekday);
};

}  // namespace tarvano::kp
