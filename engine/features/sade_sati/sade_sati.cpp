/*
 * Turns Saturn's sidereal longitude into the stretches of time it spends in the counted houses
 * from the Moon sign, and joins touching stretches into cycles. The service checks the chart, sets
 * up the ephemeris session and hands a longitude function to the scan; the scan finds the sign
 * intervals, and fromIntervals classifies, sorts and groups them. Input that cannot be used gives
 * an empty report at each of these stages rather than an error. The sidereal mode has to be set
 * before the first longitude is read, since the scan calls back into the same session.
 */
#include "features/sade_sati/sade_sati.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ephemeris/ephemeris.h"
#include "models/kundali_detail_model.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/calendar.h"
#include "time/duration.h"

namespace tarvano::sade_sati {

namespace {

using transits::TransitTimelineCalculator;

// Swiss Ephemeris option bit of a sidereal mode: its t0 is given in UT.
constexpr int kSiderealBitUserUt = 1024;
constexpr double kScanStepDays = 4.0;
// Compared strictly: a gap just under 24 hours still joins two spans, one of exactly 24 hours
// separates them.
constexpr std::int64_t kAdjoiningMicros = Duration::microsecondsPerDay;

// fmod keeps the sign of its argument, so -30 first stays -30 and then becomes 330. A tiny
// negative such as -1e-20 rounds to exactly 360.0 when 360 is added, which the last check turns
// into 0 to keep the result below 360.
double reduce360(double longitude) {
  double l = std::fmod(longitude, 360.0);
  if (l < 0) l += 360.0;
  if (l >= 360.0) l = 0.0;
  return l;
}

std::optional<SaturnPassage> passageOf(int house) {
  if (house == 12 || house == 1 || house == 2) return SaturnPassage::sadeSati;
  if (house == 4 || house == 8) return SaturnPassage::dhaiya;
  return std::nullopt;
}

// Inverts house(phase) by trying each phase, so the house numbers are kept in one place.
std::optional<SadeSatiPhase> phaseOf(int h) {
  for (SadeSatiPhase phase : {SadeSatiPhase::rising, SadeSatiPhase::peak, SadeSatiPhase::setting}) {
    if (house(phase) == h) return phase;
  }
  return std::nullopt;
}

}  // namespace

std::string_view label(SaturnPassage passage) {
  return passage == SaturnPassage::sadeSati ? "Sade Sati" : "Dhaiya";
}

std::string_view label(SadeSatiPhase phase) {
  switch (phase) {
    case SadeSatiPhase::rising:
      return "Rising";
    case SadeSatiPhase::peak:
      return "Peak";
    case SadeSatiPhase::setting:
      return "Setting";
  }
  return "";
}

int house(SadeSatiPhase phase) {
  switch (phase) {
    case SadeSatiPhase::rising:
      return 12;
    case SadeSatiPhase::peak:
      return 1;
    case SadeSatiPhase::setting:
      return 2;
  }
  // Reached only for a value outside the enumerators; 0 is no house number, so it cannot match a
  // real one.
  return 0;
}

std::string SaturnSpan::toString() const {
  return std::string(label(passage)) + " " + sign + " " + (phase ? std::string(label(*phase)) : std::string()) +
         " (" + start.toString() + " \u2192 " + end.toString() + ")";
}

SadeSatiReport SadeSatiReport::scan(const DateTime& start, const transits::LongitudeAt& longitudeAt, int moonSign,
                                    const DateTime& end, double maxDegreesPerDay) {
  if (moonSign < 1 || moonSign > 12 || !end.isAfter(start)) return {};
  const DateTime from = start.toUtc();
  const DateTime to = end.toUtc();
  const double startJd = TransitTimelineCalculator::julianDayFromUtc(from);
  const double endJd = TransitTimelineCalculator::julianDayFromUtc(to);
  const int initialSign = transits::signOfLongitude(longitudeAt(startJd));
  // Sign 0 stands for a longitude without a sign; the first interval could not be named.
  if (initialSign == 0) return {};
  const std::vector<transits::ScanHit> hits =
      TransitTimelineCalculator::scanIngresses(longitudeAt, startJd, endJd, kScanStepDays, maxDegreesPerDay);
  return fromIntervals(TransitTimelineCalculator::buildIntervals(from, hits, initialSign, to), moonSign);
}

SadeSatiReport SadeSatiReport::fromIntervals(const std::vector<transits::SignInterval>& intervals, int moonSign) {
  if (moonSign < 1 || moonSign > 12) return {};
  SadeSatiReport report;
  for (const transits::SignInterval& interval : intervals) {
    // Counts houses inclusively, the Moon's own sign being 1. With the Moon in sign 12 and Saturn
    // in sign 1, 1 - 12 = -11, floorMod gives 1 and the house is 2; the plain % operator would
    // give -10.
    const int h = static_cast<int>(calendar::floorMod(interval.signNumber - moonSign, 12)) + 1;
    const std::optional<SaturnPassage> passage = passageOf(h);
    if (!passage) continue;
    report.spans_.push_back(SaturnSpan{*passage, std::string(transits::signName(interval.signNumber)),
                                       interval.start, interval.end,
                                       *passage == SaturnPassage::sadeSati ? phaseOf(h) : std::nullopt});
  }
  // The grouping below compares each span with the one just before it, so it relies on time order.
  std::stable_sort(report.spans_.begin(), report.spans_.end(),
                   [](const SaturnSpan& a, const SaturnSpan& b) { return a.start.isBefore(b.start); });

  // Spans of one passage whose stays adjoin (a retrograde return included)
  // form one cycle; an uncounted sign in between starts a new one.
  std::vector<SaturnSpan> group;
  for (const SaturnSpan& span : report.spans_) {
    const bool joins = !group.empty() && group.back().passage == span.passage &&
                       std::llabs(span.start.difference(group.back().end).inMicroseconds()) < kAdjoiningMicros;
    if (!joins && !group.empty()) {
      // Braced initialisers are evaluated left to right, so the passage is read before the group
      // is moved away.
      report.cycles_.push_back(SaturnCycle{group.back().passage, std::move(group)});
      group.clear();
    }
    group.push_back(span);
  }
  // The last group has no later span to close it.
  if (!group.empty()) report.cycles_.push_back(SaturnCycle{group.back().passage, std::move(group)});
  return report;
}

std::optional<SaturnCycle> SadeSatiReport::cycleAt(const DateTime& t) const {
  for (const SaturnCycle& cycle : cycles_) {
    if (cycle.contains(t)) return cycle;
  }
  return std::nullopt;
}

// Cycles follow the sorted spans, so the first match is also the nearest. A cycle starting exactly
// at t is passed over.
std::optional<SaturnCycle> SadeSatiReport::nextCycleAfter(const DateTime& t) const {
  for (const SaturnCycle& cycle : cycles_) {
    if (cycle.start().isAfter(t)) return cycle;
  }
  return std::nullopt;
}

SadeSatiReport SadeSatiService::reportFor(const models::KundaliModel& chart) const {
  const models::KundaliDetailModel* data = chart.data.get();
  if (!data || !data->year || !data->month || !data->day || !chart.ascendantPlanets) return {};
  std::optional<std::int64_t> moonSign;
  for (const auto& row : *chart.ascendantPlanets) {
    if (row && row->name && *row->name == "Moon") {
      moonSign = row->zodiacNumber;
      break;
    }
  }
  // The range is checked on the 64-bit value, before it is narrowed to int for the scan.
  if (!moonSign || *moonSign < 1 || *moonSign > 12) return {};

  const DateTime start = DateTime::utc(*data->year, *data->month, *data->day);
  const DateTime end = DateTime::utc(*data->year + 100, *data->month, *data->day);

  namespace eph = ephemeris;
  auto session = ephemeris_->session();
  // The reference value is read under whatever mode was set before; the
  // library ignores it for Lahiri, a predefined mode.
  const double midJd = (TransitTimelineCalculator::julianDayFromUtc(start) +
                        TransitTimelineCalculator::julianDayFromUtc(end)) /
                       2;
  const double reference = session->ayanamsaUt(midJd, eph::flag::sidereal);
  session->setSiderealMode(eph::ayanamsa::lahiri | kSiderealBitUserUt, 0, reference);

  // Borrows the session by reference, so it must not outlive this call; the report that scan
  // returns holds finished spans and not this function.
  const transits::LongitudeAt saturnAt = [&session](double jd) {
    return reduce360(session->calcUt(jd, eph::body::saturn, eph::flag::sidereal).longitude);
  };
  return SadeSatiReport::scan(start, saturnAt, static_cast<int>(*moonSign), end,
                              transits::maxDegreesPerDay(transits::TransitBody::saturn));
}

}  // namespace tarvano::sade_sati
