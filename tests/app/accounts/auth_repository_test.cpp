/*
 * Checks the repository that turns calls to the account functions and the auth interface into
 * results or exceptions: which status and body give which outcome, what exactly is sent, and how a
 * browser sign-in begins and ends. A test sets a route's reply, calls a method and reads the
 * outcome, often through failureOf, which gives an empty string on success. The repository and the
 * fake backend share the test's event loop, so a future is waited for with finish, which keeps
 * that loop running, before its result is read.
 */
#include <gtest/gtest.h>

#include "accounts_test_support.h"

namespace tarvano::accounts::test {
namespace {

class AuthRepositoryTest : public ::testing::Test {
 protected:
  Installation inst;
  AppRun run{inst};
  AuthRepository& repo() { return run.repository(); }
};

TEST_F(AuthRepositoryTest, ProfileAnswersBecomeTheProfileOrTheirException) {
  // 200: the profile, without the body's password and never with a token.
  auto ok = repo().getUser("access-1");
  ASSERT_TRUE(finish(ok));
  const models::AstrologyUserPtr user = ok.result();
  EXPECT_EQ(user->id, "u1");
  EXPECT_EQ(user->displayName, "Asha");
  EXPECT_EQ(user->key, "k1");
  EXPECT_EQ(user->token, "");
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/profile").back().header("authorization"), "Bearer access-1");

  // The fake answers 401 to a bearer other than validToken. Of the statuses tried here that one
  // alone means an expired session; 404 and 503 count as transient.
  EXPECT_EQ(failureOf(repo().getUser("stale")), "AuthExpiredException");

  inst.backend.reply("GET /functions/v1/auth/profile", 404, "not here");
  EXPECT_EQ(failureOf(repo().getUser("access-1")), "TransientAuthException(statusCode: 404, body: not here)");

  inst.backend.reply("GET /functions/v1/auth/profile", 503, "busy");
  // waitForFinished rethrows the future's exception, which lets the test look at its fields. It
  // comes after finish because it blocks the thread the fake backend answers on.
  try {
    auto busy = repo().getUser("access-1");
    ASSERT_TRUE(finish(busy));
    busy.waitForFinished();
    FAIL() << "a 503 answer must fail";
  } catch (const TransientAuthException& e) {
    EXPECT_EQ(e.statusCode(), 503);
    // The text of a 503 answer is kept out of the exception, whereas the 404 above is quoted with
    // its body.
    EXPECT_EQ(e.body().find("busy"), std::string::npos);
  }

  // A body that is no JSON object is not a transient failure.
  inst.backend.reply("GET /functions/v1/auth/profile", 200, "[1]");
  EXPECT_EQ(failureOf(repo().getUser("access-1")), "The profile answer is not a JSON object");
}

// Nothing is expected to listen on port 1, so the connection is refused and there is no HTTP
// status to report; zero marks that.
TEST(AuthRepositoryOffline, AProfileCallWithoutAConnectionIsTransientWithStatusZero) {
  QNetworkAccessManager http;
  network::BackendClient client(network::BackendSettings{"http://127.0.0.1:1", "anon"}, &http);
  AuthRepository repo(&client, &http);
  auto call = repo.getUser("t");
  ASSERT_TRUE(finish(call));
  try {
    call.waitForFinished();
    FAIL();
  } catch (const TransientAuthException& e) {
    EXPECT_EQ(e.statusCode(), 0);
  }
}

// Each function's refusal shows the body's message or the function's own
// fallback; "msg" wins over "message".
TEST_F(AuthRepositoryTest, RefusalsShowTheBodysMessageOrTheFallback) {
  struct Case {
    std::string route;
    int status;
    QByteArray body;
    std::function<QFuture<void>(AuthRepository&)> call;
    QString shown;
  };
  // Drops a future's value so that calls with different result types fit the one call field. A
  // failure skips the continuation and is carried on to the returned future.
  const auto v = [](auto f) { return f.then([](auto) {}); };
  // A 201 is read per function: for otpgen-signup and email-verify-otp it is a refusal, while
  // reset-password takes it as success, shown by the empty string. Where the body has no usable
  // message, as with oops or an object holding just other, the fallback appears.
  const std::vector<Case> cases = {
      {"POST /functions/v1/auth/otpgen-signup", 400, R"({"message":"a","msg":"b"})",
       [](AuthRepository& r) { return r.sendOTP("x@y.z"); }, "b"},
      {"POST /functions/v1/auth/otpgen-signup", 201, R"({"error":"slow down"})",
       [](AuthRepository& r) { return r.sendOTP("x@y.z"); }, "slow down"},
      {"POST /functions/v1/auth/otpgen-signup", 500, "oops", [](AuthRepository& r) { return r.sendOTP("x@y.z"); },
       "Failed to Send OTP"},
      {"POST /functions/v1/auth/email-verify-otp", 201, R"({"err":"wrong code"})",
       [v](AuthRepository& r) { return v(r.verifyOTP("x@y.z", "1")); }, "wrong code"},
      {"POST /functions/v1/auth/email-verify-otp", 400, R"({"other":1})",
       [v](AuthRepository& r) { return v(r.verifyOTP("x@y.z", "1")); }, "Failed to Verify OTP"},
      {"POST /functions/v1/auth/otpgen-signup", 429, "plain text", [](AuthRepository& r) { return r.sendResetOtp("x@y.z"); },
       "Failed to send OTP"},
      {"POST /functions/v1/auth/reset-password", 400, R"({"message":"code expired"})",
       [](AuthRepository& r) { return r.resetPassword("x@y.z", "123456", "newpass"); }, "code expired"},
      {"POST /functions/v1/auth/reset-password", 201, "{}",
       [](AuthRepository& r) { return r.resetPassword("x@y.z", "123456", "newpass"); }, ""},
      {"POST /functions/v1/auth/link-account", 409, R"({"msg":"already linked"})",
       [](AuthRepository& r) { return r.linkAccount("x@y.z", "", "pw", "t"); }, "already linked"},
      {"POST /functions/v1/auth/link-account", 502, "", [](AuthRepository& r) { return r.linkAccount("x@y.z", "", "pw", "t"); },
       "Failed to link account"},
      // Deletion reads only "msg".
      {"POST /functions/v1/auth/soft-delete", 403, R"({"message":"a","msg":"not allowed"})",
       [v](AuthRepository& r) { return v(r.softDeleteAccount("t")); }, "not allowed"},
      {"POST /functions/v1/auth/soft-delete", 403, R"({"message":"a"})",
       [v](AuthRepository& r) { return v(r.softDeleteAccount("t")); }, "Failed to delete account"},
      {"POST /functions/v1/auth/signup-supabase", 400, R"({"msg":"taken"})",
       [v](AuthRepository& r) { return v(r.signupWithSupabase("x@y.z", "pw123", "N", "1")); }, "taken"},
  };
  for (const Case& c : cases) {
    inst.backend.reply(c.route, c.status, c.body);
    EXPECT_EQ(failureOf(c.call(repo())), c.shown) << c.route << " " << c.status << " " << c.body.toStdString();
  }
}

TEST_F(AuthRepositoryTest, AddressesAreSentTrimmedAndInLowerCase) {
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/link-account", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/reset-password", 200, "{}");
  ASSERT_EQ(failureOf(repo().sendOTP(" A@B.com ")), "");
  ASSERT_EQ(failureOf(repo().verifyOTP(" A@B.com ", "123456").then([](bool) {})), "");
  ASSERT_EQ(failureOf(repo().sendResetOtp(" A@B.com ")), "");
  ASSERT_EQ(failureOf(repo().resetPassword(" A@B.com ", "123456", " pw ")), "");
  ASSERT_EQ(failureOf(repo().linkAccount(" A@B.com ", "123456", "", "tok")), "");

