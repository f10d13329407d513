/*
 * Finds when Jupiter, Saturn, Rahu and Ketu change sidereal sign within a span, and derives
 * Saturn's periods counted from the Moon and the houses Jupiter and Saturn influence together.
 * compute drives the work: it samples longitudes on a daily grid, narrows each sign change by
 * bisection, and turns the changes of Jupiter and Saturn into adjoining intervals from which the
 * windows are built. The nodes contribute only start signs and ingresses. Signs and houses count
 * from 1 to 12, and sign 0 marks an unusable longitude. The sidereal mode must be set before the
 * first position is read and hold until the last.
 */
#include "features/transits/transit_timeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "ephemeris/ephemeris.h"
#include "time/duration.h"

namespace tarvano::transits {

namespace {

// Bisection ends when the bracket is this narrow (86.4 seconds).
constexpr double kBisectionDays = 0.001;

constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// C++ division cuts towards zero, which would shift the calendar arithmetic for negative values:
// -1 / 400 is 0, but the floor wanted here is -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

double reduce360(double longitude) {
  // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 below, while 400 becomes
  // 40. NaN passes through and ends as sign 0 in signOfLongitude.
  double l = std::fmod(longitude, 360.0);
  if (l < 0) l += 360.0;
  // -1e-17 + 360 rounds to 360, which belongs to Aries.
  if (l >= 360.0) l = 0.0;
  return l;
}

// How many of the next samples cannot have left the sign: at its greatest
// speed the body needs more than that many steps to reach either boundary.
// The bounds lie well above the true speeds, so the grid's rounding (far
// below a second) never matters.
long samplesInsideSign(double longitude, int sign, double stepDays, double maxDegreesPerDay) {
  // Returning 0 means that the next sample is read. A speed bound of 0 therefore turns skipping
  // off. The negated comparisons here and below also catch NaN.
  if (!(maxDegreesPerDay > 0) || sign == 0) return 0;
  const double lower = (sign - 1) * 30.0;
  const double upper = sign * 30.0;
  const double margin = std::min(longitude - lower, upper - longitude);
  const double reach = maxDegreesPerDay * stepDays;
  if (!(margin > 0) || !(reach > 0)) return 0;
  // At longitude 10 in sign 1, with 0.3 degrees a day and daily steps, 10 / 0.3 rounds up to 34,
  // so 33 samples are skipped; they cover at most 9.9 degrees. Taking one off also keeps a sample
  // that could land exactly on the boundary from being skipped.
  const double steps = std::ceil(margin / reach) - 1;
  if (!(steps > 0)) return 0;
  // The cap keeps the value within the range of long when the reach is tiny.
  return static_cast<long>(std::min(steps, 1e9));
}

// The result follows the order of the first list, which decides the order in which
// doubleTransitWindows meets the houses.
std::vector<int> intersectInOrder(const std::vector<int>& first, const std::vector<int>& second) {
  std::vector<int> out;
  for (int h : first) {
    if (std::find(second.begin(), second.end(), h) != second.end()) out.push_back(h);
  }
  return out;
}

// Memoised positions of one ephemeris body over one computation, so that the
// two nodes, which sample the same instants, ask the ephemeris once.
class PositionMemo {
 public:
  PositionMemo(ephemeris::Ephemeris& eph, int body) : eph_(eph), body_(body) {}
  double longitude(double jd) {
    // The key is the exact double. Lookups hit because both nodes walk the same grid from the same
    // start; an instant reached by other arithmetic would merely cost another ephemeris call.
    const auto it = values_.find(jd);
    if (it != values_.end()) return it->second;
    const double value = eph_.calcUt(jd, body_, ephemeris::flag::sidereal).longitude;
    values_.emplace(jd, value);
    return value;
  }

