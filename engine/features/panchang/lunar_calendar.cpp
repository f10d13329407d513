/*
 * Finds the new moons around a span of dates at one place and names lunar months from them. A
 * preparation asks the cache which days are still unsearched, walks those a day at a time looking
 * for the Moon overtaking the Sun, refines each hit by bisection, and then hands the sorted events
 * to the calendar and the new stretches to the cache. Month lookups read only those events, so a
 * preparation has to finish first; without a new moon on both sides of the date the month is
 * unknown. The cache is shared between calendars and guards its map with a mutex.
 */
#include "features/panchang/lunar_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "features/panchang/muhurta_panchang_engine.h"
#include "utils/astro_math.h"

namespace tarvano::panchang {

namespace {

constexpr std::array<std::string_view, 15> kShuklaTithis = {
    "Pratipada", "Dwitiya",  "Tritiya",    "Chaturthi",   "Panchami", "Shashthi", "Saptami", "Ashtami",
    "Navami",    "Dashami",  "Ekadashi",   "Dwadashi",    "Trayodashi", "Chaturdashi", "Purnima"};

// A lunar month lasts about 29.5 days, so 40 days on either side always take in a new moon before
// and after the requested dates.
constexpr Duration kPadding = Duration::days(40);
constexpr Duration kStep = Duration::hours(24);

}  // namespace

std::string_view name(LunarConvention convention) {
  return convention == LunarConvention::purnimanta ? "purnimanta" : "amanta";
}

std::string toString(LunarConvention convention) { return "LunarConvention." + std::string(name(convention)); }

// --- cache ---

AmavasyaCache& AmavasyaCache::shared() {
  // Allocated once and never deleted, so code that runs while the process shuts down can still use
  // it.
  static AmavasyaCache* cache = new AmavasyaCache;
  return *cache;
}

std::string AmavasyaCache::placeKey(const std::string& tzName, double latitude, double longitude) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "|%.4f|%.4f", latitude, longitude);
  return tzName + buffer;
}

std::optional<std::vector<LunarEvent>> AmavasyaCache::covering(const std::string& key, const DateTime& from,
                                                               const DateTime& to) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = ranges_.find(key);
  if (it == ranges_.end()) return std::nullopt;
  if (it->second.from.isAfter(from) || it->second.to.isBefore(to)) return std::nullopt;
  // Returns a copy, so the caller's events stay valid when another thread later changes the entry.
  return it->second.events;
}

AmavasyaCache::Plan AmavasyaCache::plan(const std::string& key, const DateTime& from, const DateTime& to) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Plan plan;
  const auto it = ranges_.find(key);
  if (it == ranges_.end()) {
    plan.missing.emplace_back(from, to);
    return plan;
  }
  const CachedRange& kept = it->second;
  const bool before = from.isBefore(kept.from);
  const bool after = to.isAfter(kept.to);
  if (before || after) {
    // Joining searches from the request up to the kept span on each side,
    // the gap between them included.
    Duration joining;
    if (before) joining += kept.from.difference(from);
    if (after) joining += to.difference(kept.to);
    // A single date asks for 80 days, so the limit is 160. With a gap of 50 days to the kept span,
    // joining costs 130 days and is chosen; with a gap of 100 it costs 180, and the request is
    // searched alone with no kept events.
    if (joining > to.difference(from) * 2) {
      plan.missing.emplace_back(from, to);
      return plan;
    }
    if (before) plan.missing.emplace_back(from, kept.from);
    if (after) plan.missing.emplace_back(kept.to, to);
  }
  plan.kept = kept.events;
  return plan;
}

void AmavasyaCache::store(const std::string& key, CachedRange range) {
  std::lock_guard<std::mutex> lock(mutex_);
  storeLocked(key, std::move(range));
}

