#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/date_time.h"
#include "time/duration.h"
#include "utils/constants.h"

namespace tarvano::models {
class KundaliModel;
}

// The yogini dasha: a 36-year turn of eight yogini periods starting with the
// yogini of the Moon's birth nakshatra, the part of the first period already
// elapsed at birth being the Moon's progress through that nakshatra. Every
// span is a whole number of microseconds, a year being 365.2425 days.
namespace tarvano::dashas {

enum class Yogini { mangala, pingala, dhanya, bhramari, bhadrika, ulka, siddha, sankata };

struct YoginiInfo {
  std::string_view name;   // the value's name, "mangala"
  std::string_view label;  // "Mangala"
  std::string_view code;   // "Ma"
  int years;               // share of the 36-year turn
  std::string_view graha;  // English name of the presiding graha
};

inline constexpr int kYoginiCount = 8;

const YoginiInfo& yoginiInfo(Yogini yogini);
// "Yogini.mangala".
std::string toString(Yogini yogini);

enum class YoginiLevel { maha, antar };
// "YoginiLevel.maha".
std::string toString(YoginiLevel level);

struct YoginiPeriod {
  Yogini yogini = Yogini::mangala;
  YoginiLevel level = YoginiLevel::maha;
  DateTime start;  // inclusive
  DateTime end;    // exclusive
  std::optional<Yogini> parent;  // the main period's yogini on a sub-period

  // "Siddha", or "Siddha / Sankata" for a sub-period.
  std::string label() const;
  // "Siddha (<start> → <end>)".
  std::string toString() const;
  bool contains(const DateTime& t) const { return !t.isBefore(start) && t.isBefore(end); }
};

class YoginiDasha {
 public:
  // 36 dasha years in microseconds.
  static constexpr std::int64_t kCycleMicros = 36 * utils::kDashaYearMicroseconds;

  // Nothing without a birth date (year, month and day) or without a Moon row
  // carrying a finite longitude. The birth moment is the stored date, hour
  // and minute read as local wall time.
  static std::optional<YoginiDasha> forKundali(const models::KundaliModel& chart);
  // moonLongitude: sidereal, degrees; std::invalid_argument when not finite.
  static YoginiDasha forMoon(const DateTime& birth, double moonLongitude);

  // The longitude reduced into [0, 360) times 27/360: in [0, 27), its whole
  // part the nakshatra (0 = Ashwini).
  static double _nakshatraPosition(double longitude);

  const DateTime& cycleStart() const { return cycleStart_; }
  const DateTime& cycleEnd() const { return cycleEnd_; }
  Yogini birthYogini() const { return birthYogini_; }
  const std::vector<YoginiPeriod>& mahadashas() const { return mahadashas_; }
  // From birth to the end of the first period.
  Duration balance() const { return balance_; }

  // This turn when it holds t, else a copy moved by whole turns to hold it.
  YoginiDasha turnContaining(const DateTime& t) const;
  // Eight sub-periods, the period's own yogini first, in proportion to the
  // yogini years.
  std::vector<YoginiPeriod> antardashas(const YoginiPeriod& period) const;
  std::optional<YoginiPeriod> mahadashaAt(const DateTime& t) const;
  std::optional<YoginiPeriod> antardashaAt(const DateTime& t) const;

 private:
  YoginiDasha(DateTime cycleStart, DateTime cycleEnd, Yogini birthYogini, std::vector<YoginiPeriod> mahadashas,
              Duration balance)
      : cycleStart_(cycleStart),
        cycleEnd_(cycleEnd),
        birthYogini_(birthYogini),
        mahadashas_(std::move(mahadashas)),
        balance_(balance) {}

  DateTime cycleStart_;
  DateTime cycleEnd_;
  Yogini birthYogini_;
  std::vector<YoginiPeriod> mahadashas_;
  Duration balance_;
};

}  // namespace tarvano::dashas
