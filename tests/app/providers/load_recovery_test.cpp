// The app's one way back from a failed load: a reload waits for the device
// to come back online or for its server to answer a probe, runs once, and
// the probes space out while the server stays away.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "../accounts/fake_backend.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "providers/load_recovery.h"

namespace tarvano::providers {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;

struct Recovery {
  Recovery() { recovery->setProbeDelaysMs(30, 120); }
  ProviderContainer container;
  std::shared_ptr<LoadRecovery> recovery = container.read(loadRecoveryProvider);
  QObject owner;
  int reloads = 0;
  void wait(const LoadFailure& failure) {
    recovery->reloadWhenBack(&owner, failure, [this] { ++reloads; });
  }
};

TEST(LoadRecovery, ClassifiesWhatFailedAndSaysItInASentence) {
  const QUrl server(QStringLiteral("http://127.0.0.1:9"));
  struct Case {
    int status;
    bool online;
    LoadFailureKind kind;
    const char* key;
  };
  const Case cases[] = {
      {0, false, LoadFailureKind::noConnection, "load_failed_offline"},
      {0, true, LoadFailureKind::serverNotAnswering, "load_failed_no_answer"},
      {500, true, LoadFailureKind::serverError, "load_failed_server_error"},
      {404, false, LoadFailureKind::serverError, "load_failed_server_error"},
  };
  for (const Case& c : cases) {
    const LoadFailure f = LoadFailure::of(c.status, server, c.online);
    EXPECT_EQ(f.kind, c.kind) << c.status << c.online;
    EXPECT_EQ(f.textKey(), QLatin1String(c.key));
    const auto error = std::make_exception_ptr(LoadFailedError(f));
    ASSERT_TRUE(loadFailureOf(error));
    EXPECT_EQ(loadFailureOf(error)->kind, c.kind);
    EXPECT_GT(std::string(LoadFailedError(f).what()).size(), 20u);
  }
  EXPECT_FALSE(loadFailureOf(std::make_exception_ptr(std::runtime_error("other"))));
  EXPECT_FALSE(loadFailureOf(nullptr));
}

// While the server is away nothing is reloaded and the probes space out;
// once it answers, the reload runs exactly once.
TEST(LoadRecovery, AReloadWaitsForTheServerAndRunsOnce) {
  FakeBackend backend;
  backend.stop();
  Recovery r;
  r.wait(LoadFailure::of(0, QUrl(backend.url() + "/functions/v1/horoscope/day"), true));
  ASSERT_TRUE(waitUntil([&] { return r.recovery->probesSent() >= 4; }));
  EXPECT_EQ(r.reloads, 0);
  EXPECT_TRUE(r.recovery->isWaiting(&r.owner));
  ASSERT_TRUE(backend.start());
  ASSERT_TRUE(waitUntil([&] { return r.reloads == 1; }));
  EXPECT_FALSE(r.recovery->isWaiting(&r.owner));
  // The probe asked the server's root, not the load's own address.
  ASSERT_FALSE(backend.requests.empty());
  EXPECT_EQ(backend.requests.back().path, "/");
  const int probes = r.recovery->probesSent();
  QTest::qWait(300);
  EXPECT_EQ(r.reloads, 1);
  EXPECT_EQ(r.recovery->probesSent(), probes);
}

// While a failure is on view its server is probed at the short pause, a
// probe that was due much later brought forward; hidden again, the pause
// goes back to growing.
TEST(LoadRecovery, AFailureOnViewIsProbedAtAShortPause) {
  FakeBackend backend;
  backend.stop();
  Recovery r;
  // Unseen, the first probe waits ten minutes.
  r.recovery->setProbeDelaysMs(600000, 600000, 40);
  const LoadFailure failure = LoadFailure::of(0, QUrl(backend.url() + "/rest/v1/products"), true);
  r.wait(failure);
  QTest::qWait(100);
  EXPECT_EQ(r.recovery->probesSent(), 0);
  QObject view;
  r.recovery->failureOnView(&view, failure.server, true);
  ASSERT_TRUE(waitUntil([&] { return r.recovery->probesSent() >= 5; }));
  EXPECT_EQ(r.reloads, 0);
  ASSERT_TRUE(backend.start());
  ASSERT_TRUE(waitUntil([&] { return r.reloads == 1; }));
  // Failed again with nothing on view: the long pause.
  backend.stop();
  r.recovery->failureOnView(&view, failure.server, false);
  r.wait(failure);
  const int hidden = r.recovery->probesSent();
  QTest::qWait(400);
  EXPECT_EQ(r.recovery->probesSent(), hidden);
  // A view of another server's failure changes nothing here.
  r.recovery->failureOnView(&view, QUrl(QStringLiteral("http://127.0.0.1:1")), true);
  QTest::qWait(400);
  EXPECT_EQ(r.recovery->probesSent(), hidden);
  EXPECT_EQ(r.reloads, 1);
}

// A server error is over only when the server answers below 500.
TEST(LoadRecovery, AServerErrorWaitsForAWorkingAnswer) {
  FakeBackend backend;
  int status = 503;
  backend.on("GET /", [&](const FakeRequest&) { return FakeReply{status, "{}"}; });
  Recovery r;
  r.wait(LoadFailure::of(500, QUrl(backend.url()), true));
  ASSERT_TRUE(waitUntil([&] { return backend.to("/").size() >= 3; }));
  EXPECT_EQ(r.reloads, 0);
  status = 404;
  ASSERT_TRUE(waitUntil([&] { return r.reloads == 1; }));
}

// Offline, nothing is probed; back online, every waiting reload runs.
TEST(LoadRecovery, BackOnlineEveryWaitingLoadRuns) {
  Recovery r;
  r.container.notifier(network::connectionProvider).setState(false);
  QObject other;
  int otherReloads = 0;
  r.wait(LoadFailure::of(0, QUrl(QStringLiteral("http://127.0.0.1:1")), false));
  r.recovery->reloadWhenBack(&other, LoadFailure::of(0, QUrl(QStringLiteral("http://127.0.0.1:2")), false),
                             [&] { ++otherReloads; });
  QTest::qWait(200);
  EXPECT_EQ(r.recovery->probesSent(), 0);
  r.container.notifier(network::connectionProvider).setState(true);
  ASSERT_TRUE(waitUntil([&] { return r.reloads == 1 && otherReloads == 1; }));
  EXPECT_EQ(r.recovery->waitingCount(), 0);
}

// An owner that is gone is forgotten; a second registration replaces the
// first.
TEST(LoadRecovery, OwnersThatWentOrAskedAgainAreNotReloadedTwice) {
  Recovery r;
  auto gone = std::make_unique<QObject>();
  bool goneReloaded = false;
  r.container.notifier(network::connectionProvider).setState(false);
  r.recovery->reloadWhenBack(gone.get(), LoadFailure::of(0, QUrl(), false), [&] { goneReloaded = true; });
  gone.reset();
  r.wait(LoadFailure::of(0, QUrl(), false));
  r.wait(LoadFailure::of(0, QUrl(), false));
  EXPECT_EQ(r.recovery->waitingCount(), 1);
  r.container.notifier(network::connectionProvider).setState(true);
  ASSERT_TRUE(waitUntil([&] { return r.reloads == 1; }));
  QTest::qWait(50);
  EXPECT_EQ(r.reloads, 1);
  EXPECT_FALSE(goneReloaded);
}

}  // namespace
}  // namespace tarvano::providers
