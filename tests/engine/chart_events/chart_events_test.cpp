// Chart events: the ingress and Sadhe Sati texts, dasha starts, the scan's
// window, and the one-day notification with its ranking.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/ephemeris.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/chart_events/chart_event_notification.h"
#include "features/chart_events/chart_events.h"
#include "sandbox.h"
#include "text/utf16.h"
#include "time/date_time.h"

using namespace tarvano;
using namespace tarvano::chart_events;
using transits::SignIngress;
using transits::TransitBody;
namespace eph = tarvano::ephemeris;

namespace {

// Sets the device zone for one scope. The destructor goes back to UTC and not to the zone set
// before, so these objects are not meant to be nested. The other tests here build local dates and
// count on that UTC state.
struct DeviceZone {
  explicit DeviceZone(const std::string& name) { DateTime::setDeviceZone(name); }
  ~DeviceZone() { DateTime::setDeviceZone("UTC"); }
};

// The sign number, its name and the two houses are passed separately and not checked against each
// other, so a test can combine them freely.
SignIngress ingress(TransitBody body, int sign, const std::string& name, bool retrograde, int fromLagna,
                    int fromMoon, DateTime time = DateTime::utc(2025, 3, 29, 12)) {
  SignIngress in;
  in.body = body;
  in.signNumber = sign;
  in.sign = name;
  in.time = time;
  in.retrograde = retrograde;
  in.houseFromLagna = fromLagna;
  in.houseFromMoon = fromMoon;
  return in;
}

// All events get the same time, so a ranking test can only depend on the kind and the order given.
ChartEvent event(ChartEventKind kind, const std::string& title, const std::string& body = "body") {
  return {DateTime::utc(2025, 3, 29), kind, title, body};
}

// Returns the first event with exactly this title, or null. The pointer leads into the vector
// passed in, so that vector must be a named object that outlives it.
const ChartEvent* find(const std::vector<ChartEvent>& events, const std::string& title) {
  for (const ChartEvent& e : events)
    if (e.title == title) return &e;
  return nullptr;
}

class RealEphemeris : public ::testing::Test {
 protected:
  void SetUp() override { eph::SwissEphemeris::setDataPath(test::assetsDir() + "/emp"); }
  eph::SwissEphemeris ephemeris;
  // Members are built in the order they are declared. The scanner is given the ephemeris, so it
  // has to stay below it.
  ChartEventScanner scanner{ephemeris};
};

}  // namespace