  // Both code requests go to one function. The purpose field sets the reset apart from the
  // sign-up, which sends the address alone.
  const auto codes = inst.backend.to("/functions/v1/auth/otpgen-signup");
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0].json().dump(), R"({"email":"a@b.com"})");
  EXPECT_EQ(codes[1].json().dump(), R"({"email":"a@b.com","purpose":"reset"})");
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/email-verify-otp")[0].json().dump(),
            R"({"email":"a@b.com","otp":"123456"})");
  // The new password goes as typed.
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/reset-password")[0].json().dump(),
            R"({"email":"a@b.com","otp":"123456","newPassword":" pw "})");
  const FakeRequest link = inst.backend.to("/functions/v1/auth/link-account")[0];
  // The empty password is left out of the body, and the code is sent in its place.
  EXPECT_EQ(link.json().dump(), R"({"email":"a@b.com","otp":"123456"})");
  EXPECT_EQ(link.header("authorization"), "Bearer tok");
}

TEST_F(AuthRepositoryTest, PasswordSignInAndSignUpGiveTheNewSessionsToken) {
  auto login = repo().loginWithSupabase("  A@B.COM", "secret1");
  ASSERT_TRUE(finish(login));
  EXPECT_EQ(login.result(), "access-1");
  EXPECT_EQ(run.client->auth().accessToken(), std::optional<QString>("access-1"));

  EXPECT_EQ(failureOf(repo().loginWithSupabase("a@b.com", "wrong")), "Invalid login credentials");

  // The creation answer holds no token, so access-1 must come from a password sign-in made
  // afterwards. That is why changing the backend's password below makes an otherwise accepted
  // sign-up fail.
  inst.backend.reply("POST /functions/v1/auth/signup-supabase", 201, "{}");
  auto signup = repo().signupWithSupabase(" A@b.com", "secret1", "Asha", "123456");
  ASSERT_TRUE(finish(signup));
  EXPECT_EQ(signup.result(), "access-1");
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/signup-supabase")[0].json().dump(),
            R"({"email":"a@b.com","password":"secret1","displayName":"Asha","otp":"123456"})");

  // A sign-in after the account was made that the auth interface refuses.
  inst.backend.password = "other";
  EXPECT_EQ(failureOf(repo().signupWithSupabase("a@b.com", "secret1", "Asha", "1").then([](QString) {})),
            "Invalid login credentials");
}

