/*
 * Scans a run of dates for auspicious days in small steps, giving the event loop a turn between
 * them, and words the notification for one date. scan creates a shared ForecastRun and performs
 * its first step before returning; each step then queues the next one. The run first prepares the
 * lunar calendar to the end, because the month rules depend on it, and only then looks at the
 * dates in order. Results and errors both leave through the done callback.
 */
#include "features/muhurta/auspicious_day_forecast.h"

#include <memory>
#include <utility>

#include "features/chart_events/chart_event_notification.h"
#include "features/muhurta/auspicious_day_engine.h"
#include "features/muhurta/muhurta_scanner.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "text/unicode.h"

namespace tarvano::muhurta {

namespace {

using panchang::LunarPreparation;
using panchang::MuhurtaPanchangEngine;

// One forecast in progress: the calendar's preparation step by step, then a
// date per step. Shared by the continuations handed to the event loop.
class ForecastRun : public std::enable_shared_from_this<ForecastRun> {
 public:
  // The engine is held by reference, so it must outlive the run, which goes on after scan has
  // returned.
  ForecastRun(const MuhurtaPanchangEngine& engine, panchang::AmavasyaCache* cache, LunarConvention convention,
              int count, const DateTime& start, YieldToEventLoop yield, AuspiciousDayForecast::Done done)
      : engine_(engine),
        calendar_(zone(), referenceLatitude, referenceLongitude, engine, cache),
        convention_(convention),
        count_(count),
        start_(start.fields()),
        yield_(std::move(yield)),
        done_(std::move(done)) {}

  void step() {
    bool finished = false;
    try {
      // Started inside the try, so a failure here reaches done_ as well. The range ends at
      // dateAt(count_), one day after the last date scanned.
      if (!preparation_) preparation_.emplace(calendar_.startPreparation(dateAt(0), dateAt(count_)));
      if (!preparation_->done()) {
        preparation_->step();
      } else if (next_ < count_) {
        // With a count of 3, three steps scan dates 0, 1 and 2, and a further step finishes.
        scanDate(next_++);
      } else {
        finished = true;
      }
    } catch (...) {
      // Returning without a yield ends the run, so no later step can call done_ again.
      done_({}, std::current_exception());
      return;
    }
    // done_ is called outside the try: if it throws, the catch above does not call it a second
    // time with that error.
    if (finished) {
      done_(std::move(occurrences_), nullptr);
      return;
    }
    // The captured shared pointer keeps the run alive between steps. With a bare this, the run
    // would be destroyed as soon as scan returned.
    yield_([self = shared_from_this()] { self->step(); });
  }

 private:
  static const std::string& zone() {
    static const std::string name(referenceZoneName);
    return name;
  }

  // Local 00:00 of the start date plus i calendar days.
  DateTime dateAt(int i) const { return DateTime(start_.year, start_.month, start_.day + i); }

  void scanDate(int i) {
    const DateTime date = dateAt(i);
    // Only the sunrise is read.
    const auto sunrise = engine_.sunriseForDate(date, zone(), referenceLatitude, referenceLongitude);
    // A date without a sunrise is left out and the scan goes on.
    if (!sunrise) return;
    const PanchangSnapshot snapshot = engine_.snapshotAt(sunrise->time, zone());
    // The weekday is read from the same sunrise as the snapshot, so the two cannot disagree.
    const int weekday = sunrise->time.fields().weekday;
    std::vector<AuspiciousDay> days = AuspiciousDayEngine::daysFor(calendar_, convention_, date, snapshot, weekday);
    if (!days.empty()) occurrences_.push_back(AuspiciousDayOccurrence{date, std::move(days)});
  }

  const MuhurtaPanchangEngine& engine_;
  LunarCalendar calendar_;  // never moves: the preparation points at it
  // Empty until the first step. Declared after calendar_, so it is destroyed before the calendar
  // it points at.
  std::optional<LunarPreparation> preparation_;
  LunarConvention convention_;
  int count_;
  LocalFields start_;
  int next_ = 0;
  YieldToEventLoop yield_;
  AuspiciousDayForecast::Done done_;
  std::vector<AuspiciousDayOccurrence> occurrences_;
};

}  // namespace

AuspiciousDayForecast::AuspiciousDayForecast(const MuhurtaPanchangEngine& engine, panchang::AmavasyaCache* cache)
    : engine_(&engine), cache_(cache) {}

void AuspiciousDayForecast::scan(LunarConvention convention, int count, const DateTime& from, YieldToEventLoop yield,
                                 Done done) const {
  if (count < 1) {
    done({}, nullptr);
    return;
  }
  // The instant is turned into local time first and then cut to its date, so the time of day does
  // not shift the range.
  const LocalFields f = from.toLocal().fields();
  auto run = std::make_shared<ForecastRun>(*engine_, cache_, convention, count, DateTime(f.year, f.month, f.day),
                                           std::move(yield), std::move(done));
  run->step();
}

std::optional<AuspiciousDayNotification> AuspiciousDayNotification::forDays(const std::vector<AuspiciousDay>& days) {
  if (days.empty()) return std::nullopt;
  const std::vector<AuspiciousDay> ranked = rankedAuspiciousDays(days);
  const AuspiciousDay& headline = ranked.front();

  // Trimming first makes a subtitle of blanks alone count as empty and take the default sentence.
  std::string body = text::trimUnicode(headline.subtitle);
  if (body.empty()) body = "An auspicious day today — tap to see what it means.";
  if (ranked.size() > 1) {
    body += "\nAlso today: ";
    // The headline is not counted among the others. Six days give shown = 3 and beyond = 6 - 1 - 3
    // = 2, so the line ends in " +2 more".
    const std::size_t shown = std::min<std::size_t>(3, ranked.size() - 1);
    for (std::size_t i = 1; i <= shown; ++i) {
      if (i > 1) body += ", ";
      body += ranked[i].name;
    }
    const std::size_t beyond = ranked.size() - 1 - shown;
    if (beyond > 0) body += " +" + std::to_string(beyond) + " more";
  }
  // The clamp covers the whole body, the "Also today" line included; the title is not clamped.
  return AuspiciousDayNotification{"Today: " + headline.name, chart_events::ChartEventNotification::_clamp(body)};
}

}  // namespace tarvano::muhurta
