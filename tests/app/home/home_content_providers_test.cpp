// The home page's fetched content against a fake backend: the verse of the
// day, the background photo addresses and the horoscope texts, with their
// caches, fallbacks and failures.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "providers/load_recovery.h"
#include "features/home/gita_repo.h"
#include "features/home/horoscope_repository.h"
#include "features/home/unsplash_repo.h"
#include "home_test_support.h"

namespace tarvano::home::test {
namespace {

using Json = nlohmann::ordered_json;

const std::exception_ptr& errorOf(const providers::AsyncValueBase& value) { return value.error(); }

const DateTime kJan9 = DateTime(2024, 1, 9, 10);  // calendar entry 8: 2.47

// Runs the daily verse provider against a scripted backend. The store is a shared pointer so that
// a test can keep it across runs or swap in an empty one.
class VerseOfTheDay : public ::testing::Test {
 protected:
  FakeBackend backend;
  std::shared_ptr<prefs::PrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();

  // Each call builds its own container and drops it on return, so only the store and the backend's
  // record carry over: two calls with one store behave like two starts of the app. The verse is
  // copied out before the run is destroyed.
  OptionalVerse todaysVerse(DateTime now = kJan9) {
    HomeRun run(&backend, now, prefs);
    EXPECT_TRUE(settled(run.container, dailyGitaProvider));
    return run.container.read(dailyGitaProvider).value();
  }
};

TEST_F(VerseOfTheDay, FetchedOnceCachedForTheDayAndPastDaysPurged) {
  serveVerses(backend);
  // Of these two entries only the one before January 9 may be purged. The one for January 10 lies
  // ahead of the run's date and has to survive, as a verse stored in advance would.
  prefs->setString("gita_daily_2024-01-08", "{}");
  prefs->setString("gita_daily_2024-01-10", R"({"chapter":2,"verse":48,"translation":"later"})");
  const OptionalVerse verse = todaysVerse();
  ASSERT_TRUE(verse);
  EXPECT_EQ(verse->reference(), "Bhagavad Gita \u2022 Ch 2, V 47");
  EXPECT_FALSE(verse->transliteration);
  const auto asked = backend.to("/rest/v1/geeta_verses");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].query.queryItemValue("chapter"), "eq.2");
  EXPECT_EQ(asked[0].query.queryItemValue("verse"), "eq.47");
  EXPECT_EQ(asked[0].header("apikey"), "anon");
  // One fetch writes the same text under two keys: the day's own entry, which is purged once the
  // day has passed, and the last known good, which serves days when fetching fails.
  EXPECT_EQ(prefs->getString("gita_daily_2024-01-09"), verse->toJson().dump());
  EXPECT_EQ(prefs->getString("gita_last_known_good"), verse->toJson().dump());
  EXPECT_FALSE(prefs->getString("gita_daily_2024-01-08"));
  EXPECT_TRUE(prefs->getString("gita_daily_2024-01-10"));

  // A second run the same day reads the cache.
  EXPECT_EQ(todaysVerse(), verse);
  // The backend keeps its record across both runs, so a count still at 1 proves that the second
  // run sent no request.
  EXPECT_EQ(backend.to("/rest/v1/geeta_verses").size(), 1u);
}

TEST_F(VerseOfTheDay, MissingRowsSkipToTheNextEntryAndFiveGiveTheLastKnownGood) {
  // The two listed verses are the ones the backend has no row for. They are calendar entries 8 and
  // 9, so the search starting at entry 8 ends at entry 10, which is 2.50.
  serveVerses(backend, {{2, 47}, {2, 48}});
  const OptionalVerse skipped = todaysVerse();
  ASSERT_TRUE(skipped);
  EXPECT_EQ(std::pair(skipped->chapter, skipped->verse), std::pair(2, 50));

  // Next day: entries 9 to 13 all fail; the last verse fetched is served.
  backend.reply("GET /rest/v1/geeta_verses", 500, R"({"message":"down"})");
  const OptionalVerse fallback = todaysVerse(DateTime(2024, 1, 10, 9));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->verse, 50);
  // The fallback is not filed under the day's key. If it were, later runs that day would take the
  // old verse for the day's own and not ask the server again.
  EXPECT_FALSE(prefs->getString("gita_daily_2024-01-10"));

  // Nothing cached at all: no verse, and the card shows none.
  prefs = std::make_shared<prefs::MemoryPrefsStore>();
  // The new store has no last known good either, and the backend still answers 500, so all sources
  // are exhausted.
  EXPECT_FALSE(todaysVerse(DateTime(2024, 1, 10, 9)));
}

