// The backend session over its life against the fake backend: when it is
// refreshed, what a failed profile step leaves, a start that must not wait on
// the network, and what sign-out leaves on disk.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include "accounts_test_support.h"
#include "core/network/json_http.h"
#include "sandbox.h"
#include "storage/store.h"

namespace tarvano::accounts::test {
namespace {

using models::AstrologyUser;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { run->settled(); }

  void signIn() {
    run->auth().login("a@b.com", "secret1");
    ASSERT_TRUE(run->is(AuthState::authenticated)) << errorOf(run->state()).toStdString();
  }
  network::BackendAuth& auth() { return run->client->auth(); }
  bool keychainHas(const char* item) { return inst.keychain->items().count(item) != 0; }
  std::size_t refreshRequests() {
    std::size_t n = 0;
    for (const auto& r : inst.backend.to("/auth/v1/token")) n += r.query.queryItemValue("grant_type") == "refresh_token";
    return n;
  }

  Installation inst;
  std::unique_ptr<AppRun> run = std::make_unique<AppRun>(inst);
};

TEST_F(SessionTest, TheRefreshIsNeverDueWithinHalfAMinuteAndBacksOffAfterFailures) {
  // A session of ten seconds would be due for refresh before it was given.
  inst.backend.expiresIn = 10;
  signIn();
  EXPECT_GE(auth().refreshDueInMs(), 29000);
  EXPECT_EQ(refreshRequests(), 0u);

  // A clock an hour ahead of the server's: the lifetime counts, not the
  // server's absolute end.
  inst.backend.expiresIn = 3600;
  inst.backend.expiresAt = QDateTime::currentSecsSinceEpoch() + 3600;
  auth().setClockForTesting([] { return QDateTime::currentSecsSinceEpoch() + 3600; });
  ASSERT_TRUE(finish(auth().refreshSession()));
  EXPECT_GE(auth().refreshDueInMs(), 3000 * 1000);

  // Failed refreshes wait twice as long each time; a good one starts over.
  inst.backend.reply("POST /auth/v1/token", 500, "down");
  int due = 0;
  for (const int atLeastMs : {59000, 119000, 239000}) {
    ASSERT_TRUE(finish(auth().runScheduledRefresh()));
    due = auth().refreshDueInMs();
    // The timer may round its end up by a twentieth.
    EXPECT_GE(due, atLeastMs);
    EXPECT_LE(due, atLeastMs * 11 / 10 + 1000);
  }
  EXPECT_EQ(auth().accessToken(), std::optional<QString>("access-1")) << "a failed refresh keeps the session";
  inst.backend.reply("POST /auth/v1/token", 200,
                     R"({"access_token":"access-1","expires_in":10,"refresh_token":"refresh-1","user":{"id":"u1"}})");
  ASSERT_TRUE(finish(auth().runScheduledRefresh()));
  due = auth().refreshDueInMs();
  EXPECT_GE(due, 29000);
  EXPECT_LE(due, 33000);
}

// The password is right but the profile step fails: no session may stay,
// and the user reads a sentence.
TEST_F(SessionTest, AFailedProfileStepUndoesTheSignInAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> profile;
    QString shown;
  };
  const QString undone = kSignInUndoneText;
  const std::vector<Case> cases = {
      {"401", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 401, R"({"msg":"expired"})"); }, undone},
      {"500", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 500, "down"); }, undone},
      {"malformed", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 200, "[1]"); }, undone},
      {"not json", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 200, "<html>"); }, undone},
      {"time-out", [](FakeBackend& b) { b.hang("GET /functions/v1/auth/profile"); }, network::kServerUnreachableText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.profile(inst.backend);
    auto done = run->auth().login("a@b.com", "secret1");
    ASSERT_TRUE(finish(done));
    const AuthValue state = run->settled();
    ASSERT_TRUE(state.isError());
    EXPECT_EQ(errorOf(state), c.shown);
    EXPECT_FALSE(auth().accessToken());
    EXPECT_FALSE(keychainHas(network::BackendAuth::kSessionItem));
    EXPECT_FALSE(keychainHas(kTokenItem));
    EXPECT_TRUE(inst.userBox->get(kProfileKey).isNull());
    EXPECT_TRUE(run->published()->id.empty());
    EXPECT_FALSE(run->container.read(isLoggedInProvider)) << "the drawer would offer Logout";
  }
}