TEST(ChartEventTexts, Ordinals) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21 to 23 go back to the short
  // endings. Zero and negative numbers fall through to "th".
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},  {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {111, "111st"}, {0, "0th"},  {-1, "-1th"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(_ordinal(n), text) << n;
}

TEST(ChartEventTexts, KindNamesAndPriorities) {
  EXPECT_EQ(toString(ChartEventKind::sadheSati), "ChartEventKind.sadheSati");
  EXPECT_EQ(toString(ChartEventKind::antardasha), "ChartEventKind.antardasha");
  // A smaller number means a more important event. The three comparisons together fix the full
  // order: mahadasha, Sadhe Sati, antardasha, ingress.
  EXPECT_LT(notificationPriority(ChartEventKind::mahadasha), notificationPriority(ChartEventKind::sadheSati));
  EXPECT_LT(notificationPriority(ChartEventKind::sadheSati), notificationPriority(ChartEventKind::antardasha));
  EXPECT_LT(notificationPriority(ChartEventKind::antardasha), notificationPriority(ChartEventKind::ingress));
  // Houses run from 1 to 12; a number outside that range gets a general phrase, so the sentence
  // built around it still reads well.
  EXPECT_EQ(houseTheme(0), "an area of life this chart governs");
  EXPECT_EQ(houseTheme(13), "an area of life this chart governs");
  EXPECT_EQ(houseTheme(12), "rest, expense, letting go and life away from home");
}

TEST(ChartEventTexts, IngressAndSadheSatiEvents) {
  const std::vector<SignIngress> ingresses = {
      // Saturn back into the 12th from the Moon: the phase, with "re-enters".
      ingress(TransitBody::saturn, 12, "Pisces", true, 12, 12),
      // Saturn into the 4th from the Moon is no phase of the cycle.
      ingress(TransitBody::saturn, 4, "Cancer", false, 7, 4),
      ingress(TransitBody::saturn, 3, "Gemini", false, 3, 3),
      ingress(TransitBody::jupiter, 3, "Gemini", true, 3, 3),
      // The nodes always "enter", though they move backwards.
      ingress(TransitBody::rahu, 11, "Aquarius", true, 11, 11),
      // Jupiter in the 12th from the Moon is an ordinary ingress.
      ingress(TransitBody::jupiter, 12, "Pisces", false, 2, 12),
  };
  // Each ingress gives exactly one event, in the order given, so the indices below match the list
  // above. Only Saturn in house 12, 1, 2 or 3 from the Moon becomes a Sadhe Sati event: the first
  // three open a phase and the third house ends the cycle.
  const std::vector<ChartEvent> events = chartEventsFromIngresses(ingresses);
  ASSERT_EQ(events.size(), ingresses.size());

  EXPECT_EQ(events[0].kind, ChartEventKind::sadheSati);
  EXPECT_EQ(events[0].title, "Your Sadhe Sati begins today");
  EXPECT_EQ(events[0].body,
            "The first of its three phases, and the longest stretch Saturn spends near your Moon. Saturn re-enters "
            "Pisces today — your 12th house from the Moon.");

  EXPECT_EQ(events[1].kind, ChartEventKind::ingress);
  EXPECT_EQ(events[1].title, "Saturn enters Cancer today");
  // The theme after the dash belongs to the house from the Moon. Here that is the 4th, home and
  // mother, although the house from the Lagna is the 7th.
  EXPECT_EQ(events[1].body,
            "That is your 4th house from the Moon and your 7th from the Lagna — home, mother, property and peace of "
            "mind.");

  EXPECT_EQ(events[2].kind, ChartEventKind::sadheSati);
  EXPECT_EQ(events[2].title, "Your Sadhe Sati ends today");
  EXPECT_EQ(events[2].body,
            "Saturn leaves the second from your Moon, closing a cycle of about seven and a half years. Saturn enters "
            "Gemini today — your 3rd house from the Moon.");

  EXPECT_EQ(events[3].title, "Jupiter re-enters Gemini today");
  EXPECT_EQ(events[4].title, "Rahu enters Aquarius today");
  EXPECT_EQ(events[4].body,
            "That is your 11th house from the Moon and your 11th from the Lagna — gains, networks and what you were "
            "hoping for.");
  EXPECT_EQ(events[5].kind, ChartEventKind::ingress);
  EXPECT_EQ(events[5].title, "Jupiter enters Pisces today");

  const std::vector<std::pair<int, std::string>> phases = {{1, "Sadhe Sati reaches its middle phase"},
                                                          {2, "Sadhe Sati enters its final phase"}};
  // The sign name stays "Aries" in both cases, so the differing titles can only come from the
  // house counted from the Moon.
  for (const auto& [house, title] : phases) {
    const auto e = chartEventsFromIngresses({ingress(TransitBody::saturn, house, "Aries", false, house, house)});
    EXPECT_EQ(e.at(0).kind, ChartEventKind::sadheSati);
    EXPECT_EQ(e.at(0).title, title);
  }
}

TEST(ChartEventTexts, AnIngressIsDatedOnItsUtcDayInAnyZone) {
  // Has to be set before the events are built and stay alive through the checks, because local
  // dates are involved in both.
  const DeviceZone zone("Asia/Kolkata");  // 23:30 UTC is already the next day there
  const auto e = chartEventsFromIngresses(
      {ingress(TransitBody::saturn, 4, "Cancer", false, 4, 4, DateTime::utc(2025, 3, 29, 23, 30))});
  EXPECT_FALSE(e.at(0).time.isUtc());
  // 23:30 UTC is 05:00 on 30 March in India. The event still takes the UTC calendar day, 29 March,
  // and expresses it as local midnight.
  EXPECT_EQ(e.at(0).time, DateTime(2025, 3, 29));
}

// Ketu from the first day of its nakshatra: Ketu 7 years from birth, then
// Venus 20.
TEST(ChartEventDasha, MahadashaAndAntardashaStarts) {
  // The second argument opens the window and the last one closes it. The start is included, so a
  // period that begins on the birth date itself is reported.
  const auto atBirth = chartEventsFromDasha("1/1/2000", DateTime(2000, 1, 1), "Ketu", "0", DateTime(2000, 1, 2));
  ASSERT_EQ(atBirth.size(), 1u);  // Ketu–Ketu is told by the mahadasha event
  EXPECT_EQ(atBirth[0].kind, ChartEventKind::mahadasha);
  EXPECT_EQ(atBirth[0].time, DateTime(2000, 1, 1));
  EXPECT_EQ(atBirth[0].title, "Your Ketu Mahadasha begins today");
  EXPECT_EQ(atBirth[0].body, "It runs about 7 years, to 31 Dec 2006.");

  const auto firstYear = chartEventsFromDasha("1/1/2000", DateTime(2000, 1, 1), "Ketu", "0", DateTime(2001, 1, 1));
  // A sub-period lasts the main period times its lord's years / 120. Ketu–Ketu takes 7 * 7 / 120 =
  // 0.41 years and Ketu–Venus 7 * 20 / 120 = 1.17, so Ketu–Venus begins in 2000 and Ketu–Sun only
  // after about 1.58 years, outside this window.
  ASSERT_EQ(firstYear.size(), 2u);  // Ketu–Sun starts in 2001
  EXPECT_EQ(firstYear[1].kind, ChartEventKind::antardasha);
  EXPECT_EQ(firstYear[1].title, "Your Ketu–Venus period begins today");
  // rfind with position 0 tests whether the body starts with this text. The end date after it is
  // left open.
  EXPECT_EQ(firstYear[1].body.rfind("A sub-period inside your Ketu Mahadasha, running to ", 0), 0u);
  for (const ChartEvent& e : firstYear) {
    EXPECT_FALSE(e.time.isBefore(DateTime(2000, 1, 1)));
    EXPECT_TRUE(e.time.isBefore(DateTime(2001, 1, 1)));
  }

  // Around the change to Venus: the previous lord is named, and Venus–Venus
  // has no event of its own.
  const auto change = chartEventsFromDasha("1/1/2000", DateTime(2006, 12, 1), "Ketu", "0", DateTime(2007, 2, 1));
  const ChartEvent* venus = find(change, "Your Venus Mahadasha begins today");
  ASSERT_NE(venus, nullptr);
  // The closing sentence is 28 characters long, so this compares the end of the body without
  // fixing the date in the middle.
  EXPECT_EQ(venus->body.substr(venus->body.size() - 28), "Your Ketu period ends today.");
  EXPECT_EQ(venus->body.rfind("It runs about 20 years, to ", 0), 0u);
  EXPECT_EQ(find(change, "Your Venus–Venus period begins today"), nullptr);
}

TEST(ChartEventDasha, UnreadableInputGivesNoEvents) {
  const DateTime from(2000, 1, 1), to(2030, 1, 1);
  // A bad date, a share that is not a number and a lord without a dasha each give an empty list
  // and no exception. The last line repeats the same window with good values, which shows that the
  // empty results are due to the input.
  EXPECT_TRUE(chartEventsFromDasha("not a date", from, "Ketu", "0", to).empty());
  EXPECT_TRUE(chartEventsFromDasha("1/1/2000", from, "Ketu", "half", to).empty());
  EXPECT_TRUE(chartEventsFromDasha("1/1/2000", from, "Pluto", "0", to).empty());
  EXPECT_FALSE(chartEventsFromDasha("1/1/2000", from, "Ketu", "0", to).empty());
}

TEST(ChartEventNotificationTexts, RankingAndAlsoToday) {
  EXPECT_FALSE(ChartEventNotification::forEvents({}).has_value());

  const auto one = ChartEventNotification::forEvents({event(ChartEventKind::ingress, "Rahu enters Aquarius today",
                                                            "That is  your 11th.")});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->title, "Rahu enters Aquarius today");
  // The double space in the given body is reduced to one.
  EXPECT_EQ(one->body, "That is your 11th.");

  const std::vector<ChartEvent> four = {
      event(ChartEventKind::ingress, "I1"), event(ChartEventKind::mahadasha, "M", "Mahadasha body."),
      event(ChartEventKind::ingress, "I2"), event(ChartEventKind::antardasha, "A")};
  const auto n = ChartEventNotification::forEvents(four);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->title, "M");
  // The top event supplies title and body, and at most two others are named in ranked order. Of
  // the remaining A, I1 and I2, the first two fit and the third becomes "+1 more".
  EXPECT_EQ(n->body, "Mahadasha body.\nAlso today: A, I1 +1 more");

  // Sadhe Sati outranks an antardasha; equal kinds keep their order.
  const auto ranked = rankedChartEvents({event(ChartEventKind::ingress, "I1"), event(ChartEventKind::antardasha, "A"),
                                         event(ChartEventKind::sadheSati, "S"), event(ChartEventKind::ingress, "I2")});
  std::vector<std::string> titles;
  for (const ChartEvent& e : ranked) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"S", "A", "I1", "I2"}));

  const auto three = ChartEventNotification::forEvents(
      {event(ChartEventKind::ingress, "I1", "b"), event(ChartEventKind::ingress, "I2"),
       event(ChartEventKind::ingress, "I3")});
  // Two remaining events are both named, so no count follows.
  EXPECT_EQ(three->body, "b\nAlso today: I2, I3");
}

