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

// Dated moments at which something changes in one's own chart: a slow planet
// changes sign, Saturn moves through the Sadhe Sati phases over the natal
// Moon, a Vimshottari mahadasha or antardasha begins. Each event carries a
// ready English title and body (literal texts, not translation keys).
namespace tarvano::chart_events {

enum class ChartEventKind { mahadasha, antardasha, sadheSati, ingress };

// "ChartEventKind.mahadasha" ...
std::string toString(ChartEventKind kind);
// Lower comes first in a notification: a Sadhe Sati change outranks an
// antardasha start, so this is not the declaration order.
int notificationPriority(ChartEventKind kind);

struct ChartEvent {
  DateTime time;
  ChartEventKind kind = ChartEventKind::ingress;
  std::string title;
  std::string body;

  bool operator==(const ChartEvent&) const = default;
};

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st".
std::string _ordinal(int n);

// What a house stands for, as the ingress bodies phrase it; a fallback
// phrase for a number outside 1 .. 12.
std::string_view houseTheme(int house);

// A Sadhe Sati phase opened by Saturn entering a house from the Moon.
struct SadheSatiPhase {
  std::string_view title;
  std::string_view lead;
};
// Only the 12th, 1st, 2nd and 3rd from the Moon open or close a phase.
std::optional<SadheSatiPhase> _sadheSatiPhaseFor(int houseFromMoon);

// Local midnight of the instant's own calendar date (a UTC instant gives its
// UTC date).
DateTime _dateOnly(const DateTime& instant);

// One event per ingress, in input order, dated on the ingress's own
// calendar day.
std::vector<ChartEvent> chartEventsFromIngresses(const std::vector<transits::SignIngress>& ingresses);

// Mahadasha and antardasha starts in [windowStart, windowEnd). Unreadable
// inputs or an unknown lord give no events; never throws.
std::vector<ChartEvent> chartEventsFromDasha(std::string_view birthDate, const DateTime& windowStart,
                                             std::string_view nakshatraLord, std::string_view nakshatraProgress,
                                             const DateTime& windowEnd);

// Sorted by notification priority; equal priorities keep their order.
std::vector<ChartEvent> rankedChartEvents(std::vector<ChartEvent> events);

// Stateless apart from the ephemeris the transit timeline computes with.
class ChartEventScanner {
 public:
  explicit ChartEventScanner(ephemeris::Ephemeris& ephemeris) : ephemeris_(&ephemeris) {}

  // The events of `days` calendar days from the start instant's date:
  // ingresses (when both signs are above 0) in time order, then dasha starts
  // (when all three dasha inputs are present). Errors of the transit
  // computation reach the caller.
  std::vector<ChartEvent> scan(int days, const std::optional<std::string>& birthDate, const DateTime& start,
                               int lagnaSign, const std::optional<std::string>& nakshatraLord,
                               const std::optional<std::string>& nakshatraProgress, int moonSign,
                               int siderealMode) const;

 private:
  ephemeris::Ephemeris* ephemeris_;
};

}  // namespace tarvano::chart_events
