// The verse series over the home page's verse of the day: cached days are
// said at once, the others are fetched behind them and the series planned
// again with their texts; a failing backend is asked once, not in a loop.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "../home/home_test_support.h"
#include "features/home/daily_content.h"
#include "notification_test_support.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;
using home::test::FakeBackend;

struct VerseRun {
  explicit VerseRun(FakeBackend& backend) {
    home::HomeBackend hb;
    hb.url = backend.url();
    hb.anonKey = "anon";
    hb.http = std::make_shared<QNetworkAccessManager>();
    hb.timeoutMs = 400;
    test::pin(*h.container, home::homeBackendProvider, hb);
    test::pin(*h.container, home::homePrefsProvider, prefs);
    // The test's own content, but the verses from the home content.
    h.container->overrideWith(notificationContentProvider,
                              providers::Provider<NotificationContent>(
                                  "notificationContentProvider", [this](providers::Ref& ref) {
                                    NotificationContent content = h.content();
                                    addHomeVerses(content, ref.container());
                                    return content;
                                  }));
  }

  // The pending verse of the day `day` days from today.
  std::string verseBody(int day) {
    for (const auto& n : h.service().pendingRequests()) {
      if (n.id == seriesId(C::geeta, day)) return n.body;
    }
    return "(none)";
  }

  test::NotificationHarness h;  // 2 March 2026, 06:00 in India
  std::shared_ptr<prefs::PrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
};

TEST(NotificationVerseSource, CachedDaysAtOnceTheRestFetchedThenPlannedAgain) {
  FakeBackend backend;
  home::test::serveVerses(backend);
  VerseRun run(backend);
  run.prefs->setString("gita_daily_2026-03-02",
                       home::GitaVerse{2, 47, "", std::nullopt, "Cached words.", ""}.toJson().dump());
  run.h.refresh();
  EXPECT_EQ(run.verseBody(0), "Cached words.");
  EXPECT_EQ(run.verseBody(1), std::string(kVerseReadyBody));
  // The fetch behind it fills the cache and plans the series again.
  ASSERT_TRUE(home::test::waitUntil([&] { return run.verseBody(1) == "A translation."; }));
  EXPECT_EQ(run.verseBody(0), "Cached words.");
  EXPECT_TRUE(run.prefs->getString("gita_daily_2026-03-03"));
}

TEST(NotificationVerseSource, AFailingBackendIsNotAskedInALoop) {
  FakeBackend backend;
  backend.reply("GET /rest/v1/geeta_verses", 500, R"({"message":"down"})");
  VerseRun run(backend);
  run.h.refresh();
  // Two days of five calendar entries, then the cache only.
  ASSERT_TRUE(home::test::waitUntil([&] { return backend.to("/rest/v1/geeta_verses").size() >= 10; }));
  const std::size_t asked = backend.to("/rest/v1/geeta_verses").size();
  // Time for a loop to show itself, were there one.
  QEventLoop settle;
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_EQ(backend.to("/rest/v1/geeta_verses").size(), asked);
  // The series still stands, with the calendar's references.
  EXPECT_EQ(run.verseBody(0), std::string(kVerseReadyBody));
  EXPECT_EQ(run.h.seriesCounts().at(C::geeta), 14);
}

TEST(NotificationVerseSource, AFailedFetchWaitsBeforeTheNextReplanAsksAgain) {
  FakeBackend backend;
  backend.reply("GET /rest/v1/geeta_verses", 500, R"({"message":"down"})");
  VerseRun run(backend);
  run.h.refresh();
  ASSERT_TRUE(home::test::waitUntil([&] { return backend.to("/rest/v1/geeta_verses").size() >= 10; }));
  QEventLoop settle;
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  const std::size_t asked = backend.to("/rest/v1/geeta_verses").size();
  // Every re-plan meanwhile (a setting changed, the day's chart saved)
  // plans from the cache alone.
  for (int i = 0; i < 3; ++i) run.h.refresh();
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_EQ(backend.to("/rest/v1/geeta_verses").size(), asked);
  // Half an hour on, the backend is asked again.
  run.h.clock->advance(Duration::minutes(31));
  run.h.refresh();
  ASSERT_TRUE(home::test::waitUntil([&] { return backend.to("/rest/v1/geeta_verses").size() > asked; }));
}

}  // namespace
}  // namespace tarvano::notifications
