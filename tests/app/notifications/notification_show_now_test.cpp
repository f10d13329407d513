// What the developer page's immediate posts say for the channels whose
// content is fetched or scanned: today's horoscope of the user's Moon sign,
// the one-day auspicious scan and the chart's next ninety days.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "../home/home_test_support.h"
#include "notification_test_support.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;
using home::test::FakeBackend;

struct ShowNowRun {
  explicit ShowNowRun(FakeBackend& backend) {
    home::HomeBackend hb;
    hb.url = backend.url();
    hb.anonKey = "anon";
    hb.http = std::make_shared<QNetworkAccessManager>();
    hb.timeoutMs = 2000;
    test::pin(*h.container, home::homeBackendProvider, hb);
  }

  void giveMoon(const char* sign, std::int64_t number) {
    models::PlanetsFields moon;
    moon.name = "Moon";
    moon.zodiacNumber = number;
    moon.zodiacSign = sign;
    test::pin(*h.container, user_kundali::userMoonPlanetProvider, models::Planets::create(moon));
  }

  // Fires the channel and waits for its post.
  test::RecordingPresenter::Shown fire(C channel) {
    bool done = false;
    std::exception_ptr failure;
    h.scheduler().showNow(channel, [&](NotificationFireResult, std::exception_ptr error) {
      failure = error;
      done = true;
    });
    EXPECT_TRUE(home::test::waitUntil([&] { return done; }));
    EXPECT_FALSE(failure);
    return h.presenter->shown.empty() ? test::RecordingPresenter::Shown{} : h.presenter->shown.back();
  }

  test::NotificationHarness h;  // 2 March 2026, 06:00 in India
};

TEST(NotificationShowNow, TheHoroscopeIsTodaysTextForTheMoonSignOrTheReadySentence) {
  FakeBackend backend;
  backend.reply("GET /functions/v1/horoscope/day", 200, R"({"horoscope":"  A calm,\n   steady day   for plans. "})");
  {
    ShowNowRun run(backend);
    run.giveMoon("Cancer", 4);
    const auto shown = run.fire(C::horoscope);
    EXPECT_EQ(shown.title, "Cancer • Daily Horoscope");
    EXPECT_EQ(shown.body, "A calm, steady day for plans.");
    EXPECT_EQ(shown.payload, "daily_horoscope");
    ASSERT_FALSE(backend.to("/functions/v1/horoscope/day").empty());
  }
  FakeBackend down;
  down.reply("GET /functions/v1/horoscope/day", 500, R"({"message":"down"})");
  {
    ShowNowRun run(down);
    run.giveMoon("Cancer", 4);
    const auto shown = run.fire(C::horoscope);
    EXPECT_EQ(shown.title, "Cancer • Daily Horoscope");
    EXPECT_EQ(shown.body, "Today's horoscope is ready — tap to read it.");
  }
  {
    // Without a Moon sign nothing is fetched.
    ShowNowRun run(down);
    const std::size_t asked = down.to("/functions/v1/horoscope/day").size();
    const auto shown = run.fire(C::horoscope);
    EXPECT_EQ(shown.title, "Daily Horoscope");
    EXPECT_EQ(shown.body, "Your stars have something to say today — tap to read your horoscope.");
    EXPECT_EQ(down.to("/functions/v1/horoscope/day").size(), asked);
  }
}

TEST(NotificationShowNow, TheMuhurtaPostIsTodaysAuspiciousDayFromAOneDayScan) {
  FakeBackend backend;
  ShowNowRun run(backend);
  // The harness's days: auspicious on even dates; 2 March is one.
  auto shown = run.fire(C::muhurta);
  EXPECT_EQ(shown.title, "Today: Ekadashi");
  EXPECT_EQ(shown.body, "A fast day");
  EXPECT_EQ(run.h.auspiciousScans, 1);
  run.h.clock->advance(Duration::days(1));
  shown = run.fire(C::muhurta);
  EXPECT_EQ(shown.title, "Today's Muhurta");
  EXPECT_EQ(shown.body, "No special muhurta today — an ordinary day by the panchang.");
}

TEST(NotificationShowNow, TheChartEventPostScansOnAWorkerAndTellsTheFirstEvent) {
  FakeBackend backend;
  ShowNowRun run(backend);
  run.h.giveChart();
  const auto shown = run.fire(C::chartEvent);
  EXPECT_EQ(run.h.chartScans, 1);
  // The window's thread only waits for the scan's answer.
  EXPECT_NE(run.h.chartScanThread.load(), QCoreApplication::instance()->thread());
  EXPECT_EQ(shown.title, "Saturn moves");
  EXPECT_EQ(shown.body, "Into your 4th house");
}

}  // namespace
}  // namespace tarvano::notifications