 private:
  ephemeris::Ephemeris& eph_;
  int body_;
  // The sidereal mode is not part of the key, so these values hold only while the mode stays as it
  // was when they were read.
  std::unordered_map<double, double> values_;
};

}  // namespace

std::string_view planet(TransitBody body) {
  switch (body) {
    case TransitBody::jupiter: return "Jupiter";
    case TransitBody::saturn: return "Saturn";
    case TransitBody::rahu: return "Rahu";
    case TransitBody::ketu: return "Ketu";
  }
  return "---";
}

// Both nodes read the same ephemeris body; compute turns its longitude by 180 degrees for Ketu.
int ephemerisBody(TransitBody body) {
  switch (body) {
    case TransitBody::jupiter: return ephemeris::body::jupiter;
    case TransitBody::saturn: return ephemeris::body::saturn;
    case TransitBody::rahu:
    case TransitBody::ketu: return ephemeris::body::meanNode;
  }
  return ephemeris::body::meanNode;
}

// These must stay upper bounds. With one too low, samplesInsideSign would skip samples beyond a
// boundary, and the scan would report the ingress late.
double maxDegreesPerDay(TransitBody body) {
  // About a quarter above the greatest speeds found from 1800 to 2400.
  switch (body) {
    case TransitBody::jupiter: return 0.3;
    case TransitBody::saturn: return 0.17;
    case TransitBody::rahu:
    case TransitBody::ketu: return 0.07;
  }
  return 0.0;
}

std::string_view signName(int signNumber) {
  if (signNumber < 1 || signNumber > 12) return "---";
  return kSignNames[static_cast<std::size_t>(signNumber - 1)];
}

// 0 and 29.9 give sign 1, 30 gives sign 2. Values outside 0 to 360, and NaN, give 0, which callers
// test for; reduce360 brings finite longitudes into range first.
int signOfLongitude(double longitude) {
  if (!(longitude >= 0.0 && longitude < 360.0)) return 0;
  // Just below 360 the quotient can round up to 12.
  return std::min(static_cast<int>(std::floor(longitude / 30.0)) + 1, 12);
}

// Counting is inclusive, so the reference sign itself is house 1. Adding 12 is needed because %
// keeps the minus sign: sign 1 from sign 11 goes from -10 to 2 and gives house 3. signOfHouse
// below is the inverse, and house 3 from sign 11 leads back to sign 1.
int houseFrom(int sign, int referenceSign) { return ((sign - referenceSign) % 12 + 12) % 12 + 1; }
int signOfHouse(int house, int referenceSign) { return ((referenceSign + house - 2) % 12 + 12) % 12 + 1; }

// One shared instance, built on the first call; compute hands out copies of it when its input
// gives no usable span.
const TransitTimeline& TransitTimeline::empty() {
  static const TransitTimeline instance;
  return instance;
}

// The fields are taken as they stand, so the instant must already be in UTC. January and February
// count as months 10 and 11 of the previous year, which puts the leap day at the year's end. For 1
// January 2000, a is 1, y is 6799, m is 10, and the day number is 2451545.
double TransitTimelineCalculator::julianDayFromUtc(const DateTime& t) {
  const LocalFields f = t.fields();
  const std::int64_t a = floorDiv(14 - f.month, 12);
  const std::int64_t y = static_cast<std::int64_t>(f.year) + 4800 - a;
  const std::int64_t m = f.month + 12 * a - 3;
  const std::int64_t jdn = f.day + floorDiv(153 * m + 2, 5) + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) +
                           floorDiv(y, 400) - 32045;
  // A whole Julian day number falls at noon, hence the half day taken off: 12:00 on that date
  // gives exactly 2451545.0. Fractions of a second are not carried over.
  return static_cast<double>(jdn) + (f.hour + f.minute / 60.0 + f.second / 3600.0) / 24.0 - 0.5;
}

DateTime TransitTimelineCalculator::utcFromJulianDay(double julianDay) {
  // Converting NaN or infinity to an integer further down would be undefined behaviour.
  if (!std::isfinite(julianDay)) throw std::domain_error("utcFromJulianDay: the Julian day is not a finite number");
  // Adding a half moves the day's start from noon to midnight, so z names the civil day and the
  // remainder is its time. For 2451545.0, z is 2451545, b is 2453082, c is 6715, d is 2452653 and
  // e is 14, which gives day 1, month 1, year 2000.
  const double z = std::floor(julianDay + 0.5);
  double a = z;
  if (z >= 2299161) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  const auto day = static_cast<std::int64_t>(b - d - std::floor(30.6001 * e));
  const auto month = static_cast<std::int64_t>(e < 14 ? e - 1 : e - 13);
  const auto year = static_cast<std::int64_t>(month < 3 ? c - 4715 : c - 4716);
  // Rounding to milliseconds hides the limited precision of a double this large. Adding the result
  // as a duration lets a time that rounds up to 24 hours roll into the next day.
  const auto ms = static_cast<std::int64_t>(std::llround((julianDay + 0.5 - z) * 86'400'000.0));
  return DateTime::utc(year, month, day).add(Duration::milliseconds(ms));
}

