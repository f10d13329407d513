/*
 * Turns sign ingresses and dasha periods into dated events with finished English text.
 * ChartEventScanner::scan fixes a window of whole calendar days, then gathers ingress events and,
 * after them, dasha events, each source being skipped when its inputs are absent. Both sources are
 * held to the same half-open window, so an event at the closing midnight belongs to the next one.
 * The scan result is not ranked; rankedChartEvents is a separate step for callers that need the
 * most important event first.
 */
#include "features/chart_events/chart_events.h"

#include <algorithm>
#include <array>
#include <exception>

#include "features/kundali_details/kp/kp_rows.h"
#include "utils/ac_helpers.h"

namespace tarvano::chart_events {
namespace {

// Indexed by house minus 1. An entry is set between a dash and a full stop in the ingress body, so
// it starts in lower case and carries no closing punctuation.
constexpr std::array<std::string_view, 12> kHouseThemes = {
    "you yourself — health, temperament and how you come across",
    "income, savings, family and what you say",
    "courage, effort, siblings and short journeys",
    "home, mother, property and peace of mind",
    "children, learning, creativity and speculation",
    "work, debts, competition and health routines",
    "partnership, close agreements and the people you deal with",
    "change, shared resources and things that surface slowly",
    "fortune, father, belief and long journeys",
    "career, standing and the work you are known for",
    "gains, networks and what you were hoping for",
    "rest, expense, letting go and life away from home",
};

struct PhaseRow {
  int houseFromMoon;
  SadheSatiPhase phase;
};

// Houses are counted from the Moon's sign, which is house 1. The first three rows open a phase and
// the row for house 3 closes the cycle. Each lead must be whole sentences, because the ingress
// body appends another sentence straight after it.
constexpr std::array<PhaseRow, 4> kSadheSatiPhases = {{
    {12,
     {"Your Sadhe Sati begins today",
      "The first of its three phases, and the longest stretch Saturn spends near your Moon."}},
    {1,
     {"Sadhe Sati reaches its middle phase",
      "Saturn is now over your natal Moon — traditionally the most demanding of the three phases."}},
    {2, {"Sadhe Sati enters its final phase", "The last of the three. Saturn moves past your Moon from here."}},
    {3,
     {"Your Sadhe Sati ends today",
      "Saturn leaves the second from your Moon, closing a cycle of about seven and a half years."}},
}};

// The start counts and the end does not, so windows laid end to end never report one moment twice.
bool inWindow(const DateTime& t, const DateTime& start, const DateTime& end) {
  return !t.isBefore(start) && t.isBefore(end);
}

std::string str(std::string_view s) { return std::string(s); }

}  // namespace

std::string toString(ChartEventKind kind) {
  switch (kind) {
    case ChartEventKind::mahadasha: return "ChartEventKind.mahadasha";
    case ChartEventKind::antardasha: return "ChartEventKind.antardasha";
    case ChartEventKind::sadheSati: return "ChartEventKind.sadheSati";
    case ChartEventKind::ingress: return "ChartEventKind.ingress";
  }
  // Reached only by a value outside the four enumerators; it is then treated as an ingress, as
  // notificationPriority does by ranking it last.
  return "ChartEventKind.ingress";
}

int notificationPriority(ChartEventKind kind) {
  switch (kind) {
    case ChartEventKind::mahadasha: return 0;
    case ChartEventKind::sadheSati: return 1;
    case ChartEventKind::antardasha: return 2;
    case ChartEventKind::ingress: return 3;
  }
  return 3;
}

std::string _ordinal(int n) {
  const char* suffix = "th";
  // 11, 12 and 13 keep "th" although they end in 1, 2 and 3; 21 goes through the switch with last
  // digit 1 and becomes "21st".
  if (n < 11 || n > 13) {
    switch (((n % 10) + 10) % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(n) + suffix;
}

std::string_view houseTheme(int house) {
  // The range check has to come before the lookup: house 1 reads index 0 and house 12 reads index
  // 11, while 0 or 13 would read outside the array.
  if (house < 1 || house > 12) return "an area of life this chart governs";
  return kHouseThemes[static_cast<std::size_t>(house - 1)];
}

// No match is a normal answer: chartEventsFromIngresses then words Saturn's move as a plain
// ingress.
std::optional<SadheSatiPhase> _sadheSatiPhaseFor(int houseFromMoon) {
  for (const PhaseRow& row : kSadheSatiPhases)
    if (row.houseFromMoon == houseFromMoon) return row.phase;
  return std::nullopt;
}

// Both the scan window and the ingress events are brought to midnight this way. An ingress at
// 15:00 on the first day therefore gets exactly the window's start as its time, and the inclusive
// start keeps it.
DateTime _dateOnly(const DateTime& instant) {
  const LocalFields f = instant.fields();
  return DateTime(f.year, f.month, f.day);
}

std::vector<ChartEvent> chartEventsFromIngresses(const std::vector<transits::SignIngress>& ingresses) {
  using transits::TransitBody;
  std::vector<ChartEvent> events;
  events.reserve(ingresses.size());
  for (const transits::SignIngress& in : ingresses) {
    // The nodes always move backwards, so a retrograde entry is nothing to
    // remark on for them.
    const bool node = in.body == TransitBody::rahu || in.body == TransitBody::ketu;
    const std::string verb = in.retrograde && !node ? "re-enters" : "enters";
    ChartEvent e;
    e.time = _dateOnly(in.time);
    // Only Saturn is looked up. A phase replaces the ordinary ingress event instead of joining it,
    // so one sign change never yields two events.
    const std::optional<SadheSatiPhase> phase =
        in.body == TransitBody::saturn ? _sadheSatiPhaseFor(in.houseFromMoon) : std::nullopt;
    if (phase) {
      e.kind = ChartEventKind::sadheSati;
      e.title = str(phase->title);
      // For house 12 this gives the lead, then "Saturn enters", the sign, and "today — your 12th
      // house from the Moon."
      e.body = str(phase->lead) + " Saturn " + verb + " " + in.sign + " today — your " +
               _ordinal(in.houseFromMoon) + " house from the Moon.";
    } else {
      e.kind = ChartEventKind::ingress;
      e.title = str(transits::planet(in.body)) + " " + verb + " " + in.sign + " today";
      // Two houses are named, but the theme after the dash is that of the house from the Moon, not
      // the one from the Lagna.
      e.body = "That is your " + _ordinal(in.houseFromMoon) + " house from the Moon and your " +
               _ordinal(in.houseFromLagna) + " from the Lagna — " + str(houseTheme(in.houseFromMoon)) + ".";
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::vector<ChartEvent> chartEventsFromDasha(std::string_view birthDate, const DateTime& windowStart,
                                             std::string_view nakshatraLord, std::string_view nakshatraProgress,
                                             const DateTime& windowEnd) {
  using utils::ACHelpers;
  std::vector<ChartEvent> events;
  // The try spans the whole walk, so an exception thrown while expanding a later mahadasha also
  // discards the events already collected: the result is complete or empty, never partial.
  try {
    const utils::DashaSequence seq =
        ACHelpers::dashasPlanetAndYearsInSequence(nakshatraLord, nakshatraProgress, birthDate);
    for (std::size_t i = 0; i < seq.dashas.size(); ++i) {
      // The lord, start, end and years of one mahadasha share the index i across parallel lists.
      const std::string& lord = seq.dashas[i];
      const DateTime& mdStart = seq.dashaStart[i];
      const DateTime& mdEnd = seq.dashaEnd[i];
      if (inWindow(mdStart, windowStart, windowEnd)) {
        std::string body = "It runs about " + std::to_string(seq.years[i]) + " years, to " +
                           kundali_details::englishDayMonthYear(mdEnd);
        // The first mahadasha in the sequence has no predecessor to name, so its text stops at the
        // full stop; reading entry i - 1 there would run off the front of the list.
        body += i == 0 ? "." : ". Your " + seq.dashas[i - 1] + " period ends today.";
        events.push_back({mdStart, ChartEventKind::mahadasha, "Your " + lord + " Mahadasha begins today",
                          std::move(body)});
      }
      // Spares expanding mahadashas that lie wholly outside the window. It is looser than
      // inWindow, since one that starts exactly at windowEnd still passes; the exact test is made
      // on each sub-period below. A mahadasha that began long before the window must get through,
      // as its later sub-periods may start inside it.
      if (mdEnd.isBefore(windowStart) || mdStart.isAfter(windowEnd)) continue;
      for (const utils::AntarDasha& ad : ACHelpers::getYearsOfAntarDashas(seq.years[i], mdStart, lord)) {
        // The mahadasha's own first sub-period is announced by the
        // mahadasha event.
        if (!inWindow(ad.startDate, windowStart, windowEnd) || ad.startDate.isAtSameMomentAs(mdStart)) continue;
        events.push_back({ad.startDate, ChartEventKind::antardasha,
                          "Your " + lord + "–" + ad.planet + " period begins today",
                          "A sub-period inside your " + lord + " Mahadasha, running to " +
                              kundali_details::englishDayMonthYear(ad.endDate) + "."});
      }
    }
  } catch (const std::exception&) {
    // Unreadable birth date or progress: no dasha events, the rest stands.
    return {};
  }
  return events;
}

// Takes its own copy, so the caller's order is untouched. Ingress, antardasha, Sadhe Sati come out
// as Sadhe Sati (1), antardasha (2), ingress (3). The sort must be stable so that several
// ingresses stay in the order scan gave them; the notification takes its title from the front
// element and names the next two.
std::vector<ChartEvent> rankedChartEvents(std::vector<ChartEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const ChartEvent& a, const ChartEvent& b) {
    return notificationPriority(a.kind) < notificationPriority(b.kind);
  });
  return events;
}

std::vector<ChartEvent> ChartEventScanner::scan(int days, const std::optional<std::string>& birthDate,
                                                const DateTime& start, int lagnaSign,
                                                const std::optional<std::string>& nakshatraLord,
                                                const std::optional<std::string>& nakshatraProgress, int moonSign,
                                                int siderealMode) const {
  // Returns before the ephemeris is used; a window of no days could hold no event.
  if (days < 1) return {};
  const DateTime windowStart = _dateOnly(start);
  // Calendar days, so a daylight-saving change inside the window keeps the
  // end at midnight.
  const LocalFields f = windowStart.fields();
  // The day number may run past the end of the month and is carried over: 30 January plus 3 days
  // is day 33, which is 2 February.
  const DateTime windowEnd(f.year, f.month, static_cast<std::int64_t>(f.day) + days);

  std::vector<ChartEvent> events;
  // A sign of 0 or below leaves out the ingresses alone; the dasha events below need neither sign
  // and are still produced.
  if (lagnaSign > 0 && moonSign > 0) {
    const transits::TransitTimeline timeline = transits::TransitTimelineCalculator(*ephemeris_).compute(
        windowStart, lagnaSign, moonSign, siderealMode, days);
    events = chartEventsFromIngresses(timeline.ingresses);
  }
  if (birthDate && nakshatraLord && nakshatraProgress) {
    std::vector<ChartEvent> dasha =
        chartEventsFromDasha(*birthDate, windowStart, *nakshatraLord, *nakshatraProgress, windowEnd);
    events.insert(events.end(), std::make_move_iterator(dasha.begin()), std::make_move_iterator(dasha.end()));
  }
  // The dasha events have already passed this test; it matters for the ingresses, which are taken
  // from the timeline unfiltered. With a start on 10 March and 3 days, one at 23:00 on 12 March is
  // dated 12 March 00:00 and stays, while one dated 13 March goes.
  std::erase_if(events, [&](const ChartEvent& e) { return !inWindow(e.time, windowStart, windowEnd); });
  return events;
}

}  // namespace tarvano::chart_events
