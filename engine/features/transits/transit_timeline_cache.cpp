/*
 * Serves transit timelines from a map keyed by local date, signs and sidereal mode. timelineFor
 * builds today's key and passes it to timeline, which holds one mutex across lookup, computation
 * and insertion. Readers that arrive while a new key is being computed therefore wait, then share
 * its result; readers of other keys wait too.
 */
#include "features/transits/transit_timeline_cache.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "time/clock.h"

namespace tarvano::transits {

TransitTimelineKey transitTimelineKeyFor(int lagnaSign, int moonSign, int siderealMode, const Clock& clock) {
  const LocalFields today = clock.now().toLocal().fields();
  // Month and day take six characters and the terminator, so eight bytes are enough: 5 March gives
  // "-03-05".
  char monthDay[8];
  std::snprintf(monthDay, sizeof monthDay, "-%02d-%02d", today.month, today.day);
  return {std::to_string(today.year) + monthDay, lagnaSign, moonSign, siderealMode};
}

TransitTimelineCache::TransitTimelineCache(ephemeris::Ephemeris& ephemeris, const Clock& clock, DeveloperLog log)
    : calculator_(ephemeris), clock_(clock), log_(std::move(log)) {}

TransitTimelinePtr TransitTimelineCache::timelineFor(int lagnaSign, int moonSign, int siderealMode) {
  return timeline(transitTimelineKeyFor(lagnaSign, moonSign, siderealMode, clock_));
}

TransitTimelinePtr TransitTimelineCache::timeline(const TransitTimelineKey& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;

  TransitTimelinePtr result;
  try {
    result = std::make_shared<const TransitTimeline>(
        calculator_.compute(clock_.now(), key.lagnaSignNumber, key.moonSignNumber, key.siderealModeValue));
  } catch (const std::exception& e) {
    if (log_) log_("transitTimelineProvider failed", e.what());
  } catch (...) {
    if (log_) log_("transitTimelineProvider failed", "unknown error");
  }
  // An exception leaves result null, so null here means the computation failed.
  if (!result) result = std::make_shared<const TransitTimeline>(TransitTimeline::empty());
  entries_.emplace(key, result);
  return result;
}

}  // namespace tarvano::transits