// The caller must hold mutex_, which this does not lock itself.
void AmavasyaCache::storeLocked(const std::string& key, CachedRange range) {
  const auto it = ranges_.find(key);
  if (it == ranges_.end()) {
    ranges_.emplace(key, std::move(range));
    return;
  }
  CachedRange& kept = it->second;
  if (!kept.from.isAfter(range.from) && !kept.to.isBefore(range.to)) return;
  // Both comparisons are strict, so a range that merely touches the kept one is joined. That is
  // what a planned stretch does, since it begins or ends exactly at an end of the kept span.
  if (range.from.isAfter(kept.to) || range.to.isBefore(kept.from)) {
    kept = std::move(range);
    return;
  }
  // Searches on the same midnight-to-midnight days find the same new
  // moons, so the kept ones stand for the shared stretch.
  for (LunarEvent& e : range.events)
    if (e.time.isBefore(kept.from) || e.time.isAfter(kept.to)) kept.events.push_back(std::move(e));
  std::stable_sort(kept.events.begin(), kept.events.end(),
                   [](const LunarEvent& a, const LunarEvent& b) { return a.time.isBefore(b.time); });
  // The ends may widen only after the loop above, which uses the old ones to tell new events from
  // those of the shared stretch.
  if (range.from.isBefore(kept.from)) kept.from = range.from;
  if (range.to.isAfter(kept.to)) kept.to = range.to;
}

std::optional<AmavasyaCache::CachedRange> AmavasyaCache::entry(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = ranges_.find(key);
  if (it == ranges_.end()) return std::nullopt;
  return it->second;
}

// --- calendar ---

LunarCalendar::LunarCalendar(std::string tzName, double latitude, double longitude,
                             const MuhurtaPanchangEngine& engine, AmavasyaCache* cache)
    : tzName_(std::move(tzName)),
      latitude_(latitude),
      longitude_(longitude),
      zone_(MuhurtaPanchangEngine::_safeLocation(tzName_)),
      engine_(&engine),
      cache_(cache ? cache : &AmavasyaCache::shared()) {}

std::string LunarCalendar::cacheKey() const { return AmavasyaCache::placeKey(tzName_, latitude_, longitude_); }