// Hits come out in time order, and each carries the sign entered. Only one change is looked for
// between two samples, so the step must be short compared with the time a body spends in a sign.
std::vector<ScanHit> TransitTimelineCalculator::scanIngresses(const LongitudeAt& longitudeAt, double startJd,
                                                              double endJd, double stepDays,
                                                              double maxDegreesPerDay) {
  std::vector<ScanHit> hits;
  // A step that does not advance would never finish.
  if (!(stepDays > 0)) return hits;
  double longitude = longitudeAt(startJd);
  int current = signOfLongitude(longitude);
  if (current == 0) return hits;

  double previous = startJd;
  long skip = samplesInsideSign(longitude, current, stepDays, maxDegreesPerDay);
  // The samples stay on the grid startJd + k steps (by repeated addition),
  // skipped or not, so skipping changes no bracket and no hit.
  // A step too small to move t on at this magnitude ends the scan.
  for (double t = startJd + stepDays; t <= endJd && t > previous; previous = t, t += stepDays) {
    if (skip > 0) {
      --skip;
      continue;
    }
    longitude = longitudeAt(t);
    const int s = signOfLongitude(longitude);
    if (s == 0) continue;
    if (s != current) {
      double lo = previous;
      double hi = t;
      // hi stays at an instant whose sign differs from the current one, and it is what gets
      // recorded, so the old sign has already been left at the reported time. A bracket of one day
      // takes ten halvings to fall below the limit.
      while (hi - lo > kBisectionDays) {
        const double mid = (lo + hi) / 2;
        if (signOfLongitude(longitudeAt(mid)) == current) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      // One sign backwards means retrograde, across the Aries boundary as well: 1 to 12 gives 1,
      // while the forward step 12 to 1 gives 11.
      hits.push_back({hi, (current - s + 12) % 12 == 1, s});
      current = s;
    }
    skip = samplesInsideSign(longitude, s, stepDays, maxDegreesPerDay);
  }
  return hits;
}

// Expects the hits in time order. Each interval ends where the next begins, so n hits give n + 1
// intervals without gaps, and no hits give one interval over the whole span.
std::vector<SignInterval> TransitTimelineCalculator::buildIntervals(const DateTime& start,
                                                                    const std::vector<ScanHit>& hits, int startSign,
                                                                    const DateTime& end) {
  std::vector<SignInterval> out;
  out.reserve(hits.size() + 1);
  int sign = startSign;
  DateTime from = start;
  for (const ScanHit& hit : hits) {
    const DateTime at = utcFromJulianDay(hit.julianDay);
    out.push_back({sign, from, at});
    sign = hit.signNumber;
    from = at;
  }
  out.push_back({sign, from, end});
  return out;
}

// Each matching interval gives its own window, so a retrograde return to a sign lists that phase
// again. With the Moon in sign 1, Saturn in sign 12 is the first phase and in sign 1 the peak.
std::vector<TransitWindow> TransitTimelineCalculator::sadheSatiWindows(int moonSign,
                                                                       const std::vector<SignInterval>& saturn) {
  std::vector<TransitWindow> out;
  for (const SignInterval& interval : saturn) {
    const char* label = nullptr;
    switch (houseFrom(interval.signNumber, moonSign)) {
      case 12: label = "Sadhe Sati \u2014 first phase (Saturn in the 12th from natal Moon)"; break;
      case 1: label = "Sadhe Sati \u2014 peak phase (Saturn over the natal Moon)"; break;
      case 2: label = "Sadhe Sati \u2014 final phase (Saturn in the 2nd from natal Moon)"; break;
      case 4: label = "Dhaiya (Kantaka Shani) \u2014 Saturn in the 4th from natal Moon"; break;
      case 8: label = "Dhaiya (Ashtama Shani) \u2014 Saturn in the 8th from natal Moon"; break;
      default: break;
    }
    if (label) out.push_back({interval.start, interval.end, label});
  }
  return out;
}

// Distances count the occupied house as 1, so 7 is the opposite house. From house 4, the distances
// 5, 7 and 9 give houses 4, 8, 10 and 12, with the occupied one first.
std::vector<int> TransitTimelineCalculator::influencedHouses(const std::vector<int>& aspectDistances,
                                                             int referenceSign, int planetSign) {
  const int occupied = houseFrom(planetSign, referenceSign);
  std::vector<int> out{occupied};
  for (int n : aspectDistances) {
    const int house = ((occupied + n - 2) % 12 + 12) % 12 + 1;
    if (std::find(out.begin(), out.end(), house) == out.end()) out.push_back(house);
  }
  return out;
}

std::vector<JupiterSaturnOverlap> TransitTimelineCalculator::_overlaps(const std::vector<SignInterval>& jupiter,
                                                                       const std::vector<SignInterval>& saturn) {
  std::vector<JupiterSaturnOverlap> out;
  for (const SignInterval& j : jupiter) {
    for (const SignInterval& s : saturn) {
      const DateTime& start = j.start.isAfter(s.start) ? j.start : s.start;
      const DateTime& end = j.end.isBefore(s.end) ? j.end : s.end;
      // The strict comparison drops pairs that do not overlap or only touch at one instant.
      if (start.isBefore(end)) out.push_back({start, end, j.signNumber, s.signNumber});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const JupiterSaturnOverlap& a, const JupiterSaturnOverlap& b) {
    return a.start.isBefore(b.start);
  });
  return out;
}

std::vector<TransitWindow> TransitTimelineCalculator::_merge(const std::vector<TransitWindow>& windows) {
  if (windows.empty()) return windows;
  std::vector<TransitWindow> sorted = windows;
  // Sorting by start means that each window needs comparing only with the last one kept.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TransitWindow& a, const TransitWindow& b) { return a.start.isBefore(b.start); });
  std::vector<TransitWindow> out;
  out.push_back(std::move(sorted.front()));
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    TransitWindow& next = sorted[i];
    TransitWindow& last = out.back();
    // Windows that touch are joined, because a start equal to the last end is not after it. Labels
    // "A" and "B" then become "A; then B".
    if (next.start.isAfter(last.end)) {
      out.push_back(std::move(next));
      continue;
    }
    // A window lying inside the last one must not shorten it.
    if (next.end.isAfter(last.end)) last.end = next.end;
    if (last.label != next.label) last.label += "; then " + next.label;
  }
  return out;
}