TEST_F(VerseOfTheDay, ACorruptedEntryIsReplacedAndBadRowsCountAsMissing) {
  // The chapter is text instead of a number, so the entry for the day exists but cannot be used,
  // and the run has to go on to the server.
  prefs->setString("gita_daily_2024-01-09", R"({"chapter":"two","verse":47})");
  // Two rows, then a wrong type, then an empty translation, then
  // malformed JSON, then a slow answer: each entry gives none.
  int calls = 0;
  // The counter picks a different bad answer for each attempt. It is captured by reference, which
  // holds because the run that calls the handler ends within this test.
  backend.on("GET /rest/v1/geeta_verses", [&calls](const FakeRequest& r) {
    switch (calls++) {
      case 0:
        return FakeReply{200, R"([{"chapter":2,"verse":47},{"chapter":2,"verse":47}])"};
      case 1:
        return FakeReply{200, R"([{"chapter":2,"verse":48,"translation":5}])"};
      case 2:
        return FakeReply{200, verseRow(2, 50, "")};
      case 3:
        return FakeReply{200, "[{not json"};
      case 4:
        return FakeReply{0, {}, true};
      default:
        // Reached only by a sixth attempt. It answers with a usable verse, the chapter read from a
        // filter such as "eq.2" after its first three characters, so a search that went past five
        // would return a verse and fail the test.
        return FakeReply{200, verseRow(r.query.queryItemValue("chapter").mid(3).toInt(), 1)};
    }
  });
  EXPECT_FALSE(todaysVerse());
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(prefs->getString("gita_daily_2024-01-09"));
}

TEST_F(VerseOfTheDay, AVerseSeriesReadsTheCacheFetchesTheRestAndStopsAfterTwoMisses) {
  serveVerses(backend);
  HomeRun run(&backend, kJan9, prefs);
  // Verse 9.9 is not what the calendar gives for January 10, so finding the text "cached" in the
  // result shows that the stored entry was used and not fetched over.
  prefs->setString("gita_daily_2024-01-10", GitaVerse{9, 9, "", std::nullopt, "cached", ""}.toJson().dump());
  auto series = gitaVersesForDays(run.container, 3, kJan9);
  ASSERT_TRUE(waitUntil([&] { return series.isFinished(); }));
  const auto verses = series.result();
  ASSERT_EQ(verses.size(), 3u);
  EXPECT_EQ(verses.at("2024-01-10").translation, "cached");
  EXPECT_EQ(verses.at("2024-01-11").verse, 50);
  // Three days starting January 9 with the middle one stored leave two requests, for January 9 and
  // January 11.
  EXPECT_EQ(backend.to("/rest/v1/geeta_verses").size(), 2u);

  backend.reply("GET /rest/v1/geeta_verses", 200, "[]");
  // The record still holds the earlier requests, so the next count is taken as a difference.
  const std::size_t before = backend.to("/rest/v1/geeta_verses").size();
  // No day from February 1 on is stored. The first two days use up five attempts each, which makes
  // 10 requests; going on through all four days would make 20.
  auto gaps = gitaVersesForDays(run.container, 4, DateTime(2024, 2, 1));
  ASSERT_TRUE(waitUntil([&] { return gaps.isFinished(); }));
  EXPECT_TRUE(gaps.result().empty());
  // Two days of five attempts each, then the cache only.
  EXPECT_EQ(backend.to("/rest/v1/geeta_verses").size() - before, 10u);
  auto none = gitaVersesForDays(run.container, 0, kJan9);
  // With no days asked for, the future is finished on return, without waiting.
  EXPECT_TRUE(none.isFinished());
}

class BackgroundPhotos : public ::testing::Test {
 protected:
  FakeBackend backend;
  std::shared_ptr<prefs::PrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();

