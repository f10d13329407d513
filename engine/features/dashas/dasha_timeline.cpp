/*
 * Builds a chart's mahadashas from its Moon row and divides any period into nine parts
 * proportional to the lords' years. DashaTimeline::from checks the input and takes the top-level
 * dates from ACHelpers; the lower levels come from _subdivide through subPeriods, which keeps each
 * list in a cache guarded by a mutex. Lookups by instant walk down the tree one level at a time,
 * using the period found at one level as the parent of the next. After construction only that
 * cache changes.
 */
#include "features/dashas/dasha_timeline.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "models/kundali_model.h"
#include "utils/ac_helpers.h"
#include "utils/constants.h"

namespace tarvano::dashas {

namespace {

constexpr std::int64_t kCycleYears = 120;

// The position found here also indexes yearsOfDashaInSequence, so the two tables must list the
// lords in the same order.
std::optional<std::size_t> sequencePosition(std::string_view lord) {
  const auto& lords = utils::planetsInDashaSequence;
  const auto it = std::find(lords.begin(), lords.end(), lord);
  if (it == lords.end()) return std::nullopt;
  return static_cast<std::size_t>(it - lords.begin());
}

std::optional<DashaPeriod> firstContaining(const std::vector<DashaPeriod>& periods, const DateTime& t) {
  for (const DashaPeriod& p : periods) {
    if (p.contains(t)) return p;
  }
  return std::nullopt;
}

const models::Planets* moonOf(const models::KundaliModel& chart) {
  if (!chart.ascendantPlanets) return nullptr;
  // The first row named "Moon" is used. The name is optional, and an absent one compares unequal.
  for (const models::PlanetsPtr& row : *chart.ascendantPlanets) {
    if (row && row->name == "Moon") return row.get();
  }
  return nullptr;
}

}  // namespace

std::string_view dashaLevelName(DashaLevel level) {
  switch (level) {
    case DashaLevel::maha: return "maha";
    case DashaLevel::antar: return "antar";
    case DashaLevel::pratyantar: return "pratyantar";
    case DashaLevel::sookshma: return "sookshma";
  }
  return "maha";
}

// Relies on the enumerators being numbered from 0, outermost first; _key builds on this depth, so
// reordering them would change the cache keys.
int dashaLevelDepth(DashaLevel level) { return static_cast<int>(level) + 1; }

bool DashaPeriod::contains(const DateTime& t) const {
  const std::int64_t us = t.microsecondsSinceEpoch();
  return start.microsecondsSinceEpoch() <= us && us < end.microsecondsSinceEpoch();
}

std::string DashaPeriod::toString() const {
  return "DashaPeriod(" + std::string(dashaLevelName(level)) + " " + lord + " " + start.toIso8601String() +
         " \u2192 " + end.toIso8601String() + ")";
}

std::string DashaChain::toString() const {
  return "DashaChain(" + maha.lord + "/" + antar.lord + "/" + pratyantar.lord + "/" + sookshma.lord + ")";
}

DashaTimeline::DashaTimeline(std::vector<DashaPeriod> mahadashas) : mahadashas_(std::move(mahadashas)) {}

const DashaTimelinePtr& DashaTimeline::empty() {
  // The function-local static is built on first use, and the language makes that initialisation
  // thread-safe. Every caller shares this one object.
  static const DashaTimelinePtr instance = std::make_shared<const DashaTimeline>(std::vector<DashaPeriod>{});
  return instance;
}

DashaTimelinePtr DashaTimeline::from(const models::KundaliModel& chart) {
  const models::Planets* moon = moonOf(chart);
  if (!moon) return empty();
  const std::optional<std::string>& lord = moon->nakshtraLord;
  const std::optional<std::string>& share = moon->percentageTravelledInNakshatra;
  if (!lord || !share || !chart.data || !chart.data->dob) return empty();
  // _subdivide cannot divide a period whose lord is outside the sequence, so such a chart is
  // turned down before any dates are computed.
  if (!sequencePosition(*lord)) return empty();

  utils::DashaSequence sequence;
  try {
    sequence = utils::ACHelpers::dashasPlanetAndYearsInSequence(*lord, *share, *chart.data);
  } catch (const std::exception&) {
    // A malformed birth date or share: no periods rather than a failure.
    return empty();
  }
  // The four lists run in parallel and the loop below reads them by one index, so a difference in
  // length discards the whole result.
  const std::size_t n = sequence.dashas.size();
  if (n == 0 || sequence.dashaStart.size() != n || sequence.dashaEnd.size() != n || sequence.years.size() != n) {
    return empty();
  }
  std::vector<DashaPeriod> mahadashas;
  mahadashas.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    mahadashas.push_back({sequence.dashas[i], DashaLevel::maha, sequence.dashaStart[i], sequence.dashaEnd[i]});
  }
  return std::make_shared<const DashaTimeline>(std::move(mahadashas));
}

