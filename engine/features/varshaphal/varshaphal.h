#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "time/date_time.h"

namespace tarvano::ephemeris {
class Ephemeris;
}
namespace tarvano::models {
class KundaliModel;
}

// The Tajika annual chart: for each year of life the solar return (the
// sidereal Sun back on its natal longitude), the muntha (one sign a year on
// from the natal lagna), the ascendant at the return at the birth place
// (varsha lagna) and the five office lords.
namespace tarvano::varshaphal {

enum class VarshaphalOffice { varshaLagnaLord, janmaLagnaLord, munthaLord, triratriLord, dinaRatriLord };

// "Lord of the annual ascendant", ...
std::string_view label(VarshaphalOffice office);
// "VarshaphalOffice.munthaLord".
std::string toString(VarshaphalOffice office);

struct VarshaphalChart {
  int year = 0;  // UTC year of the return
  int age = 0;   // completed years the chart stands for
  DateTime returnTime;  // UTC
  int munthaSign = 1;   // 1..12
  // Counted from the varsha lagna; none without one.
  std::optional<int> munthaHouse;
  // None when the birth place has no coordinates or the ascendant at the
  // return could not be worked out.
  std::optional<int> varshaLagnaSign;
  // Janma-lagna, muntha, triratri and dina-ratri lords, then the
  // varsha-lagna lord when there is a varsha lagna.
  std::vector<std::pair<VarshaphalOffice, std::string>> offices;

  // The office's planet, if the chart has that office.
  std::optional<std::string> office(VarshaphalOffice which) const;
  // "Varshaphal 2020 (age 30): return <time>, Muntha in Leo (bhav 5)".
  std::string toString() const;
};

// Sidereal Sun longitude at a Julian day (UT), degrees in [0, 360).
using SunAt = std::function<double(double julianDay)>;
// Sign (1..12) of the ascendant at a moment, 0 when it is not a number. An
// empty function stands for a birth place without coordinates.
using AscendantAt = std::function<int(const DateTime& moment)>;

class VarshaphalEngine {
 public:
  // forAge for every age from firstAge to lastAge, keeping the charts built.
  static std::vector<VarshaphalChart> forAgeRange(const models::KundaliModel& chart, int firstAge, int lastAge,
                                                  const SunAt& sunAt, const AscendantAt& ascendantAt);
  // Nothing without the birth date, the natal lagna sign, the natal Sun's
  // longitude or a return within five days of the birthday of that year.
  // The birth moment is the stored date, hour and minute in UTC.
  static std::optional<VarshaphalChart> forAge(const models::KundaliModel& chart, int age, const SunAt& sunAt,
                                               const AscendantAt& ascendantAt);
  // The moment within five days of birth's anniversary at that age when the
  // Sun returns to natalSun, to the second; nothing when it does not.
  static std::optional<DateTime> solarReturn(int age, const DateTime& birth, const SunAt& sunAt, double natalSun);
};

// Holds no state of its own but the ephemeris it computes with.
class VarshaphalService {
 public:
  explicit VarshaphalService(ephemeris::Ephemeris& ephemeris) : ephemeris_(&ephemeris) {}

  // The annual charts from firstAge to lastAge with the Lahiri Sun and, when
  // the birth data has coordinates, the sidereal Placidus ascendant there.
  // Leaves the Lahiri mode set for later computations. Empty without a
  // birth date; ephemeris failures are thrown as EphemerisError.
  std::vector<VarshaphalChart> yearsFor(const models::KundaliModel& chart, int firstAge, int lastAge) const;

  // Completed years from the stored birth date to the moment's own date,
  // never below 0; 0 without a birth date.
  static int ageAt(const models::KundaliModel& chart, const DateTime& moment);

 private:
  ephemeris::Ephemeris* ephemeris_;
};

}  // namespace tarvano::varshaphal