  // An empty result has two causes, an answer without an address and a failed load. lastFailed
  // tells them apart and is set anew by each call, so it must be read before the next one. The
  // store outlives the run, as between two starts of the app.
  OptionalText photoOn(DateTime now, const std::string& keyword) {
    HomeRun run(&backend, now, prefs);
    const auto& member = unsplashPhotoUrlProvider(keyword);
    EXPECT_TRUE(settled(run.container, member));
    const auto& value = run.container.read(member);
    lastFailed = value.isError() && providers::loadFailureOf(providers::errorIn(value)).has_value();
    return value.hasValue() ? value.value() : std::nullopt;
  }
  // Whether the last photoOn ended in a failed load that waits to be redone.
  bool lastFailed = false;
};

TEST_F(BackgroundPhotos, OneFetchPerKeywordAndDayWithoutCredentials) {
  // The answer repeats the query inside the address, so the expected address also proves that the
  // keyword arrived unchanged.
  backend.on("POST /functions/v1/unsplash_photo", [](const FakeRequest& r) {
    return FakeReply{200, QByteArray::fromStdString(R"({"url":"https://photos.test/)" +
                                                    r.json().value("query", std::string()) + R"("})")};
  });
  // Two kinds of stale entry: one under the older v1 prefix and one for the day before. Both have
  // to be gone after the fetch. Keywords are percent-encoded in the key, a space becoming %20.
  prefs->setString("unsplash_url_v1_old", "x");
  prefs->setString("unsplash_url_v2_2025-06-04_nebula%20deep%20space", "https://old");
  EXPECT_EQ(photoOn(DateTime(2025, 6, 5, 8), "nebula deep space"), QString("https://photos.test/nebula deep space"));
  const auto asked = backend.to("/functions/v1/unsplash_photo");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].json().dump(), R"({"query":"nebula deep space","orientation":"portrait"})");
  // The photo request must carry no authorization header, whatever the run's other requests send.
  EXPECT_TRUE(asked[0].header("authorization").isEmpty());
  EXPECT_EQ(prefs->getString("unsplash_url_v2_2025-06-05_nebula%20deep%20space"),
            "https://photos.test/nebula deep space");
  EXPECT_FALSE(prefs->getString("unsplash_url_v1_old"));
  EXPECT_FALSE(prefs->getString("unsplash_url_v2_2025-06-04_nebula%20deep%20space"));

  // A restart the same day reads the stored address.
  EXPECT_EQ(photoOn(DateTime(2025, 6, 5, 22), "nebula deep space"), QString("https://photos.test/nebula deep space"));
  EXPECT_EQ(backend.to("/functions/v1/unsplash_photo").size(), 1u);
}

TEST_F(BackgroundPhotos, NoAddressGivesNoneAndStoresNothing) {
  // An answer without an address is none; a server error or an answer
  // that cannot be read is a failed load, loaded again once the server
  // works.
  struct Case {
    int status;
    QByteArray body;
    bool failed;
  };
  for (const Case& c : std::vector<Case>{{200, R"({"url":""})", false},
                                         {200, R"({"other":1})", false},
                                         {500, R"({"msg":"x"})", true},
                                         {200, "<html>", true}}) {
    // Each pass replaces the route's answer. The store stays the same, so an address wrongly saved
    // by one case would show up as a result in the next.
    backend.reply("POST /functions/v1/unsplash_photo", c.status, c.body);
    EXPECT_FALSE(photoOn(DateTime(2025, 6, 5, 8), "aurora night sky")) << c.body.toStdString();
    EXPECT_EQ(lastFailed, c.failed) << c.body.toStdString();
  }
  // A server that never answers has to end as a failed load too, not leave the provider loading.
  backend.hang("POST /functions/v1/unsplash_photo");
  EXPECT_FALSE(photoOn(DateTime(2025, 6, 5, 8), "aurora night sky"));
  EXPECT_TRUE(lastFailed);
  // Covers all five runs at once: neither an empty answer nor a failure may leave a key behind,
  // since a stored blank would block the day's later attempts.
  EXPECT_TRUE(prefs->keys().empty());
}

class HoroscopeTexts3 : public ::testing::Test {
 protected:
  FakeBackend backend;
  // The map is copied into the handler, which outlives this call. A day that is not in the map
  // gets a 500 with the message "no day", so a test makes one request fail by leaving its day out.
  void serve(std::map<QString, QByteArray> byDay) {
    backend.on("GET /functions/v1/horoscope/day", [byDay](const FakeRequest& r) {
      const auto it = byDay.find(r.query.queryItemValue("day"));
      return it == byDay.end() ? FakeReply{500, R"({"msg":"no day"})"} : FakeReply{200, it->second};
    });
  }
};

