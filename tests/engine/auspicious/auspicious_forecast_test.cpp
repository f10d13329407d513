/*
 * Tests the forecast over a run of dates and the notification text made from a day's observances.
 * The forecast does not block: it hands resume callbacks to a scheduler and reports once through a
 * completion callback, so a helper here plays the event loop with a queue. Its result is compared
 * with the same dates computed one by one. The remaining tests cover the headline choice, the list
 * of further days and the shortening of bodies to 220 UTF-16 units.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "../muhurta/muhurta_fixture.h"
#include "ephemeris/fake_ephemeris.h"
#include "features/chart_events/chart_event_notification.h"
#include "features/muhurta/auspicious_day_engine.h"
#include "features/muhurta/auspicious_day_forecast.h"
#include "text/utf16.h"

namespace tarvano::muhurta {
namespace {

using C = AuspiciousDayCategory;

// What the completion callback delivered. ended tells a scan that finished with nothing apart from
// one that never reported.
struct Outcome {
  bool ended = false;
  std::vector<AuspiciousDayOccurrence> occurrences;
  std::exception_ptr error;
};

// Runs a forecast, turning the event loop until it ends.
Outcome runForecast(const AuspiciousDayForecast& forecast, int count, const DateTime& from, int* turns = nullptr,
                    bool* endedBeforeReturn = nullptr) {
  // The callbacks capture this and the queue by reference, which holds because the loop below
  // drains the queue before the function returns.
  Outcome out;
  std::deque<Resume> pending;
  forecast.scan(
      LunarConvention::amanta, count, from,
      [&](Resume r) {
        // One count for each time the scan gives up control, which lets a test prove that the work
        // is spread over several turns.
        if (turns) ++*turns;
        pending.push_back(std::move(r));
      },
      [&](std::vector<AuspiciousDayOccurrence> o, std::exception_ptr e) {
        EXPECT_FALSE(out.ended) << "ended twice";
        out.ended = true;
        out.occurrences = std::move(o);
        out.error = e;
      });
  // Read before the queue is run, so it is true only when scan reported from inside its own call.
  if (endedBeforeReturn) *endedBeforeReturn = out.ended;
  while (!pending.empty()) {
    // The callback is taken off the queue before it runs, because running it may append the next
    // one.
    Resume r = std::move(pending.front());
    pending.pop_front();
    r();
  }
  return out;
}

TEST(AuspiciousDayForecastFailures, NoCountNoWorkAndErrorsReachTheCaller) {
  // Every ephemeris call fails here, so any work at all would show.
  ephemeris::FakeEphemeris fake;
  const panchang::MuhurtaPanchangEngine engine(fake);
  panchang::AmavasyaCache cache;
  const AuspiciousDayForecast forecast(engine, &cache);
  // Zero and a negative count both end at once, with an empty list and no error.
  for (int count : {0, -3}) {
    bool immediate = false;
    const Outcome out = runForecast(forecast, count, DateTime(2026, 3, 1), nullptr, &immediate);
    EXPECT_TRUE(immediate);
    EXPECT_FALSE(out.error);
    EXPECT_TRUE(out.occurrences.empty());
  }
  // With a real count the failing ephemeris is reached. The error has to arrive through the
  // callback, not be thrown out of scan, and no partial list comes with it.
  const Outcome failed = runForecast(forecast, 3, DateTime(2026, 3, 1));
  ASSERT_TRUE(failed.ended);
  EXPECT_TRUE(failed.error);
  EXPECT_TRUE(failed.occurrences.empty());
}

using AuspiciousDayForecastAtUjjain = test::SwissMuhurtaTest;

TEST_F(AuspiciousDayForecastAtUjjain, DatesWithObservancesOnlyInOrder) {
  const AuspiciousDayForecast forecast(engine, &cache);
  int turns = 0;
  // Any instant of the first day will do.
  const Outcome out = runForecast(forecast, 14, DateTime(2024, 12, 25, 18, 45), &turns);
  ASSERT_TRUE(out.ended);
  ASSERT_FALSE(out.error);
  // At least one turn for each of the 14 dates; more are allowed.
  EXPECT_GE(turns, 14);

  // The same days computed one date at a time.
  LunarCalendar calendar("Asia/Kolkata", referenceLatitude, referenceLongitude, engine, &cache);
  // Fourteen dates from 25 December end on 7 January, so the prepared range reaches one day past
  // the last one used.
  calendar.prepare(DateTime(2024, 12, 25), DateTime(2025, 1, 8));
  std::vector<AuspiciousDayOccurrence> expected;
  for (int i = 0; i < 14; ++i) {
    // From i = 7 the day number runs past the month: 32 December has to be read as 1 January 2025.
    const DateTime date(2024, 12, 25 + i);
    const auto sun = engine.sunRiseSetForDate(date, "Asia/Kolkata", referenceLatitude, referenceLongitude);
    ASSERT_TRUE(sun);
    const auto days = AuspiciousDayEngine::daysFor(calendar, LunarConvention::amanta, date,
                                                   engine.snapshotAt(sun->sunrise, "Asia/Kolkata"),
                                                   sun->sunrise.fields().weekday);
    // Dates with nothing to observe are left out, as the forecast leaves them out, so the two
    // lists can be compared whole.
    if (!days.empty()) expected.push_back({date, days});
  }
  EXPECT_EQ(out.occurrences, expected);
  ASSERT_LT(out.occurrences.size(), 14u);  // some dates have nothing
  bool somavati = false;
  for (const AuspiciousDayOccurrence& o : out.occurrences) {
    // The scan began at 18:45, yet the dates it reports are midnights.
    EXPECT_EQ(o.date.hour(), 0);
    EXPECT_FALSE(o.days.empty());
    // A known Monday Amavasya is looked for by date, so the test does not rest solely on two
    // computations agreeing with each other.
    if (o.date == DateTime(2024, 12, 30)) somavati = o.days.size() == 2 && o.days[1].name == "Somavati Amavasya";
  }
  EXPECT_TRUE(somavati);
}

// --- notification texts ---

TEST(AuspiciousDayNotificationTexts, HeadlineBodyAndFurtherDays) {
  // No observances means no notification at all, not one with an empty text.
  EXPECT_FALSE(AuspiciousDayNotification::forDays({}));

  const auto purnima = AuspiciousDayNotification::forDays({{"Purnima", C::panchang, "Full moon — Satyanarayan puja"}});
  ASSERT_TRUE(purnima);
  EXPECT_EQ(purnima->title, "Today: Purnima");
  EXPECT_EQ(purnima->body, "Full moon — Satyanarayan puja");

  // Monday Amavasya: the combination ranks above the tithi day.
  const auto monday = AuspiciousDayNotification::forDays(
      {{"Amavasya", C::panchang, "New moon — Pitru tarpan, ancestral rites"},
       {"Somavati Amavasya", C::combo, "Monday Amavasya — rare, highly auspicious"}});
  ASSERT_TRUE(monday);
  EXPECT_EQ(monday->title, "Today: Somavati Amavasya");
  EXPECT_EQ(monday->body, "Monday Amavasya — rare, highly auspicious\nAlso today: Amavasya");

  // Ranked, these are F, C, A, B, D. F heads the title and its subtitle is trimmed for the body;
  // three further names are listed and D is left to the count "+1 more".
  const std::vector<AuspiciousDay> five = {{"A", C::panchang, "first"},
                                           {"B", C::panchang, ""},
                                           {"C", C::combo, ""},
                                           {"D", C::panchang, ""},
                                           {"F", C::festival, "  Ashwin Amavasya  "}};
  const auto many = AuspiciousDayNotification::forDays(five);
  EXPECT_EQ(many->title, "Today: F");
  EXPECT_EQ(many->body, "Ashwin Amavasya\nAlso today: C, A, B +1 more");
  // Without F, C is the headline and exactly three names remain, so no count is added. C has no
  // subtitle, so the stock sentence takes its place.
  EXPECT_EQ(AuspiciousDayNotification::forDays({five[0], five[1], five[2], five[3]})->body,
            "An auspicious day today — tap to see what it means.\nAlso today: A, B, D");  // C heads, blank

  for (const char* blank : {"", "   ", "\t"}) {
    EXPECT_EQ(AuspiciousDayNotification::forDays({{"Hartalika", C::festival, blank}})->body,
              "An auspicious day today — tap to see what it means.");
  }
}

TEST(AuspiciousDayNotificationTexts, BodyIsClampedTo220Units) {
  // The ellipsis is one UTF-16 unit, so 219 letters and the ellipsis make exactly 220.
  const std::string longSubtitle(300, 'x');
  const auto n = AuspiciousDayNotification::forDays({{"Purnima", C::panchang, longSubtitle}});
  EXPECT_EQ(text::utf16Length(n->body), 220u);
  EXPECT_EQ(n->body, std::string(219, 'x') + "…");
}

TEST(ChartEventNotificationClamp, WhiteSpaceAndLength) {
  using chart_events::ChartEventNotification;
  struct Case {
    std::string in, out;
  };
  // Runs of blanks shrink to one and line ends are trimmed, but an empty line between two texts
  // stays. A text of 220 units passes whole; at 221 it is cut to 219 plus the ellipsis. With 218
  // letters before an emoji, the cut would fall inside the pair, so the emoji goes entirely; with
  // 217 it just fits.
  const std::vector<Case> cases = {
      {"a  \t  b", "a b"},
      {"  line one  \n\t line two \n", "line one\nline two"},
      {"one\n\ntwo", "one\n\ntwo"},
      {"\u00a0 nbsp \u00a0", "nbsp"},
      {std::string(220, 'a'), std::string(220, 'a')},
      {std::string(221, 'a'), std::string(219, 'a') + "…"},
      // A blank where the cut falls goes before the ellipsis.
      {std::string(218, 'a') + " " + std::string(10, 'b'), std::string(218, 'a') + "…"},
      // A character outside the BMP counts two units and is never split.
      {std::string(218, 'a') + "😀" + std::string(10, 'b'), std::string(218, 'a') + "…"},
      {std::string(217, 'a') + "😀" + std::string(10, 'b'), std::string(217, 'a') + "😀…"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 40));
    EXPECT_EQ(ChartEventNotification::_clamp(c.in), c.out);
  }
}

}  // namespace
}  // namespace tarvano::muhurta
