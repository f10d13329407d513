#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "time/date_time.h"
#include "time/duration.h"

namespace tarvano::models {
class KundaliModel;
}

// The Vimshottari periods of one chart: the nine mahadashas and, on demand,
// the three levels below them. Every consumer (report engines, detail
// sections, PDF pages, chart events) reads its dates from here.
namespace tarvano::dashas {

// The depths of the period tree, outermost first.
enum class DashaLevel { maha, antar, pratyantar, sookshma };

// "maha", "antar", "pratyantar", "sookshma".
std::string_view dashaLevelName(DashaLevel level);
// 1 (maha) to 4 (sookshma).
int dashaLevelDepth(DashaLevel level);

// One period of one lord. Instants compare as microseconds since the epoch,
// whatever their zone.
struct DashaPeriod {
  std::string lord;  // "Ketu", "Venus", ... as in the Vimshottari sequence
  DashaLevel level = DashaLevel::maha;
  DateTime start;
  DateTime end;

  // start <= t < end: an instant on a boundary belongs to the later period.
  bool contains(const DateTime& t) const;
  Duration length() const { return end.difference(start); }
  // "DashaPeriod(maha Venus 2001-03-04T00:00:00.000 → 2021-03-04T...)".
  std::string toString() const;

  bool operator==(const DashaPeriod&) const = default;
};

// The four periods running at one instant.
struct DashaChain {
  DashaPeriod maha;
  DashaPeriod antar;
  DashaPeriod pratyantar;
  DashaPeriod sookshma;

  // "DashaChain(Venus/Sun/Moon/Mars)".
  std::string toString() const;
};

class DashaTimeline;
using DashaTimelinePtr = std::shared_ptr<const DashaTimeline>;
// A list of sub-periods as held by the timeline's cache: the same object is
// handed out every time it is asked for.
using DashaPeriods = std::shared_ptr<const std::vector<DashaPeriod>>;

// Never throws: input it cannot use gives the empty timeline, a period it
// cannot divide an empty list. Lower levels are computed once per parent and
// kept for the life of the timeline; the cache is guarded, so a timeline may
// be shared between threads.
class DashaTimeline {
 public:
  // The mahadashas in time order, each ending where the next starts.
  explicit DashaTimeline(std::vector<DashaPeriod> mahadashas);
  DashaTimeline(const DashaTimeline&) = delete;
  DashaTimeline& operator=(const DashaTimeline&) = delete;

  // From the Moon row of the ascendant chart (its nakshatra lord and share
  // travelled) and the birth date text; the empty timeline when any of them
  // is missing or unreadable.
  static DashaTimelinePtr from(const models::KundaliModel& chart);
  // The one timeline without periods.
  static const DashaTimelinePtr& empty();

  bool isEmpty() const { return mahadashas_.empty(); }
  // A copy; callers that loop keep it.
  std::vector<DashaPeriod> mahadashas() const { return mahadashas_; }

  // The nine sub-periods one level down; each is meant for a parent of the
  // level just above the one it produces.
  DashaPeriods antardashasOf(const DashaPeriod& mahadasha) const;
  DashaPeriods pratyantardashasOf(const DashaPeriod& antardasha) const;
  DashaPeriods sookshmadashasOf(const DashaPeriod& pratyantardasha) const;

  std::optional<DashaPeriod> mahaAt(const DateTime& t) const;
  std::optional<DashaPeriod> antarAt(const DateTime& t) const;
  std::optional<DashaPeriod> pratyantarAt(const DateTime& t) const;
  std::optional<DashaChain> chainAt(const DateTime& t) const;

  // Every antardasha overlapping the open range (from, to), by start;
  // periods that only touch it are left out.
  std::vector<DashaPeriod> antardashasBetween(const DateTime& from, const DateTime& to) const;

  // Nine periods of `level` in sequence order from the parent's lord, each
  // its lord's share of 120 years of the parent (truncated to the
  // microsecond, the last ending exactly with the parent). Empty for a lord
  // outside the sequence or a period that is not longer than zero.
  static std::vector<DashaPeriod> _subdivide(const DashaPeriod& parent, DashaLevel level);
  // Depth, lord and start in milliseconds: "1|Venus|983664000000".
  static std::string _key(const DashaPeriod& period);

 private:
  DashaPeriods subPeriods(const DashaPeriod& parent, DashaLevel level) const;

  std::vector<DashaPeriod> mahadashas_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, DashaPeriods> cache_;
};

}  // namespace tarvano::dashas