TEST_F(AuthRepositoryTest, BrowserSignInEndsWithTheCallbackAddress) {
  QUrl opened;
  // Keeps the address instead of opening it. The test reads it right after the start with no wait
  // between, so the opener has to be called before startGoogleOAuth returns.
  repo().setUrlOpener([&](const QUrl& url) {
    opened = url;
    return true;
  });
  auto flow = repo().startGoogleOAuth();
  ASSERT_TRUE(repo().isWaitingForOAuth());
  const QUrlQuery query(opened);
  EXPECT_EQ(opened.path(), "/auth/v1/authorize");
  EXPECT_EQ(query.queryItemValue("provider"), "google");
  EXPECT_EQ(query.queryItemValue("redirect_to", QUrl::FullyDecoded), "com.orvelle.tarvanoastrology://login-callback");
  EXPECT_EQ(query.queryItemValue("code_challenge_method"), "s256");
  // The challenge is half of a pair: the fake's pkce grant refuses an empty code_verifier, so the
  // flow must keep the verifier and send it along with the code.
  EXPECT_FALSE(query.queryItemValue("code_challenge").isEmpty());

  // Another scheme is not ours.
  EXPECT_FALSE(repo().completeOAuth(QUrl("https://example.com/?code=good-code")));
  EXPECT_TRUE(repo().completeOAuth(QUrl("com.orvelle.tarvanoastrology://login-callback?code=good-code")));
  EXPECT_EQ(failureOf(flow), "");
  EXPECT_EQ(run.client->auth().accessToken(), std::optional<QString>("access-1"));
  // The first callback ended the flow, so the same address is now turned away.
  EXPECT_FALSE(repo().completeOAuth(QUrl("com.orvelle.tarvanoastrology://login-callback?code=good-code")));
}

TEST_F(AuthRepositoryTest, BrowserSignInFailsWithTheCallbacksError) {
  repo().setUrlOpener([](const QUrl&) { return true; });
  // A description wins over the error code. The first three cases fail from the address alone; the
  // last carries a code that the backend refuses, and the backend's error_description is shown.
  const std::vector<std::pair<QString, QString>> cases = {
      {"?error=access_denied&error_description=User%20cancelled", "User cancelled"},
      {"?error=access_denied", "access_denied"},
      {"?state=x", "No authorization code in the OAuth callback."},
      {"?code=bad", "Invalid code"},
  };
  for (const auto& [query, shown] : cases) {
    auto flow = repo().startAppleOAuth();
    // True means that a waiting flow took the address, even when the callback reports an error;
    // the failure itself arrives through the future.
    ASSERT_TRUE(repo().completeOAuth(QUrl("com.orvelle.tarvanoastrology://login-callback" + query)));
    EXPECT_EQ(failureOf(flow), shown) << query.toStdString();
  }
  // A browser that never comes back gives up after the wait.
  repo().setBrowserWaitMs(10);
  // The opener still reports success here and no callback follows, so the 10 ms wait has to end
  // the flow.
  EXPECT_EQ(failureOf(repo().startGoogleOAuth()), "The browser sign-in timed out.");
  // Nor does a browser that cannot be opened leave the flow waiting.
  repo().setUrlOpener([](const QUrl&) { return false; });
  EXPECT_EQ(failureOf(repo().startGoogleOAuth()), "The browser could not be opened.");
  EXPECT_FALSE(repo().isWaitingForOAuth());
}

}  // namespace
}  // namespace tarvano::accounts::test