TEST(ChartEventNotificationTexts, LongBodyIsClamped) {
  const auto n = ChartEventNotification::forEvents(
      {event(ChartEventKind::sadheSati, "S", std::string(230, 'x')), event(ChartEventKind::ingress, "I")});
  ASSERT_TRUE(n);
  // The limit counts UTF-16 units, not bytes. The ellipsis is one unit but three bytes in UTF-8,
  // so size() would give 222 for this body.
  EXPECT_EQ(text::utf16Length(n->body), 220u);
  // The ellipsis takes up one of the 220 units, which leaves 219 for the text. A long body can
  // therefore push out the "Also today" line altogether.
  EXPECT_EQ(n->body, std::string(219, 'x') + "…");
}

TEST_F(RealEphemeris, AYearFrom2025OpensSadheSatiForAnAriesMoon) {
  // Pisces is the 12th sign from Aries, so Saturn's entry there opens the first phase. The 365
  // days end at the start of 1 January 2026, which is excluded, as the loop at the end checks.
  const std::vector<ChartEvent> events = scanner.scan(365, std::nullopt, DateTime::utc(2025, 1, 1), 1, std::nullopt,
                                                      std::nullopt, 1, eph::ayanamsa::lahiri);
  const ChartEvent* begins = find(events, "Your Sadhe Sati begins today");
  ASSERT_NE(begins, nullptr);
  EXPECT_EQ(begins->kind, ChartEventKind::sadheSati);
  EXPECT_EQ(begins->time, DateTime(2025, 3, 29));
  EXPECT_EQ(begins->body,
            "The first of its three phases, and the longest stretch Saturn spends near your Moon. Saturn enters "
            "Pisces today — your 12th house from the Moon.");
  const auto n = ChartEventNotification::forEvents({*begins});
  EXPECT_EQ(n->title, "Your Sadhe Sati begins today");

  ASSERT_NE(find(events, "Rahu enters Aquarius today"), nullptr);
  ASSERT_NE(find(events, "Jupiter enters Gemini today"), nullptr);
  for (const ChartEvent& e : events) {
    EXPECT_FALSE(e.time.isBefore(DateTime(2025, 1, 1))) << e.title;
    EXPECT_TRUE(e.time.isBefore(DateTime(2026, 1, 1))) << e.title;
  }
}