// Houses appear in the order in which they are first influenced, not by number. With both planets
// in house 4, Jupiter reaches 4, 8, 10 and 12 and Saturn 4, 6, 10 and 1, so houses 4 and 10 get a
// window.
std::vector<HouseWindows> TransitTimelineCalculator::doubleTransitWindows(const std::vector<SignInterval>& jupiter,
                                                                          int referenceSign,
                                                                          const std::vector<SignInterval>& saturn) {
  static const std::vector<int> kJupiterAspects = {5, 7, 9};
  static const std::vector<int> kSaturnAspects = {3, 7, 10};
  std::vector<HouseWindows> out;
  for (const JupiterSaturnOverlap& overlap : _overlaps(jupiter, saturn)) {
    const std::vector<int> houses =
        intersectInOrder(influencedHouses(kJupiterAspects, referenceSign, overlap.jupiterSign),
                         influencedHouses(kSaturnAspects, referenceSign, overlap.saturnSign));
    if (houses.empty()) continue;
    const std::string label = "Jupiter in " + std::string(signName(overlap.jupiterSign)) + ", Saturn in " +
                              std::string(signName(overlap.saturnSign));
    for (int house : houses) {
      auto it = std::find_if(out.begin(), out.end(), [house](const HouseWindows& h) { return h.house == house; });
      if (it == out.end()) it = out.insert(out.end(), HouseWindows{house, {}});
      it->windows.push_back({overlap.start, overlap.end, label});
    }
  }
  // Merged only once all overlaps are in, so a house that stays influenced while a planet changes
  // sign shows one continuous window.
  for (HouseWindows& h : out) h.windows = _merge(h.windows);
  return out;
}

