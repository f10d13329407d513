/*
 * Checks when the app may ask for a rating, how feedback is sent and when a device is registered
 * for push messages. The rating tests run on a fixed clock and a memory box: each new service over
 * the same box stands for another run of the app, so what is stored carries over while the
 * once-a-run mark does not. The backend tests send real HTTP requests to a fake server and inspect
 * what it received. Since replies arrive through the event loop, futures are awaited by pumping
 * it.
 */
#include <gtest/gtest.h>

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QTest>
#include <QWidget>

#include "eventually.h"
#include "../accounts/fake_backend.h"
#include "core/network/backend_client.h"
#include "features/app_rating/app_feedback_repository.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "services/push_service.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::engagement {
namespace {

using accounts::test::FakeBackend;

// Events are processed while waiting because the client's network replies are delivered through
// this thread's event loop; a blocking wait would keep them from ever arriving.
template <class T>
T waitFor(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // result() rethrows an exception stored in the future, so a failed call shows up in the test
  // that awaited it.
  return future.result();
}
void waitFor(QFuture<void> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class RatingServiceTest : public ::testing::Test {
 protected:
  // The device zone is global to the process, so TearDown puts UTC back for the tests that run
  // afterwards.
  void SetUp() override { DateTime::setDeviceZone("Asia/Kolkata"); }
  void TearDown() override { DateTime::setDeviceZone("UTC"); }

  // Each call gives a service with fresh in-memory state over the shared box and clock, like a
  // restart of the app. The callbacks capture the fixture and read version and storeOpens when
  // called, so a test can change them after the service exists.
  std::unique_ptr<RatingPromptService> makeService() {
    RatingPromptService::Platform platform;
    platform.currentVersion = [this] { return version; };
    platform.openStorePage = [this] {
      if (!storeOpens) throw std::runtime_error("no browser");
      ++storeOpened;
    };
    platform.devLog = [this](const std::string& line) { log.push_back(line); };
    return std::make_unique<RatingPromptService>(box, clock, platform);
  }

  std::shared_ptr<storage::Box> box = storage::makeMemoryBox("rating_prompt");
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime(2026, 3, 1, 10));
  std::string version = "1.0.0";
  bool storeOpens = true;
  int storeOpened = 0;
  std::vector<std::string> log;
};

TEST_F(RatingServiceTest, MomentsCountAcrossRunsAndPromptOnceARun) {
  auto first = makeService();
  EXPECT_FALSE(first->recordActionAndCheck());
  // The reason is worked out from the stored state at the time passed in; after one action the
  // threshold of two is still unmet.
  EXPECT_EQ(first->state().blockedReason(version, clock->now()), "1 of 2 qualifying actions");
  clock->advance(Duration::hours(2));
  EXPECT_FALSE(first->recordActionAndCheck());
  clock->advance(Duration::days(1));
  // The action two hours after the first did not prompt, but the one a day later does. All of them
  // count, which gives the total of 4 checked below once the action after the ask is added.
  EXPECT_TRUE(first->recordActionAndCheck());
  // Records the ask at the current clock time. The later messages are measured from here: five
  // hours on gives "asked 5h ago", and three more days give "asked 3 days ago", as the odd hours
  // are dropped.
  first->markAsked();
  // Counted, never prompted again in this run.
  EXPECT_FALSE(first->recordActionAndCheck());
  EXPECT_EQ(first->state().qualifyingActions, 4);

  // The next run: an ask a few hours ago, then sixty days.
  clock->advance(Duration::hours(5));
  auto second = makeService();
  EXPECT_FALSE(second->recordActionAndCheck());
  EXPECT_EQ(second->state().blockedReason(version, clock->now()), "asked 5h ago; one prompt a day");
  clock->advance(Duration::days(3));
  EXPECT_EQ(second->state().blockedReason(version, clock->now()), "asked 3 days ago (wait 60)");

  second->reset();
  // A reset brings back the default state, including the time of the last ask, so the next action
  // is counted as the first of two again.
  EXPECT_EQ(second->state(), RatingState{});
  EXPECT_FALSE(second->recordActionAndCheck());
  EXPECT_EQ(second->state().blockedReason(version, clock->now()), "1 of 2 qualifying actions");
}

TEST_F(RatingServiceTest, ReviewFailuresAreOnlyLogged) {
  auto service = makeService();
  service->openReview();
  EXPECT_EQ(storeOpened, 1);
  storeOpens = false;
  // The store callback throws this time. openReview must catch it and pass the text to devLog,
  // since an exception reaching the test body would fail the test.
  service->openReview();
  EXPECT_EQ(log.back(), "rating: could not open review: no browser");
}

TEST_F(RatingServiceTest, TheSheetShowsAfterTheDwellOverTheShownPageOnly) {
  // One action a month before the clock's date is stored beforehand, so the single moment noted
  // below is the second and is due for a prompt at once.
  RatingStore::write(box.get(), RatingState{}.recordAction(DateTime(2026, 2, 1)));
  auto service = makeService();
  QWidget page;
  page.show();
  std::vector<RatingTrigger> shown;
  const auto present = [&](QWidget* over, RatingTrigger trigger, std::function<void()>) {
    EXPECT_EQ(over, &page);
    shown.push_back(trigger);
  };
  service->noteRatingMoment(&page, RatingTrigger::reportRead, 0, present);
  // Even a dwell of 0 does not present within the call itself, so the check has to wait for the
  // event loop.
  ASSERT_EVENTUALLY_EQ(shown.size(), std::size_t(1));
  EXPECT_EQ(service->state().askCount, 1);

  // A page that closes during the dwell uses up the run without an ask.
  RatingStore::write(box.get(), RatingState{}.recordAction(DateTime(2026, 2, 1)));
  // A new service is needed because the first one has used up its prompt for this run. The state
  // was written afresh just before, which sets the ask count back to 0.
  auto other = makeService();
  auto* gone = new QWidget();
  gone->show();
  other->noteRatingMoment(gone, RatingTrigger::kundaliCreated, 0, present);
  // The page is deleted before any event is processed, so the dwell ends with no page left. The
  // two rounds of events then give a wrongly scheduled sheet the chance to appear.
  delete gone;
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.size(), 1u);
  // The run is marked as prompted although nothing was shown, while askCount, which tracks sheets
  // really presented, stays at 0.
  EXPECT_TRUE(other->promptedThisRun());
  EXPECT_EQ(other->state().askCount, 0);
}