TEST_F(RealEphemeris, WindowAndInputsOfTheScan) {
  // No days, no events; unknown signs and absent dasha inputs skip a part.
  EXPECT_TRUE(scanner.scan(0, "1/1/2000", DateTime::utc(2025, 3, 29), 1, "Ketu", "0", 1, 1).empty());
  EXPECT_TRUE(scanner.scan(-5, "1/1/2000", DateTime::utc(2025, 3, 29), 1, "Ketu", "0", 1, 1).empty());
  // One unknown sign is enough to skip the ingresses, and the absent birth date skips the dasha
  // part, although the lord and the share are given.
  EXPECT_TRUE(scanner.scan(365, std::nullopt, DateTime::utc(2025, 1, 1), 0, "Ketu", "0", 1, 1).empty());

  // One day from late on the 29th covers the whole calendar day, and only it.
  const auto day = scanner.scan(1, std::nullopt, DateTime::utc(2025, 3, 29, 22), 1, std::nullopt, std::nullopt, 1,
                                eph::ayanamsa::lahiri);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].title, "Your Sadhe Sati begins today");
  // The day before ends where the 29th starts: the event is excluded.
  EXPECT_TRUE(scanner.scan(1, std::nullopt, DateTime::utc(2025, 3, 28), 1, std::nullopt, std::nullopt, 1,
                           eph::ayanamsa::lahiri).empty());

  // Dasha events follow the ingresses; with no signs only they remain.
  const auto both = scanner.scan(365, "1/1/2000", DateTime::utc(2025, 1, 1), 1, "Ketu", "0", 1,
                                 eph::ayanamsa::lahiri);
  const auto dashaOnly = scanner.scan(365, "1/1/2000", DateTime::utc(2025, 1, 1), 0, "Ketu", "0", 0,
                                      eph::ayanamsa::lahiri);
  // The year does contain a dasha start. Venus runs 20 years from about 2007, and its sub-periods
  // up to Mercury take 20 * 113 / 120 = 18.83 of them, so Venus–Ketu begins late in 2025.
  ASSERT_FALSE(dashaOnly.empty());
  ASSERT_GT(both.size(), dashaOnly.size());
  // The two parts are joined one after the other and not sorted by date, so the last event is the
  // same with or without ingresses. A caller that needs one timeline has to sort the list itself.
  EXPECT_EQ(both.back(), dashaOnly.back());
  EXPECT_NE(both.front().kind, ChartEventKind::antardasha);
  EXPECT_NE(both.front().kind, ChartEventKind::mahadasha);
}