// A UTC-flagged value is taken to hold wall-clock fields already and passes unchanged; any other
// has its fields copied without a zone conversion.
DateTime LunarCalendar::_wallClock(const DateTime& plain) {
  if (plain.isUtc()) return plain;
  const LocalFields f = plain.fields();
  return DateTime::utc(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

// Brings the difference into the half turn around zero. Moon 350 and Sun 10 give 340, hence -20,
// with the new moon still ahead; Moon 10 and Sun 350 give +20, with it just past.
double LunarCalendar::_signedDiff(const DateTime& wallClock) const {
  const auto [sun, moon] = engine_->longitudesAt(wallClock, zone_);
  double d = utils::detail::reduceLongitude(moon - sun);
  if (d > 180) d -= 360;
  return d;
}

// Dropping the time of day puts both ends at midnight, so searches for different dates step
// through the same day boundaries and their stretches fit together.
std::pair<DateTime, DateTime> LunarCalendar::_paddedRange(const DateTime& from, const DateTime& to) const {
  const LocalFields a = from.fields();
  const LocalFields b = to.fields();
  return {DateTime::utc(a.year, a.month, a.day).subtract(kPadding), DateTime::utc(b.year, b.month, b.day).add(kPadding)};
}

// Needs a negative difference at lo and a non-negative one at hi. Sixteen halvings of a 24-hour
// bracket leave about 1.3 seconds, and the middle of that is returned.
DateTime LunarCalendar::_bisect(DateTime lo, DateTime hi) const {
  const auto mean = [](const DateTime& a, const DateTime& b) {
    return DateTime::fromMicrosecondsSinceEpoch((a.microsecondsSinceEpoch() + b.microsecondsSinceEpoch()) / 2, true);
  };
  for (int i = 0; i < 16; ++i) {
    const DateTime mid = mean(lo, hi);
    if (_signedDiff(mid) < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return mean(lo, hi);
}

LunarEvent LunarCalendar::_eventAt(const DateTime& wallClock) const {
  const double sun = engine_->longitudesAt(wallClock, zone_).first;
  // Each sign spans 30 degrees, so a Sun at 345 gives 11, Pisces. The remainder turns a quotient
  // of 12 back into 0.
  const int sign = static_cast<int>(std::floor(utils::detail::reduceLongitude(sun) / 30)) % 12;
  return LunarEvent{wallClock, sign < 0 ? 0 : sign};
}

void LunarCalendar::prepare(const DateTime& from, const DateTime& to) {
  LunarPreparation preparation = startPreparation(from, to);
  while (!preparation.step()) {
  }
}

LunarPreparation LunarCalendar::startPreparation(const DateTime& from, const DateTime& to) {
  const auto [a, b] = _paddedRange(from, to);
  return LunarPreparation(*this, a, b);
}

LunarPreparation::LunarPreparation(LunarCalendar& calendar, DateTime from, DateTime to)
    : calendar_(&calendar), from_(from), to_(to), t_(from) {}

// The first call makes the plan; each call then compares the two ends of one day in the current
// stretch. If an engine call throws, done_ stays false and neither the cache nor the calendar has
// been touched.
bool LunarPreparation::step() {
  if (done_) return true;
  LunarCalendar& c = *calendar_;
  if (!started_) {
    started_ = true;
    plan_ = c.cache_->plan(c.cacheKey(), from_, to_);
    found_.assign(plan_.missing.size(), {});
    // The cache covers the whole span, so the preparation ends without asking the engine for a
    // position.
    if (plan_.missing.empty()) {
      finish();
      return true;
    }
  }
  const auto& [pieceFrom, pieceTo] = plan_.missing[piece_];
  if (!inPiece_) {
    inPiece_ = true;
    t_ = pieceFrom;
    // Each stretch starts from its own difference, because the previous one may have ended far
    // from here, on the other side of the kept span.
    e_ = c._signedDiff(t_);
  }
  if (t_.isBefore(pieceTo)) {
    const DateTime t2 = t_.add(kStep);
    const double e2 = c._signedDiff(t2);
    // Only a rise through zero counts. At full moon the difference jumps from +180 to -180, a
    // change from positive to negative, which this test passes over.
    if (e_ < 0 && e2 >= 0) found_[piece_].push_back(c._eventAt(c._bisect(t_, t2)));
    t_ = t2;
    e_ = e2;
    // On the last day of a stretch control falls through, so closing the stretch takes no extra
    // step.
    if (t_.isBefore(pieceTo)) return false;
  }
  inPiece_ = false;
  if (++piece_ < plan_.missing.size()) return false;
  finish();
  return true;
}

// Runs once all stretches are searched. The kept events and the new ones are merged and sorted,
// since a stretch before the kept span is appended after it.
void LunarPreparation::finish() {
  LunarCalendar& c = *calendar_;
  std::vector<LunarEvent> events = std::move(plan_.kept);
  for (std::size_t i = 0; i < plan_.missing.size(); ++i) {
    // The cache gets a copy of the found events, as they are needed again on the next line.
    c.cache_->store(c.cacheKey(), AmavasyaCache::CachedRange{plan_.missing[i].first, plan_.missing[i].second, found_[i]});
    events.insert(events.end(), found_[i].begin(), found_[i].end());
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const LunarEvent& a, const LunarEvent& b) { return a.time.isBefore(b.time); });
  // Replacing the vector invalidates pointers obtained earlier from _eventBefore and _eventAfter.
  c.events_ = std::move(events);
  c.searched_.emplace(from_, to_);
  done_ = true;
}

// --- months ---

const LunarEvent* LunarCalendar::_eventBefore(const DateTime& wallClock) const {
  // The binary search relies on events_ being sorted by time. An event exactly at the given moment
  // counts as before it, so a month includes the instant of its opening new moon.
  const auto it = std::upper_bound(events_.begin(), events_.end(), wallClock,
                                   [](const DateTime& t, const LunarEvent& e) { return t.isBefore(e.time); });
  return it == events_.begin() ? nullptr : &*(it - 1);
}

const LunarEvent* LunarCalendar::_eventAfter(const DateTime& wallClock) const {
  const auto it = std::upper_bound(events_.begin(), events_.end(), wallClock,
                                   [](const DateTime& t, const LunarEvent& e) { return t.isBefore(e.time); });
  return it == events_.end() ? nullptr : &*it;
}

bool LunarCalendar::knowsMonthOf(const DateTime& date) const {
  if (!searched_) return false;
  const DateTime wall = _wallClock(date);
  const LunarEvent* before = _eventBefore(wall);
  const LunarEvent* after = _eventAfter(wall);
  // Events taken from a wider cached span can lie outside the searched one, so finding two
  // neighbours is not enough; both must also fall within it.
  return before && after && !before->time.isBefore(searched_->first) && !after->time.isAfter(searched_->second);
}

LunarMonth LunarCalendar::amantaMonthFor(const DateTime& date, int tithiNumber) const {
  const DateTime wall = _wallClock(date);
  const LunarEvent* before = _eventBefore(wall);
  const LunarEvent* after = _eventAfter(wall);
  if (!before || !after) return LunarMonth::unknown();

  LunarMonth m;
  // The month that begins while the Sun stands in Pisces is Chaitra.
  m.monthIndex = (before->sunSignIndex + 1) % 12;
  // No solar ingress between the two new moons: the month is intercalary
  // and carries the name of the month that follows it.
  m.isAdhik = before->sunSignIndex == after->sunSignIndex;
  // Tithis 16 to 30 are the dark half and restart at 1, so 23 becomes Krishna 8 and 30 becomes 15.
  if (tithiNumber > 15) {
    m.paksha = "Krishna";
    m.tithiInPaksha = tithiNumber == 30 ? 15 : tithiNumber - 15;
  } else {
    m.paksha = "Shukla";
    m.tithiInPaksha = tithiNumber;
  }
  m.convention = LunarConvention::amanta;
  return m;
}

LunarMonth LunarCalendar::purnimantaMonthFor(const DateTime& date, int tithiNumber) const {
  LunarMonth m = amantaMonthFor(date, tithiNumber);
  if (m.isUnknown()) return LunarMonth::unknown();
  // The dark half takes the next month's name: Chaitra (0) turns into Vaishakha (1), and Phalguna
  // (11) wraps round to Chaitra. The bright half has the same name in both conventions, and
  // isAdhik is carried over unchanged.
  if (m.paksha == "Krishna") m.monthIndex = (m.monthIndex + 1) % 12;
  m.convention = LunarConvention::purnimanta;
  return m;
}

LunarMonthPair panchangLunarMonth(const MuhurtaPanchangEngine& engine, const DateTime& date, double latitude,
                                  double longitude, int tithi, const std::string& tzName, AmavasyaCache* cache) {
  LunarCalendar calendar(tzName, latitude, longitude, engine, cache);
  // With the same date at both ends the search covers 80 days, from which both conventions are
  // then read.
  calendar.prepare(date, date);
  return LunarMonthPair{calendar.amantaMonthFor(date, tithi), calendar.purnimantaMonthFor(date, tithi)};
}

// --- labels ---

std::string LunarLabelFormatter::format(int amantaMonthIndex, std::string_view paksha, int tithiInPaksha,
                                        LunarConvention convention) {
  // A rule without a month has no label in either convention (advancing
  // -1 would wrongly name Chaitra).
  if (amantaMonthIndex < 0 || amantaMonthIndex > 11) return "";
  int m = amantaMonthIndex;
  if (paksha == "Krishna" && convention == LunarConvention::purnimanta) m = (m + 1) % 12;
  const std::string month(lunarMonthNames[static_cast<std::size_t>(m)]);
  // A tithi outside 1..15 leaves the month name alone as the label, which also keeps the table
  // index below in range.
  if (tithiInPaksha < 1 || tithiInPaksha > 15) return month;
  if (tithiInPaksha == 15 && paksha == "Shukla") return month + " Purnima";
  if (tithiInPaksha == 15 && paksha == "Krishna") return month + " Amavasya";
  // A 15 gets this far only with a paksha text other than the two tested above. Otherwise the
  // index is one less than the tithi, so 8 reads Ashtami.
  const std::string_view tithi =
      tithiInPaksha == 15 ? std::string_view("Amavasya") : kShuklaTithis[static_cast<std::size_t>(tithiInPaksha - 1)];
  return month + " " + std::string(paksha) + " " + std::string(tithi);
}

}  // namespace tarvano::panchang
