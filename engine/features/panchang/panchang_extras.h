#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/zoned_time.h"
#include "time/date_time.h"
#include "utils/translate_fn.h"

namespace tarvano::panchang {

enum class PanchangQuality { good, neutral, bad };

// "PanchangQuality.good".
std::string toString(PanchangQuality quality);

// A named time band of a day. The label is a band, choghadiya or planet
// name in English; screens translate it and fall back to the text itself.
struct PanchangBand {
  std::string label;
  ZonedTime start;
  ZonedTime end;
  PanchangQuality quality = PanchangQuality::neutral;

  bool operator==(const PanchangBand&) const = default;
};

struct PanchangAlmanac {
  std::string vikramSamvat;  // decimal digits
  std::string shakaSamvat;
  std::string ritu;   // "—" when the Sun's sign is unknown
  std::string ayana;  // "Uttarayana" or "Dakshinayana"
  std::string dayLength;    // "12h 5m"
  std::string nightLength;
  Duration daySpan;         // sunrise to sunset, for texts in other languages
  Duration nightSpan;
  ZonedTime midday;
};

// "12h 5m" of whole hours and minutes; a translation (by English text) gives
// the units of the screen's language.
std::string spanText(Duration span, const utils::TranslateFn& translate = {});

struct PanchangExtras {
  std::vector<PanchangBand> inauspicious;     // Rahu Kaal, Gulika Kaal, Yamaganda, by start
  std::vector<PanchangBand> auspicious;       // five muhurtas, by start
  std::vector<PanchangBand> dayChoghadiya;    // eight, sunrise to sunset
  std::vector<PanchangBand> nightChoghadiya;  // eight, sunset to next sunrise
  std::vector<PanchangBand> hora;             // 24, sunrise to next sunrise
  std::vector<PanchangBand> varjyam;          // one (two in Mula); empty without a window
  std::vector<PanchangBand> amritKalam;       // one; empty without a window
  std::vector<PanchangBand> durMuhurtam;      // one or two
  std::vector<std::string> tarabalam;         // nakshatras of good tarabalam; empty without a window
  std::string dishaShool;                     // direction to avoid travelling in
  PanchangAlmanac almanac;
  // The day's own sunrise and sunset, which every band above starts from.
  ZonedTime sunrise;
  ZonedTime sunset;
};

// The time bands a printed almanac lists beside the five limbs. Where a span
// is cut into n parts each part is the span's whole microseconds / n,
// truncated, and the last part ends exactly at the span's end where stated.
class PanchangExtrasCalculator {
 public:
  // date: the plain date of the day; window: the Moon's nakshatra window at
  // sunrise, or nothing; sunLongitude: the Sun's sidereal longitude (noon).
  static PanchangExtras compute(const DateTime& date, const std::optional<NakshatraWindow>& window,
                                const ZonedTime& nextSunrise, const ZonedTime& sunrise, const ZonedTime& sunset,
                                double sunLongitude);

  // Rahu Kaal, Gulika Kaal and Yamaganda of the day in that order (each an
  // eighth of the daytime); empty when the daytime is under 8 microseconds.
  static std::vector<PanchangBand> _dayPeriods(const ZonedTime& sunrise, const ZonedTime& sunset);
  static std::vector<PanchangBand> _choghadiya(const ZonedTime& start, const ZonedTime& end, int weekday, bool night);
  static std::string _lengthText(Duration span);
};

// The extras of a date at a place (the extras provider's computation):
// nothing when the Sun does not rise or set on the date or the next one.
std::optional<PanchangExtras> panchangExtrasFor(const MuhurtaPanchangEngine& engine, const DateTime& date,
                                                double latitude, double longitude, const std::string& tzName);

}  // namespace tarvano::panchang
