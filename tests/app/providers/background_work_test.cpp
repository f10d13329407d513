#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <memory>
#include <optional>
#include <stdexcept>

#include "repos/background_work.h"

namespace tarvano::repos {
namespace {

void runPosted() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The waiter's callback may hold the last reference to the object it waits
// in (a repository kept alive by the work that uses it). Letting go of that
// object once the wait is over must not take the finished waiter with it a
// second time.
TEST(WhenSettledTest, ACallbackHoldingTheLastReferenceToItsContextLetsGoCleanly) {
  auto owner = std::make_shared<QObject>();
  QPointer<QObject> context(owner.get());
  QPromise<int> promise;
  promise.start();
  int got = 0;
  whenSettled<int>(promise.future(), owner.get(),
                   [owner, &got](std::exception_ptr error, std::optional<int> value) {
                     EXPECT_FALSE(error);
                     got = value.value_or(-1);
                   });
  owner.reset();  // now only the callback keeps the context
  promise.addResult(7);
  promise.finish();
  runPosted();
  EXPECT_EQ(got, 7);
  EXPECT_TRUE(context.isNull()) << "the context goes with the callback once the wait is over";
}

TEST(WhenSettledTest, AFailureReachesTheCallbackAndAGoneContextCallsNothing) {
  QObject context;
  QPromise<int> failing;
  failing.start();
  std::exception_ptr seen;
  whenSettled<int>(failing.future(), &context, [&](std::exception_ptr error, std::optional<int> value) {
    seen = error;
    EXPECT_FALSE(value);
  });
  failing.setException(std::make_exception_ptr(std::runtime_error("offline")));
  failing.finish();
  runPosted();
  ASSERT_TRUE(seen);
  EXPECT_EQ(describeError(seen), "offline");

  bool called = false;
  QPromise<int> late;
  late.start();
  {
    QObject gone;
    whenSettled<int>(late.future(), &gone, [&](std::exception_ptr, std::optional<int>) { called = true; });
  }
  late.addResult(1);
  late.finish();
  runPosted();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tarvano::repos