TransitTimeline TransitTimelineCalculator::compute(const DateTime& from, int lagnaSign, int moonSign,
                                                   int siderealMode, std::optional<int> days) const {
  // Sign 0 is the mark of an unusable longitude, and houses counted from it would mean nothing.
  if (lagnaSign < 1 || moonSign < 1) return TransitTimeline::empty();
  const DateTime start = from.toUtc();
  DateTime end;
  try {
    if (days) {
      end = start.add(Duration::hours(24) * *days);
    } else {
      const LocalFields f = start.fields();
      // DateTime normalises 29 February of a common year to 1 March.
      end = DateTime::utc(static_cast<std::int64_t>(f.year) + 5, f.month, f.day);
    }
  } catch (const std::exception&) {
    // A day count that leaves the range of instants is no usable span.
    return TransitTimeline::empty();
  }
  // Zero or negative day counts end here.
  if (!end.isAfter(start)) return TransitTimeline::empty();

  const double jdStart = julianDayFromUtc(start);
  const double jdEnd = julianDayFromUtc(end);

  // Held for the whole scan, so no other computation changes the mode.
  const ephemeris::Ephemeris::Session session = ephemeris_->session();
  ephemeris::Ephemeris& eph = *ephemeris_;
  // The mode itself, as the chart is computed; the custom mode is refused.
  ephemeris::setPredefinedSiderealMode(eph, siderealMode);

  TransitTimeline timeline;
  timeline.start = start;
  timeline.end = end;
  std::vector<SignInterval> jupiterIntervals;
  std::vector<SignInterval> saturnIntervals;
  // Keyed by ephemeris body and not by TransitBody, so that Rahu and Ketu share one memo.
  std::unordered_map<int, PositionMemo> memos;

  for (TransitBody body : kTransitBodies) {
    const int id = ephemerisBody(body);
    // try_emplace keeps an existing memo with its values. References to the elements of an
    // unordered_map survive later insertions, so the lambda below may hold this one.
    PositionMemo& memo = memos.try_emplace(id, eph, id).first->second;
    const double offset = body == TransitBody::ketu ? 180.0 : 0.0;
    // Reduced again after the offset: a Rahu at 200 puts Ketu at 380, which becomes 20.
    const LongitudeAt longitudeAt = [&memo, offset](double jd) { return reduce360(memo.longitude(jd) + offset); };

    const int startSign = signOfLongitude(longitudeAt(jdStart));
    // A body without a usable start is left out entirely. For Jupiter or Saturn the intervals then
    // stay empty, and the windows built from them are empty too.
    if (startSign == 0) continue;
    const std::vector<ScanHit> hits = scanIngresses(longitudeAt, jdStart, jdEnd, 1.0, maxDegreesPerDay(body));

    // The mean node always moves backwards, so both nodes start as retrograde. For the other
    // bodies the start entry says false without a look at their motion.
    const bool node = body == TransitBody::rahu || body == TransitBody::ketu;
    timeline.startSigns.emplace(body, SignIngress{body, startSign, std::string(signName(startSign)), start, node,
                                                  houseFrom(startSign, lagnaSign), houseFrom(startSign, moonSign)});
    for (const ScanHit& hit : hits) {
      timeline.ingresses.push_back({body, hit.signNumber, std::string(signName(hit.signNumber)),
                                    utcFromJulianDay(hit.julianDay), hit.retrograde,
                                    houseFrom(hit.signNumber, lagnaSign), houseFrom(hit.signNumber, moonSign)});
    }
    if (body == TransitBody::jupiter) jupiterIntervals = buildIntervals(start, hits, startSign, end);
    if (body == TransitBody::saturn) saturnIntervals = buildIntervals(start, hits, startSign, end);
  }

  // Stable, so that ingresses at one instant (the two nodes) keep body order.
  std::stable_sort(timeline.ingresses.begin(), timeline.ingresses.end(),
                   [](const SignIngress& a, const SignIngress& b) { return a.time.isBefore(b.time); });
  // The windows need both interval lists complete, so they are built only after the loop over the
  // bodies.
  timeline.sadheSati = sadheSatiWindows(moonSign, saturnIntervals);
  timeline.doubleTransitFromLagna = doubleTransitWindows(jupiterIntervals, lagnaSign, saturnIntervals);
  timeline.doubleTransitFromMoon = doubleTransitWindows(jupiterIntervals, moonSign, saturnIntervals);
  return timeline;
}

}  // namespace tarvano::transits