TEST_F(HoroscopeTexts3, TheDevicesDateFilesTheThreeAnswers) {
  // The server's dates run one day behind the device, which is at June 6. The text dated June 5
  // therefore becomes yesterday's and the one dated June 6 today's. No answer is dated June 7, so
  // tomorrow keeps the server's own "tomorrow" text, C. The date prefix is cut off in each case.
  serve({{"yesterday", R"({"horoscope":"June 4, 2025 – A"})"},
         {"today", R"({"horoscope":"June 5, 2025 – B"})"},
         {"tomorrow", R"({"horoscope":"June 6, 2025 – C"})"}});
  HomeRun run(&backend, DateTime(2025, 6, 6, 9));
  auto fetch = run.container.notifier(horoscopeProvider).fetchHoroscope(7);
  // The loading state is set before fetchHoroscope returns, so a reader sees it without waiting
  // for the first answer.
  EXPECT_TRUE(run.container.read(horoscopeProvider).isLoading());
  ASSERT_TRUE(waitUntil([&] { return fetch.isFinished(); }));
  const auto& state = run.container.read(horoscopeProvider);
  ASSERT_TRUE(state.hasValue() && !state.isLoading());
  EXPECT_EQ(state.value().yesterdaysHoroscope, "B");
  EXPECT_EQ(state.value().todaysHoroscope, "C");
  EXPECT_EQ(state.value().tomorrowsHoroscope, "C");
  const auto asked = backend.to("/functions/v1/horoscope/day");
  ASSERT_EQ(asked.size(), 3u);
  // The order of the requests is fixed: today, tomorrow, yesterday. The failure test relies on it
  // when it lets the third one fail.
  EXPECT_EQ(asked[0].query.toString(), "sign=7&day=today");
  EXPECT_EQ(asked[1].query.queryItemValue("day"), "tomorrow");
  EXPECT_EQ(asked[2].query.queryItemValue("day"), "yesterday");
  EXPECT_TRUE(asked[0].header("authorization").isEmpty());
}

TEST_F(HoroscopeTexts3, FailuresBecomeTheErrorStateWithASentence) {
  struct Case {
    std::map<QString, QByteArray> answers;
    bool hangToday;
    std::string text;
  };
  const std::vector<Case> cases{
      // The third request fails: nothing of the first two is kept.
      {{{"today", R"({"horoscope":"a"})"}, {"tomorrow", R"({"horoscope":"b"})"}}, false, "no day"},
      // A 200 answer without a text is no horoscope, whatever else it says.
      {{{"today", R"({"msg":"x"})"}}, false, "The horoscope could not be loaded. Please try again later."},
      {{{"today", R"({"horoscope":5})"}}, false, "The horoscope could not be loaded. Please try again later."},
      {{{"today", "{broken"}}, false, "The server's answer could not be read. Please try again later."},
      {{}, true, "The server cannot be reached right now. Please check your connection and try again later."},
  };
  for (const Case& c : cases) {
    serve(c.answers);
    // Set after serve because both use the same route and the later setting has to win.
    if (c.hangToday) backend.hang("GET /functions/v1/horoscope/day");
    HomeRun run(&backend, DateTime(2025, 6, 6, 9));
    auto fetch = run.container.notifier(horoscopeProvider).fetchHoroscope(1);
    ASSERT_TRUE(waitUntil([&] { return fetch.isFinished(); }));
    const auto& state = run.container.read(horoscopeProvider);
    ASSERT_TRUE(state.isError());
    // The sentence comes from the server's own message where there is one, such as "no day", and
    // otherwise from a fixed text for the kind of failure.
    EXPECT_EQ(homeErrorText(errorOf(state)).toStdString(), c.text);
  }
  // The error body's own message reaches the screen, without a class name.
  backend.reply("GET /functions/v1/horoscope/day", 400, R"({"msg":"x"})");
  HomeRun run(&backend, DateTime(2025, 6, 6, 9));
  auto fetch = run.container.notifier(horoscopeProvider).fetchHoroscope(1);
  ASSERT_TRUE(waitUntil([&] { return fetch.isFinished(); }));
  EXPECT_EQ(homeErrorText(errorOf(run.container.read(horoscopeProvider))), "x");
}

