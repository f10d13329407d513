#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "time/date_time.h"

namespace tarvano::models {
class KundaliModel;
}

// The Jaimini chara (sign) dasha: twelve sign periods from the birth moment,
// starting with the lagna sign, each as many whole years long as the count
// from the sign to its lord; each period splits into twelve sub-periods of
// whole months.
namespace tarvano::dashas {

enum class SignFoot { odd, even };
enum class CharDirection { direct, reverse };

// "SignFoot.odd", "CharDirection.reverse".
std::string toString(SignFoot foot);
std::string toString(CharDirection direction);

struct CharSign {
  int number = 1;  // 1 Aries .. 12 Pisces

  // "Aries" .. "Pisces"; also the textual form.
  std::string name() const;
  std::string toString() const { return name(); }
  // Odd-footed (and counted forwards): Aries, Taurus, Gemini, Libra,
  // Scorpio, Sagittarius.
  SignFoot foot() const;
  CharDirection countDirection() const;

  bool operator==(const CharSign&) const = default;
};

struct CharPeriod {
  CharSign sign;
  DateTime start;  // inclusive
  DateTime end;    // exclusive
  int years = 0;   // of the main period, also on its sub-periods
  std::optional<CharSign> parent;  // the main period's sign on a sub-period

  // "Leo" for a main period, "Leo / Virgo" for a sub-period.
  std::string label() const;
  // "Leo (5 y: <start> → <end>)".
  std::string toString() const;
  bool contains(const DateTime& t) const { return !t.isBefore(start) && t.isBefore(end); }
};

class CharDasha {
 public:
  // Nothing when the chart has no birth date (year, month and day), no
  // ascendant row or no lagna sign (1..12) on it. The birth moment is the
  // stored date, hour and minute read as local wall time; the planet signs
  // are those of every later row with a name and a sign (outer planets
  // included), a repeated name keeping its last sign.
  static std::optional<CharDasha> forKundali(const models::KundaliModel& chart);

  // lagnaSign 1..12 (std::invalid_argument otherwise); planetSigns maps a
  // planet name to its sign number.
  static CharDasha forChart(const DateTime& birth, int lagnaSign, const std::map<std::string, int>& planetSigns);

  CharDirection direction() const { return direction_; }
  const std::vector<CharPeriod>& periods() const { return periods_; }
  // The lord chosen for every sign 1..12.
  const std::map<int, std::string>& lords() const { return lords_; }

  // The sum of the main periods' years.
  int cycleYears() const;
  // The twelve sub-periods of a main period, starting with the sign after
  // it in the dasha's direction and ending with its own sign.
  std::vector<CharPeriod> antardashas(const CharPeriod& period) const;
  std::optional<CharPeriod> mahadashaAt(const DateTime& t) const;
  std::optional<CharPeriod> antardashaAt(const DateTime& t) const;

 private:
  CharDasha(CharDirection direction, std::vector<CharPeriod> periods, std::map<int, std::string> lords)
      : direction_(direction), periods_(std::move(periods)), lords_(std::move(lords)) {}

  CharDirection direction_;
  std::vector<CharPeriod> periods_;
  std::map<int, std::string> lords_;
};

// The lord of a sign (Scorpio and Aquarius choose between their two lords
// by where they stand) and the years of its period.
std::string charSignLord(int sign, const std::map<std::string, int>& planetSigns);
int charSignYears(int sign, const std::string& lord, const std::map<std::string, int>& planetSigns);

}  // namespace tarvano::dashas