// The sub-periods start with the parent's own lord and follow the sequence, wrapping at its end.
// Each end lies at the parent's start plus span * (years so far) / 120. For a Venus parent of 120
// days, with 20 years for Venus and 6 for the Sun, Venus ends on day 20 and the Sun on day 26.
std::vector<DashaPeriod> DashaTimeline::_subdivide(const DashaPeriod& parent, DashaLevel level) {
  const std::optional<std::size_t> first = sequencePosition(parent.lord);
  if (!first) return {};
  const std::int64_t startUs = parent.start.microsecondsSinceEpoch();
  const std::int64_t endUs = parent.end.microsecondsSinceEpoch();
  // In 128 bits: the span of two extreme instants and its product with 120
  // would not fit in 64.
  const __int128 span = static_cast<__int128>(endUs) - startUs;
  // Covers a parent whose end comes before its start as well as one of zero length; past this
  // point the computed ends never run backwards.
  if (span <= 0) return {};

  const auto& lords = utils::planetsInDashaSequence;
  const auto& years = utils::yearsOfDashaInSequence;
  std::vector<DashaPeriod> out;
  out.reserve(lords.size());
  std::int64_t sum = 0;
  DateTime start = parent.start;
  for (std::size_t i = 0; i < lords.size(); ++i) {
    const std::size_t pos = (*first + i) % lords.size();
    sum += years[pos];
    // Every end is measured from the parent's start, so truncation does not
    // accumulate; the last end is the parent's own.
    const DateTime end =
        i + 1 == lords.size()
            ? parent.end
            : DateTime::fromMicrosecondsSinceEpoch(static_cast<std::int64_t>(startUs + span * sum / kCycleYears),
                                                   parent.start.isUtc());
    out.push_back({std::string(lords[pos]), level, start, end});
    start = end;
  }
  return out;
}

// Neither the parent's end nor the level of the children is part of the key. A timeline must
// therefore ask for the same child level at a given parent depth, and the three public wrappers
// keep to that when given a parent of the matching level.
std::string DashaTimeline::_key(const DashaPeriod& period) {
  return std::to_string(dashaLevelDepth(period.level)) + "|" + period.lord + "|" +
         std::to_string(period.start.millisecondsSinceEpoch());
}

DashaPeriods DashaTimeline::subPeriods(const DashaPeriod& parent, DashaLevel level) const {
  const std::string key = _key(parent);
  // The lock is held while the list is computed, so two threads asking for the same parent get one
  // list and the same object. _subdivide is static and never comes back to this method, so it
  // cannot wait on the lock it runs under. An empty list for a parent that cannot be divided is
  // cached as well.
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  DashaPeriods list = std::make_shared<const std::vector<DashaPeriod>>(_subdivide(parent, level));
  cache_.emplace(key, list);
  return list;
}

DashaPeriods DashaTimeline::antardashasOf(const DashaPeriod& mahadasha) const {
  return subPeriods(mahadasha, DashaLevel::antar);
}

DashaPeriods DashaTimeline::pratyantardashasOf(const DashaPeriod& antardasha) const {
  return subPeriods(antardasha, DashaLevel::pratyantar);
}

DashaPeriods DashaTimeline::sookshmadashasOf(const DashaPeriod& pratyantardasha) const {
  return subPeriods(pratyantardasha, DashaLevel::sookshma);
}

std::optional<DashaPeriod> DashaTimeline::mahaAt(const DateTime& t) const { return firstContaining(mahadashas_, t); }

std::optional<DashaPeriod> DashaTimeline::antarAt(const DateTime& t) const {
  const std::optional<DashaPeriod> maha = mahaAt(t);
  if (!maha) return std::nullopt;
  // subPeriods never returns a null pointer, so the result can be dereferenced without a test,
  // even when the list is empty.
  return firstContaining(*antardashasOf(*maha), t);
}

std::optional<DashaPeriod> DashaTimeline::pratyantarAt(const DateTime& t) const {
  const std::optional<DashaPeriod> antar = antarAt(t);
  if (!antar) return std::nullopt;
  return firstContaining(*pratyantardashasOf(*antar), t);
}

// Works down from the mahadasha itself instead of calling pratyantarAt, because it needs the
// period found at every level. A level without a match ends the search, so a chain is complete or
// absent.
std::optional<DashaChain> DashaTimeline::chainAt(const DateTime& t) const {
  std::optional<DashaPeriod> maha = mahaAt(t);
  if (!maha) return std::nullopt;
  std::optional<DashaPeriod> antar = firstContaining(*antardashasOf(*maha), t);
  if (!antar) return std::nullopt;
  std::optional<DashaPeriod> pratyantar = firstContaining(*pratyantardashasOf(*antar), t);
  if (!pratyantar) return std::nullopt;
  std::optional<DashaPeriod> sookshma = firstContaining(*sookshmadashasOf(*pratyantar), t);
  if (!sookshma) return std::nullopt;
  // firstContaining hands out copies, so moving from them leaves the cached lists untouched.
  return DashaChain{std::move(*maha), std::move(*antar), std::move(*pratyantar), std::move(*sookshma)};
}

std::vector<DashaPeriod> DashaTimeline::antardashasBetween(const DateTime& from, const DateTime& to) const {
  const std::int64_t fromUs = from.microsecondsSinceEpoch();
  const std::int64_t toUs = to.microsecondsSinceEpoch();
  const auto overlaps = [&](const DashaPeriod& p) {
    return p.start.microsecondsSinceEpoch() < toUs && p.end.microsecondsSinceEpoch() > fromUs;
  };
  std::vector<DashaPeriod> out;
  for (const DashaPeriod& maha : mahadashas_) {
    // Sub-periods lie within their parent, so a mahadasha outside the range is skipped without
    // computing or caching its antardashas.
    if (!overlaps(maha)) continue;
    // The shared pointer returned here is a temporary and may be gone before the loop body runs.
    // The list stays alive because cache_ holds its own reference and never drops an entry.
    for (const DashaPeriod& antar : *antardashasOf(maha)) {
      if (overlaps(antar)) out.push_back(antar);
    }
  }
  // Orders the result by start even if the constructor was given mahadashas out of order; periods
  // with equal starts keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const DashaPeriod& a, const DashaPeriod& b) {
    return a.start.microsecondsSinceEpoch() < b.start.microsecondsSinceEpoch();
  });
  return out;
}

}  // namespace tarvano::dashas