TEST_F(HoroscopeTexts3, ALaterFetchWinsOverOneStillRunning) {
  backend.on("GET /functions/v1/horoscope/day", [](const FakeRequest& r) {
    return FakeReply{200, QByteArray::fromStdString(R"({"horoscope":"sign )" +
                                                    r.query.queryItemValue("sign").toStdString() + R"("})")};
  });
  HomeRun run(&backend, DateTime(2025, 6, 6, 9));
  auto first = run.container.notifier(horoscopeProvider).fetchHoroscope(3);
  // Started before the first fetch has finished, so two sets of answers are under way for one
  // state.
  auto second = run.container.notifier(horoscopeProvider).fetchHoroscope(4);
  // Waiting for both matters: the first fetch must have had its chance to overwrite the state
  // before the result is checked. The text names the sign asked for, so "sign 3" would show that
  // the older one won.
  ASSERT_TRUE(waitUntil([&] { return first.isFinished() && second.isFinished(); }));
  EXPECT_EQ(run.container.read(horoscopeProvider).value().todaysHoroscope, "sign 4");
}

TEST_F(HoroscopeTexts3, TheHomeCardsTextIsThatOfTheNatalMoonCleaned) {
  int asked = 0;
  backend.on("GET /functions/v1/horoscope/day", [&asked](const FakeRequest& r) {
    ++asked;
    // Today's answer is dated June 5 while the device is at June 6, so the card has to take its
    // text from another answer, the one dated June 6.
    if (r.query.queryItemValue("day") == "today") return FakeReply{200, R"({"horoscope":"June 5, 2025 – Old"})"};
    return FakeReply{200, R"({"horoscope":"June 6, 2025 – Good day.Expect calm!Read More..."})"};
  });
  HomeRun run(&backend, DateTime(2025, 6, 6, 9));
  // The card watches it; unwatched it would be dropped.
  auto watching = run.container.listen(dailyHoroscopeProvider, [](const auto&) {});
  // Without a chart there is no sign and nothing is asked.
  ASSERT_TRUE(settled(run.container, dailyHoroscopeProvider));
  EXPECT_FALSE(run.container.read(dailyHoroscopeProvider).value());
  EXPECT_EQ(asked, 0);

  run.saveOwnChart();
  const std::string moonSign = *run.container.read(user_kundali::userMoonPlanetProvider)->zodiacSign;
  // Saving the chart makes the provider load again. The earlier settled value was empty, so
  // waiting only for the end of loading could stop at that old value; the text itself must be
  // there.
  ASSERT_TRUE(waitUntil([&] {
    const auto& v = run.container.read(dailyHoroscopeProvider);
    return !v.isLoading() && v.value().has_value();
  }));
  const auto daily = *run.container.read(dailyHoroscopeProvider).value();
  EXPECT_EQ(daily.sign, moonSign);
  // From "June 6, 2025 – Good day.Expect calm!Read More..." the date prefix and the trailing link
  // words are removed, and a space is put in after the full stop.
  EXPECT_EQ(daily.text, "Good day. Expect calm!");
  // The sign travels as a number, so the name from the chart is converted before it is compared
  // with the first request.
  EXPECT_EQ(backend.to("/functions/v1/horoscope/day")[0].query.queryItemValue("sign").toInt(),
            *signNumberOf(moonSign));
}

// With no backend the verse and the photo settle as empty values, while a horoscope fetch ends in
// an error whose sentence says that the server is not set up. None of them may stay loading.
TEST(HomeContentOffline, WithoutABackendEveryCardSettles) {
  HomeRun run(nullptr, DateTime(2025, 6, 6, 9));
  ASSERT_TRUE(settled(run.container, dailyGitaProvider));
  EXPECT_FALSE(run.container.read(dailyGitaProvider).value());
  ASSERT_TRUE(settled(run.container, unsplashPhotoUrlProvider("starry night sky")));
  EXPECT_FALSE(run.container.read(unsplashPhotoUrlProvider("starry night sky")).value());
  auto fetch = run.container.notifier(horoscopeProvider).fetchHoroscope(1);
  ASSERT_TRUE(waitUntil([&] { return fetch.isFinished(); }));
  EXPECT_EQ(homeErrorText(errorOf(run.container.read(horoscopeProvider))).toStdString(),
            network::kServerNotSetUpText);
}

}  // namespace
}  // namespace tarvano::home::test
