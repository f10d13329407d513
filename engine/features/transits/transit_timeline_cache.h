#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "features/transits/transit_timeline.h"

namespace tarvano {
class Clock;
}

namespace tarvano::transits {

// One cached timeline per local day, chart signs and sidereal mode.
struct TransitTimelineKey {
  std::string dayKey;  // local date "2026-03-05" (year not padded)
  int lagnaSignNumber = 0;
  int moonSignNumber = 0;
  int siderealModeValue = 0;

  bool operator==(const TransitTimelineKey&) const = default;
  bool operator<(const TransitTimelineKey& o) const {
    return std::tie(dayKey, lagnaSignNumber, moonSignNumber, siderealModeValue) <
           std::tie(o.dayKey, o.lagnaSignNumber, o.moonSignNumber, o.siderealModeValue);
  }
};

// The key for the clock's present local day.
TransitTimelineKey transitTimelineKeyFor(int lagnaSign, int moonSign, int siderealMode, const Clock& clock);

using TransitTimelinePtr = std::shared_ptr<const TransitTimeline>;

// The five-year timelines of the process, computed on the first read of a
// key and kept, with every reader of that key sharing one. A new local day
// makes new keys; earlier entries stay. A computation that fails is written
// to the developer log and gives the empty timeline, which is kept for the
// key like any other: a read never fails.
class TransitTimelineCache {
 public:
  // (message, error text)
  using DeveloperLog = std::function<void(const std::string& message, const std::string& error)>;

  TransitTimelineCache(ephemeris::Ephemeris& ephemeris, const Clock& clock, DeveloperLog log = {});

  // The timeline for today's key of these signs and mode.
  TransitTimelinePtr timelineFor(int lagnaSign, int moonSign, int siderealMode);
  // The timeline of a key; computed from the clock's present instant when
  // the key is new.
  TransitTimelinePtr timeline(const TransitTimelineKey& key);

 private:
  TransitTimelineCalculator calculator_;
  const Clock& clock_;
  DeveloperLog log_;
  std::mutex mutex_;
  std::map<TransitTimelineKey, TransitTimelinePtr> entries_;
};

}  // namespace tarvano::transits
