#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "features/transits/transit_timeline.h"
#include "features/weekly/week_window.h"

// Where the seven classical planets stand, sign by sign, on each day of one
// week: the fast movers from the ephemeris, Jupiter and Saturn from the
// slow-planet transit timeline.
namespace tarvano::weekly {

enum class WeeklyBody { sun, moon, mercury, venus, mars, jupiter, saturn };

inline constexpr WeeklyBody kWeeklyBodies[] = {WeeklyBody::sun,  WeeklyBody::moon,    WeeklyBody::mercury,
                                               WeeklyBody::venus, WeeklyBody::mars,   WeeklyBody::jupiter,
                                               WeeklyBody::saturn};
// The bodies without a counterpart in the transit timeline, in body order.
inline constexpr WeeklyBody fastMovers[] = {WeeklyBody::sun, WeeklyBody::moon, WeeklyBody::mercury, WeeklyBody::venus,
                                            WeeklyBody::mars};

// "Sun" .. "Saturn".
std::string_view planet(WeeklyBody body);
// The value's name ("sun" .. "saturn").
std::string_view valueName(WeeklyBody body);
// "WeeklyBody.sun".
std::string toString(WeeklyBody body);
// Sun 0 .. Saturn 6.
ephemeris::BodyId ephemerisBody(WeeklyBody body);
// Jupiter and Saturn are followed by the transit timeline.
std::optional<transits::TransitBody> transitCounterpart(WeeklyBody body);
inline bool isFastMover(WeeklyBody body) { return !transitCounterpart(body).has_value(); }

// One body's sign (1 .. 12, 0 when unknown) on Monday .. Sunday.
struct BodyTrack {
  std::array<int, 7> signs{};

  // The day indices (0 .. 6, ascending) on which the body is in the sign.
  std::vector<int> daysIn(int sign) const;
  bool operator==(const BodyTrack&) const = default;
};

struct WeeklySky {
  std::map<WeeklyBody, BodyTrack> tracks;

  // Seven zeros for a body that is missing.
  BodyTrack track(WeeklyBody body) const;
  bool isEmpty() const { return tracks.empty(); }
};

// Stateless apart from the ephemeris it computes with.
class WeeklySkyScanner {
 public:
  using DevLog = std::function<void(const std::string&)>;

  // The log receives the lines written under the name "weekly".
  explicit WeeklySkyScanner(ephemeris::Ephemeris& ephemeris, DevLog log = {})
      : ephemeris_(&ephemeris), log_(std::move(log)) {}

  // The week's sky. Sets the ephemeris's sidereal mode (with no epoch of
  // its own) before computing. A failure of the fast movers as a whole is
  // logged and leaves them out; a day a body cannot be placed on keeps 0.
  // The custom mode (ayanamsa::user) is refused with an EphemerisError
  // before anything is computed: its signs would all be wrong.
  WeeklySky scan(int siderealMode, const transits::TransitTimeline& timeline, const WeekWindow& window) const;

  // Sun .. Mars on the seven middays; throws when the mode cannot be set.
  std::map<WeeklyBody, BodyTrack> _scanFastMovers(const WeekWindow& window, int siderealMode) const;
  // 0 (logged) when the position cannot be computed or is not a number.
  int _signAt(WeeklyBody body, double julianDay) const;
  // Jupiter and Saturn on the seven middays; a track of zeros is dropped.
  static std::map<WeeklyBody, BodyTrack> _liftSlowMovers(const WeekWindow& window,
                                                         const transits::TransitTimeline& timeline);
  // The start sign, replaced by each of the body's ingresses up to the instant.
  static int _slowSignAt(const transits::TransitTimeline& timeline, transits::TransitBody body,
                         const DateTime& instant);

 private:
  void log(const std::string& line) const {
    if (log_) log_(line);
  }

  ephemeris::Ephemeris* ephemeris_;
  DevLog log_;
};

}  // namespace tarvano::weekly
