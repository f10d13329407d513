#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/date_time.h"

namespace tarvano::ephemeris {
class Ephemeris;
}

// Where the slow bodies stand over a span of time in the sidereal zodiac:
// sign ingresses of Jupiter, Saturn and the lunar nodes, Saturn's Sadhe Sati
// and Dhaiya windows from the natal Moon, and Jupiter-Saturn double transits
// over the houses from the lagna and from the Moon.
namespace tarvano::transits {

enum class TransitBody { jupiter, saturn, rahu, ketu };

inline constexpr TransitBody kTransitBodies[] = {TransitBody::jupiter, TransitBody::saturn, TransitBody::rahu,
                                                 TransitBody::ketu};

// "Jupiter", "Saturn", "Rahu", "Ketu".
std::string_view planet(TransitBody body);
// The ephemeris body followed: Jupiter, Saturn, or the mean node for both
// nodes (Ketu stands 180 degrees from it).
int ephemerisBody(TransitBody body);
// More than the body's greatest geocentric speed in sidereal longitude
// (Jupiter about 0.243, Saturn 0.134, the mean node 0.053 degrees a day);
// the scan may skip samples that could not have left the sign.
double maxDegreesPerDay(TransitBody body);

// "Aries" .. "Pisces" for 1 .. 12, "---" otherwise.
std::string_view signName(int signNumber);
// floor(L / 30) + 1 for L in [0, 360) (30.0 is Taurus); 0 for anything else.
int signOfLongitude(double longitude);
// The house of sign s counted from reference sign r (1 .. 12).
int houseFrom(int sign, int referenceSign);
// The sign of house h counted from reference sign r (1 .. 12).
int signOfHouse(int house, int referenceSign);

// The body enters `signNumber` at `time`; the start record of a body says
// that it stands there at the span's start.
struct SignIngress {
  TransitBody body = TransitBody::jupiter;
  int signNumber = 0;
  std::string sign;
  DateTime time;  // UTC
  bool retrograde = false;
  int houseFromLagna = 0;
  int houseFromMoon = 0;
};

// One body's stay in one sign, clipped to the span.
struct SignInterval {
  int signNumber = 0;
  DateTime start;
  DateTime end;
};

struct TransitWindow {
  DateTime start;
  DateTime end;
  std::string label;  // English, shown as it is
};

// One house's double-transit windows in time order.
struct HouseWindows {
  int house = 0;
  std::vector<TransitWindow> windows;
};

struct TransitTimeline {
  std::optional<DateTime> start;  // UTC; absent in the empty timeline
  std::optional<DateTime> end;
  std::vector<SignIngress> ingresses;            // by time; equal times in body order
  std::map<TransitBody, SignIngress> startSigns;  // in body order
  std::vector<TransitWindow> sadheSati;           // in time order
  // Houses in the order of their first window; houses without one absent.
  std::vector<HouseWindows> doubleTransitFromLagna;
  std::vector<HouseWindows> doubleTransitFromMoon;

  bool isEmpty() const { return ingresses.empty() && startSigns.empty(); }
  // No span and nothing in it: for invalid input and failed computations.
  static const TransitTimeline& empty();
};

// A sign change found by the scan: the body is in `signNumber` from
// `julianDay` on.
struct ScanHit {
  double julianDay = 0;
  bool retrograde = false;
  int signNumber = 0;
};

// Jupiter and Saturn both in one sign each over [start, end).
struct JupiterSaturnOverlap {
  DateTime start;
  DateTime end;
  int jupiterSign = 0;
  int saturnSign = 0;
};

using LongitudeAt = std::function<double(double julianDay)>;

// Stateless apart from the ephemeris it computes with.
class TransitTimelineCalculator {
 public:
  explicit TransitTimelineCalculator(ephemeris::Ephemeris& ephemeris) : ephemeris_(&ephemeris) {}

  // The span from `from` (taken in UTC) for `days` days, or else to midnight
  // UTC of the same date five years later. Sets the ephemeris's sidereal mode
  // to `siderealMode` (with no epoch of its own) for this and every later
  // computation. The empty timeline for a lagna or Moon sign below 1 or a
  // span that is not positive; ephemeris failures, and the custom mode
  // (ayanamsa::user), which is refused, are thrown as EphemerisError.
  TransitTimeline compute(const DateTime& from, int lagnaSign, int moonSign, int siderealMode,
                          std::optional<int> days = std::nullopt) const;

  // Julian day of t's calendar fields (pass t in UTC); milliseconds dropped.
  static double julianDayFromUtc(const DateTime& t);
  // The UTC instant of a Julian day, rounded to the millisecond. Throws
  // std::domain_error for a value that is not a finite number.
  static DateTime utcFromJulianDay(double julianDay);

  // The sign changes of a longitude over [startJd, endJd], sampled every
  // stepDays and each located by bisection to 0.001 day: a hit lies at most
  // that much after the crossing, never before it. A change and its reversal
  // between two samples are not seen. With maxDegreesPerDay (a bound on the
  // speed of the longitude) samples that could not have left the sign are
  // skipped; the hits are the same. A step that is not positive gives no
  // hits; the scan ends where a step no longer moves the Julian day on.
  static std::vector<ScanHit> scanIngresses(const LongitudeAt& longitudeAt, double startJd, double endJd,
                                            double stepDays = 1.0, double maxDegreesPerDay = 0.0);

  static std::vector<SignInterval> buildIntervals(const DateTime& start, const std::vector<ScanHit>& hits,
                                                  int startSign, const DateTime& end);

  static std::vector<TransitWindow> sadheSatiWindows(int moonSign, const std::vector<SignInterval>& saturn);
  static std::vector<HouseWindows> doubleTransitWindows(const std::vector<SignInterval>& jupiter, int referenceSign,
                                                        const std::vector<SignInterval>& saturn);

  // The house a planet occupies counted from the reference sign, then the
  // houses it aspects at the given distances, without repeats.
  static std::vector<int> influencedHouses(const std::vector<int>& aspectDistances, int referenceSign,
                                           int planetSign);
  static std::vector<JupiterSaturnOverlap> _overlaps(const std::vector<SignInterval>& jupiter,
                                                     const std::vector<SignInterval>& saturn);
  // Sorted by start; windows that overlap or touch become one, their labels
  // joined by "; then " when they differ.
  static std::vector<TransitWindow> _merge(const std::vector<TransitWindow>& windows);

 private:
  ephemeris::Ephemeris* ephemeris_;
};

}  // namespace tarvano::transits