class BackendTest : public ::testing::Test {
 protected:
  BackendTest() : client(network::BackendSettings{backend.url(), "anon"}, &http) {}
  // The declaration order matters: the client is built from the backend's address and the http
  // object, so both must exist before it, and it is destroyed before them.
  FakeBackend backend;
  QNetworkAccessManager http;
  network::BackendClient client;
  std::vector<std::string> log;
  std::function<void(const std::string&)> logger = [this](const std::string& l) { log.push_back(l); };
};

TEST_F(BackendTest, FeedbackIsOneRowOfTheTableAndFailuresAnswerFalse) {
  backend.reply("POST /rest/v1/app_feedback", 201, "");
  AppFeedbackRepository repository([this] { return &client; }, logger);
  EXPECT_TRUE(waitFor(repository.submit("hi", "  Too slow  ", "linux", RatingTrigger::kundaliViewed)));
  const auto rows = backend.to("/rest/v1/app_feedback");
  // The dump is compared as one string, so the order of the keys counts as well. The version and
  // build number are taken from the row itself, which keeps the test valid for any build. The
  // message arrives trimmed, and user_id is null.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].json().dump(),
            R"({"user_id":null,"message":"Too slow","trigger":"kundali_viewed","app_version":")" +
                rows[0].json()["app_version"].get<std::string>() + R"(","build_number":")" +
                rows[0].json()["build_number"].get<std::string>() + R"(","platform":"linux","locale":"hi"})");
  backend.reply("POST /rest/v1/app_feedback", 401, R"({"message":"no"})");
  EXPECT_FALSE(waitFor(repository.submit("en", "x", "linux", RatingTrigger::reportSaved)));
  // rfind with position 0 tests only for the prefix, so whatever follows the status in the log
  // line is left open.
  EXPECT_EQ(log.back().rfind("app feedback submit failed: HTTP 401", 0), 0u);
  // A getter that returns null stands for having no backend; submit must then answer false without
  // a request.
  AppFeedbackRepository offline([] { return nullptr; }, logger);
  EXPECT_FALSE(waitFor(offline.submit("en", "x", "linux", RatingTrigger::reportSaved)));
}

TEST_F(BackendTest, PushRegistrationIsSentOncePerChangeAndAgainAfterAFailure) {
  using notifications::PushRegistrationInputs;
  using notifications::PushService;
  // The service remembers the last registration in static state, which outlives a test; without
  // the reset, an earlier run could make the first sync look unchanged.
  PushService::resetForTesting();
  backend.reply("POST /functions/v1/register_push", 200, "{}");
  PushRegistrationInputs inputs{QString("device-token-12345"), QString("access-1"), 4, true};
  waitFor(PushService::syncRegistration(inputs, &client, logger));
  waitFor(PushService::syncRegistration(inputs, &client, logger));
  auto sent = backend.to("/functions/v1/register_push");
  // The two equal syncs make one request, because the second matches what was last registered.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("authorization"), "Bearer access-1");
  EXPECT_EQ(sent[0].json().dump(), R"({"fcm_token":"device-token-12345","horoscope_sign":4,"horoscope_opt_in":true})");
  // The log shows only the first 12 characters of the device token, so the full token does not end
  // up there.
  EXPECT_EQ(log.back(), "registered token device-token…" "\x20" "sign=4 optIn=true");

  inputs.horoscopeOptIn = false;
  waitFor(PushService::syncRegistration(inputs, &client, logger));
  waitFor(PushService::registerAfterLogin(inputs, &client, logger));
  // The count goes from 1 to 3: the changed opt-in sends one request, and registerAfterLogin sends
  // another although its inputs are the same.
  EXPECT_EQ(backend.to("/functions/v1/register_push").size(), 3u);

  backend.reply("POST /functions/v1/register_push", 500, "down");
  inputs.accessToken = QString("access-2");
  waitFor(PushService::syncRegistration(inputs, &client, logger));
  EXPECT_EQ(log.back(), "register_push rejected: HTTP 500 down");
  backend.reply("POST /functions/v1/register_push", 200, "{}");
  waitFor(PushService::syncRegistration(inputs, &client, logger));
  // The new access token causes request 4, which fails with 500. A failed registration is not
  // remembered, so the same inputs are sent again as request 5.
  EXPECT_EQ(backend.to("/functions/v1/register_push").size(), 5u);

  // This desktop has no device token: nothing is sent.
  waitFor(PushService::syncRegistration(PushRegistrationInputs{}, &client, logger));
  EXPECT_EQ(log.back(), "FCM returned no token — nothing to register");
  EXPECT_EQ(backend.to("/functions/v1/register_push").size(), 5u);
}

}  // namespace
}  // namespace tarvano::engagement
