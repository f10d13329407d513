/*
 * Samples signs at the seven middays of a week and gathers them into one map of tracks. scan asks
 * the ephemeris for Sun to Mars first, holding one session so the sidereal mode stays put, then
 * adds Jupiter and Saturn read from the transit timeline. The two halves fail separately, so an
 * error in the first still leaves the second. A sign of 0 means unknown throughout.
 */
#include "features/weekly/weekly_sky.h"

#include <cmath>
#include <exception>

#include "utils/astro_math.h"

namespace tarvano::weekly {

namespace {

struct BodyInfo {
  std::string_view planet;
  std::string_view name;
  ephemeris::BodyId id;
};

// Indexed by the numeric value of WeeklyBody, so the rows must stay in the order of that enum;
// info does no range check.
constexpr BodyInfo kBodyInfo[] = {
    {"Sun", "sun", ephemeris::body::sun},         {"Moon", "moon", ephemeris::body::moon},
    {"Mercury", "mercury", ephemeris::body::mercury}, {"Venus", "venus", ephemeris::body::venus},
    {"Mars", "mars", ephemeris::body::mars},      {"Jupiter", "jupiter", ephemeris::body::jupiter},
    {"Saturn", "saturn", ephemeris::body::saturn},
};

const BodyInfo& info(WeeklyBody body) { return kBodyInfo[static_cast<std::size_t>(body)]; }

}  // namespace

std::string_view planet(WeeklyBody body) { return info(body).planet; }
std::string_view valueName(WeeklyBody body) { return info(body).name; }
std::string toString(WeeklyBody body) { return "WeeklyBody." + std::string(valueName(body)); }
ephemeris::BodyId ephemerisBody(WeeklyBody body) { return info(body).id; }

// isFastMover is defined by this result, and _liftSlowMovers dereferences it unchecked for Jupiter
// and Saturn, so both must keep a counterpart.
std::optional<transits::TransitBody> transitCounterpart(WeeklyBody body) {
  if (body == WeeklyBody::jupiter) return transits::TransitBody::jupiter;
  if (body == WeeklyBody::saturn) return transits::TransitBody::saturn;
  return std::nullopt;
}

// Signs 3, 3, 4, 4, 4, 5, 5 give days 2, 3, 4 for sign 4. Asking for sign 0 gives the days whose
// place is unknown.
std::vector<int> BodyTrack::daysIn(int sign) const {
  std::vector<int> days;
  for (int i = 0; i < 7; ++i) {
    if (signs[static_cast<std::size_t>(i)] == sign) days.push_back(i);
  }
  return days;
}

BodyTrack WeeklySky::track(WeeklyBody body) const {
  const auto it = tracks.find(body);
  return it == tracks.end() ? BodyTrack{} : it->second;
}

// Relies on the caller having set the sidereal mode. Errors are caught here, per body and day, so
// one failed position costs a single entry and not the whole scan.
int WeeklySkyScanner::_signAt(WeeklyBody body, double julianDay) const {
  try {
    const double longitude = ephemeris_->calcUt(julianDay, ephemerisBody(body), ephemeris::flag::sidereal).longitude;
    if (std::isnan(longitude)) return 0;
    return transits::signOfLongitude(utils::detail::reduceLongitude(longitude));
  } catch (const std::exception& error) {
    log("weekly: could not place " + std::string(planet(body)) + ": " + error.what());
  } catch (...) {
    log("weekly: could not place " + std::string(planet(body)));
  }
  return 0;
}

std::map<WeeklyBody, BodyTrack> WeeklySkyScanner::_scanFastMovers(const WeekWindow& window, int siderealMode) const {
  // The instants are converted before the session is taken, which then covers only the ephemeris
  // work.
  std::array<double, 7> julianDays{};
  const std::array<DateTime, 7> middays = window.middays();
  for (std::size_t i = 0; i < 7; ++i) {
    julianDays[i] = transits::TransitTimelineCalculator::julianDayFromUtc(middays[i].toUtc());
  }
  // Held for the whole week, so no other computation changes the mode
  // between the days.
  const ephemeris::Ephemeris::Session session = ephemeris_->session();
  // Must come before the loop, because _signAt requests sidereal longitudes without choosing a
  // mode.
  ephemeris::setPredefinedSiderealMode(*ephemeris_, siderealMode);
  std::map<WeeklyBody, BodyTrack> tracks;
  for (WeeklyBody body : fastMovers) {
    BodyTrack track;
    for (std::size_t i = 0; i < 7; ++i) track.signs[i] = _signAt(body, julianDays[i]);
    tracks.emplace(body, track);
  }
  return tracks;
}

// With start sign 3 and an ingress into 4 on Wednesday morning, the middays read 3, 3, 4, 4, 4, 4,
// 4.
int WeeklySkyScanner::_slowSignAt(const transits::TransitTimeline& timeline, transits::TransitBody body,
                                  const DateTime& instant) {
  const auto start = timeline.startSigns.find(body);
  int sign = start == timeline.startSigns.end() ? 0 : start->second.signNumber;
  for (const transits::SignIngress& ingress : timeline.ingresses) {
    // Stopping here needs the ingresses of all bodies to be in ascending time. One falling exactly
    // on the instant already counts.
    if (ingress.time.isAfter(instant)) break;
    if (ingress.body == body) sign = ingress.signNumber;
  }
  return sign;
}

std::map<WeeklyBody, BodyTrack> WeeklySkyScanner::_liftSlowMovers(const WeekWindow& window,
                                                                  const transits::TransitTimeline& timeline) {
  std::map<WeeklyBody, BodyTrack> tracks;
  if (timeline.isEmpty()) return tracks;
  const std::array<DateTime, 7> middays = window.middays();
  for (WeeklyBody body : {WeeklyBody::jupiter, WeeklyBody::saturn}) {
    BodyTrack track;
    for (std::size_t i = 0; i < 7; ++i) track.signs[i] = _slowSignAt(timeline, *transitCounterpart(body), middays[i]);
    // Dropping an all-zero track loses nothing for readers using track, which returns the same
    // zeros for a missing body.
    if (track != BodyTrack{}) tracks.emplace(body, track);
  }
  return tracks;
}

WeeklySky WeeklySkyScanner::scan(int siderealMode, const transits::TransitTimeline& timeline,
                                 const WeekWindow& window) const {
  // A mode the ephemeris cannot be set to (the custom one is refused while
  // the mode is set) costs the fast movers only: Jupiter and Saturn still
  // come from the timeline.
  WeeklySky sky;
  // A throw skips the assignment, so the tracks stay empty and the merge below starts from
  // nothing.
  try {
    sky.tracks = _scanFastMovers(window, siderealMode);
  } catch (const std::exception& error) {
    log(std::string("weekly fast-mover scan failed: ") + error.what());
  } catch (...) {
    log("weekly fast-mover scan failed: unknown error");
  }
  // merge keeps an existing entry on a duplicate key, but the two sets of bodies do not overlap,
  // so every slow track gets in.
  sky.tracks.merge(_liftSlowMovers(window, timeline));
  return sky;
}

}  // namespace tarvano::weekly
