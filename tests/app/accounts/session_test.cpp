// The backend session over its life against the fake backend: when it is
// refreshed, what a failed profile step leaves, a start that must not wait on
// the network, and what sign-out leaves on disk.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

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