TEST_F(SessionTest, TheAccountRefreshFailsWhenTheProfileCannotBeFetched) {
  signIn();
  ASSERT_EQ(failureOf(refreshAccountData(run->container)), "");
  struct Case {
    const char* name;
    std::function<void(FakeBackend&)> profile;
  } cases[] = {
      {"500", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 500, "down"); }},
      {"malformed", [](FakeBackend& b) { b.reply("GET /functions/v1/auth/profile", 200, "[1]"); }},
      {"time-out", [](FakeBackend& b) { b.hang("GET /functions/v1/auth/profile"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.profile(inst.backend);
    EXPECT_NE(failureOf(refreshAccountData(run->container)), "");
    // A passing failure keeps the signed-in user.
    EXPECT_TRUE(run->container.read(isLoggedInProvider));
    EXPECT_EQ(run->published()->id, "u1");
  }
  // The backend has ended the session: signed out everywhere.
  inst.backend.reply("GET /functions/v1/auth/profile", 401, "{}");
  EXPECT_NE(failureOf(refreshAccountData(run->container)), "");
  EXPECT_TRUE(run->is(AuthState::unauthenticated));
  EXPECT_FALSE(run->container.read(isLoggedInProvider));
}

TEST_F(SessionTest, AStartWithANearlyExpiredSessionDoesNotWaitForTheNetwork) {
  inst.backend.expiresIn = 20;
  signIn();
  run.reset();
  // From now on the backend takes every request and answers none.
  inst.backend.hang("POST /auth/v1/token");
  inst.backend.hang("GET /functions/v1/auth/profile");
  run = std::make_unique<AppRun>(inst);
  run->container.read(authProvider);
  ASSERT_TRUE(waitUntil([&] { return !run->state().isLoading(); }, 1000)) << "the start waits for the refresh";
  EXPECT_EQ(*run->state().valueOrNull(), AuthState::authenticated);
  EXPECT_EQ(run->published()->id, "u1");
  // The refresh runs behind the kept session.
  ASSERT_TRUE(waitUntil([&] { return refreshRequests() == 1; }));
  EXPECT_EQ(auth().accessToken(), std::optional<QString>("access-1"));
}

// A sign-out is final: an answer of the session it ended that lands after it
// (the start's profile, a refresh of a kept session) changes nothing, now
// or at the next start. A second account's sign-in is not overwritten by
// the first account's late answer either.
TEST(SignOutIsFinal, AnswersOfTheEndedSessionThatLandAfterwardsChangeNothing) {
  struct Case {
    const char* name;
    int expiresIn;
    const char* slowRoute;
  };
  const Case cases[] = {
      {"the start's profile answer", 3600, "GET /functions/v1/auth/profile"},
      {"a refresh of the kept session", 20, "POST /auth/v1/token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    inst.backend.expiresIn = c.expiresIn;
    auto run = std::make_unique<AppRun>(inst);
    run->settled();
    run->auth().login("a@b.com", "secret1");
    ASSERT_TRUE(run->is(AuthState::authenticated));
    run.reset();

    // The next start's call is answered a second late (within the
    // installation's deadline), as a slow network does.
    const std::string route = c.slowRoute;
    const auto path = QString::fromStdString(route.substr(route.find(' ') + 1));
    const std::size_t before = inst.backend.to(path).size();
    inst.backend.on(route, [&inst, route](const FakeRequest& r) {
      FakeReply reply;
      if (route.rfind("GET", 0) == 0) {
        reply = r.header("authorization") == "Bearer " + inst.backend.validToken
                    ? FakeReply{200, inst.backend.profile}
                    : FakeReply{401, R"({"msg":"expired"})"};
      } else {
        reply = FakeReply{200, R"({"access_token":"access-1","expires_in":3600,"refresh_token":"refresh-2","user":{"id":"u1"}})"};
      }
      reply.delayMs = 1000;
      return reply;
    });
    run = std::make_unique<AppRun>(inst);
    run->container.read(authProvider);
    ASSERT_TRUE(waitUntil([&] { return inst.backend.to(path).size() > before; })) << "the start asks for it";

    ASSERT_TRUE(finish(run->auth().logout()));
    ASSERT_TRUE(run->is(AuthState::unauthenticated));
    ASSERT_TRUE(waitUntil([&] { return inst.backend.lateAnswers >= 1; }, 10000));
    // Whatever the late answer sets off has run by now.
    QTest::qWait(300);
    EXPECT_TRUE(run->is(AuthState::unauthenticated));
    EXPECT_TRUE(run->published()->id.empty());
    EXPECT_FALSE(run->container.read(isLoggedInProvider));
    EXPECT_TRUE(inst.userBox->get(kProfileKey).isNull()) << "the profile is not back in its box";
    EXPECT_EQ(inst.keychain->items().count(kTokenItem), 0u) << "the token is not back in the credential store";
    EXPECT_EQ(inst.keychain->items().count(network::BackendAuth::kSessionItem), 0u);

    run.reset();
    run = std::make_unique<AppRun>(inst);
    run->container.read(authProvider);
    EXPECT_TRUE(run->is(AuthState::unauthenticated)) << "the next start is signed out too";
    EXPECT_TRUE(run->published()->id.empty());
  }
}

TEST(SignOutIsFinal, TheEarlierAccountsLateProfileDoesNotReplaceTheNextAccount) {
  Installation inst;
  auto run = std::make_unique<AppRun>(inst);
  run->settled();
  run->auth().login("a@b.com", "secret1");
  ASSERT_TRUE(run->is(AuthState::authenticated));
  run.reset();

  // A's profile comes a second late at the next start; B signs in
  // meanwhile.
  int asked = 0;
  inst.backend.on("GET /functions/v1/auth/profile", [&inst, &asked](const FakeRequest& r) {
    if (r.header("authorization") != "Bearer " + inst.backend.validToken) return FakeReply{401, R"({"msg":"expired"})"};
    FakeReply reply{200, inst.backend.profile};
    if (asked++ == 0) reply.delayMs = 1000;
    return reply;
  });
  run = std::make_unique<AppRun>(inst);
  run->container.read(authProvider);
  ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
  ASSERT_TRUE(finish(run->auth().logout()));
  inst.backend.profile = R"({"_id":"u2","email":"b@c.com","displayName":"Bina","key":"k2"})";
  inst.backend.email = "b@c.com";
  ASSERT_TRUE(finish(run->auth().login("b@c.com", "secret1")));
  ASSERT_TRUE(run->is(AuthState::authenticated));
  ASSERT_EQ(run->published()->id, "u2");
  ASSERT_TRUE(waitUntil([&] { return inst.backend.lateAnswers >= 1; }, 10000));
  QTest::qWait(300);
  EXPECT_EQ(run->published()->id, "u2");
  EXPECT_EQ(run->published()->email, "b@c.com");
}

// The user box as a real file: what sign-out leaves in its bytes.
TEST(SignOutOnDisk, NothingOfTheAccountStaysInTheUserBoxFile) {
  const std::string folder = tarvano::test::sandboxDir() + "/sign-out-box";
  QDir(QString::fromStdString(folder)).removeRecursively();
  storage::Store store;
  store.init(folder);
  store.registerAdapter(models::userRecordAdapter(8));
  store.registerAdapter(models::userRecordAdapter(5));
  Installation inst;
  inst.userBox = store.openBox("astrologyUserBox");
  inst.backend.profile = R"({"_id":"user-7f3a9","email":"asha.kumari@example.com","displayName":"Asha Kumari","key":"k1"})";
  const auto fileBytes = [&] {
    QFile file(QString::fromStdString(folder + "/astrologyuserbox.hive"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  AppRun run(inst);
  run.settled();
  run.auth().login("a@b.com", "secret1");
  ASSERT_TRUE(run.is(AuthState::authenticated));
  run.auth().dismissAccountLinkPrompt();
  ASSERT_TRUE(fileBytes().contains("asha.kumari@example.com")) << "the profile is cached in this file";

  run.auth().logout();
  ASSERT_TRUE(run.is(AuthState::unauthenticated));
  const QByteArray left = fileBytes();
  for (const char* trace : {"user-7f3a9", "asha.kumari@example.com", "Asha Kumari"}) {
    EXPECT_FALSE(left.contains(trace)) << trace;
  }
  EXPECT_TRUE(inst.userBox->get(kLinkPromptDismissedKey).is<bool>()) << "the link-offer flag stays";
}

}  // namespace
}  // namespace tarvano::accounts::test
