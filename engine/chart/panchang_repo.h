#pragma once

#include <string>

#include "models/panchang.h"

// The small panchang every birth chart carries, from the sidereal
// longitudes of the Moon (M) and the Sun (S) at its moment. The day's full
// panchang (sunrise, nakshatra, time bands) is another engine.
namespace tarvano::chart {

struct Tithi {
  int tithi = 1;                // 1..30
  double tithiPercentage = 0;  // share of the tithi elapsed, 0 to below 100
};

// Every routine throws std::domain_error for a longitude that is not a
// finite number.
class PanchangRepo {
 public:
  // The elongation E = (M - S) mod 360, 0 <= E < 360.
  static double elongation(double moonLongitude, double sunLongitude);

  // tithi = floor(E / 12) + 1; percentage = (E mod 12) / 12 x 100.
  static Tithi calculateTithi(double moonLongitude, double sunLongitude);
  // Karana of the half tithi floor(E / 6): 0 "Kimstughna", 1..56 the seven
  // recurring karanas in turn, 57 "Shakuni", 58 "Chatushpada", 59 "Naga".
  static std::string calculateKarana(double sunLongitude, double moonLongitude);
  // floor(((S + M) mod 360) / 13 degrees 20 minutes), 0..26.
  static int calculateYoga(double moonLongitude, double sunLongitude);
  // E itself, in degrees.
  static double getMoonPhaseAngle(double moonLongitude, double sunLongitude);

  // "Pratipada" .. "Chaturdashi" for both halves, 15 "Purnima", 30 "Amavasya".
  static std::string tithiName(int tithi);
  // From the unrounded elongation: "New Moon", "Waxing Crescent", ...
  static std::string moonPhaseName(double elongation);
  // "Shukla Paksha" below 180 degrees, else "Krishna Paksha".
  static std::string moonPaksha(double elongation);

  // A new Panchang with tithi, tithiName, tithiPercentage, karan, yoga,
  // moonPhaseAngle, moonPhase and moonPaksha filled, the rest absent.
  static models::PanchangPtr chartPanchang(double moonLongitude, double sunLongitude);
};

}  // namespace tarvano::chart
