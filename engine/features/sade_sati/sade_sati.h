#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/transits/transit_timeline.h"
#include "time/date_time.h"

namespace tarvano::ephemeris {
class Ephemeris;
}
namespace tarvano::models {
class KundaliModel;
}

// Saturn's passages over the natal Moon for the hundred years after birth:
// sade sati while it crosses the 12th, 1st and 2nd signs from the Moon sign,
// dhaiya while it stands in the 4th or the 8th.
namespace tarvano::sade_sati {

enum class SaturnPassage { sadeSati, dhaiya };
// "Sade Sati", "Dhaiya".
std::string_view label(SaturnPassage passage);

// In the order they are searched.
enum class SadeSatiPhase { rising, peak, setting };
// "Rising", "Peak", "Setting".
std::string_view label(SadeSatiPhase phase);
// The house from the Moon sign the phase stands for: 12, 1, 2.
int house(SadeSatiPhase phase);

struct SaturnSpan {
  SaturnPassage passage = SaturnPassage::sadeSati;
  std::string sign;  // "Aries" .. "Pisces", the sign Saturn occupies
  DateTime start;    // UTC: Saturn's entry, or the start of the scan
  DateTime end;      // UTC: Saturn's exit, or the end of the scan
  std::optional<SadeSatiPhase> phase;  // none for dhaiya

  // "Sade Sati Pisces Rising (<start> → <end>)".
  std::string toString() const;
};

// Adjoining spans of one passage.
struct SaturnCycle {
  SaturnPassage passage = SaturnPassage::sadeSati;
  std::vector<SaturnSpan> spans;  // at least one, in time order

  const DateTime& start() const { return spans.front().start; }
  const DateTime& end() const { return spans.back().end; }
  bool contains(const DateTime& t) const { return !t.isBefore(start()) && t.isBefore(end()); }
};

class SadeSatiReport {
 public:
  // No spans, no cycles.
  SadeSatiReport() = default;

  // The longitude's sign intervals between start and end, found with the
  // transit timeline's ingress scan in steps of 4 days; the empty report for a Moon sign outside 1..12,
  // an end not after the start or a longitude that is not a number at the
  // start. maxDegreesPerDay, when positive, bounds the longitude's speed so
  // the scan can skip samples (the result is the same).
  static SadeSatiReport scan(const DateTime& start, const transits::LongitudeAt& longitudeAt, int moonSign,
                             const DateTime& end, double maxDegreesPerDay = 0.0);
  // The counted intervals as spans sorted by start, grouped into cycles.
  static SadeSatiReport fromIntervals(const std::vector<transits::SignInterval>& intervals, int moonSign);

  const std::vector<SaturnSpan>& spans() const { return spans_; }
  const std::vector<SaturnCycle>& cycles() const { return cycles_; }

  // The first cycle holding t.
  std::optional<SaturnCycle> cycleAt(const DateTime& t) const;
  // The first cycle starting after t (not the one running at t).
  std::optional<SaturnCycle> nextCycleAfter(const DateTime& t) const;

 private:
  std::vector<SaturnSpan> spans_;
  std::vector<SaturnCycle> cycles_;
};

// Holds no state of its own but the ephemeris it computes with.
class SadeSatiService {
 public:
  explicit SadeSatiService(ephemeris::Ephemeris& ephemeris) : ephemeris_(&ephemeris) {}

  // The hundred years from UTC midnight of the stored birth date, with
  // Saturn's sidereal (Lahiri) longitude. Leaves the Lahiri mode set for
  // later computations. The empty report without a birth date or a Moon
  // sign; ephemeris failures are thrown as EphemerisError.
  SadeSatiReport reportFor(const models::KundaliModel& chart) const;

 private:
  ephemeris::Ephemeris* ephemeris_;
};

}  // namespace tarvano::sade_sati
