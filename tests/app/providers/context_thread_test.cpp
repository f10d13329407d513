// Steps that continue a future run on their context's thread, whichever
// thread finished the future: the keychain and the workers finish theirs on
// threads of their own, and a step run there would build and delete the
// screens' objects off the window's thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/async/future_steps.h"
#include "core/state/notifier.h"
#include "core/state/provider_container.h"
#include "repos/background_work.h"

namespace tarvano::async {
namespace {

// A thread that finishes promises when told to, as the keychain's does.
class FinishingThread {
 public:
  FinishingThread() {
    thread_.setObjectName(QStringLiteral("finisher"));
    worker_.moveToThread(&thread_);
    thread_.start();
  }
  ~FinishingThread() {
    thread_.quit();
    thread_.wait();
  }
  template <class F>
  void run(F work) {
    QMetaObject::invokeMethod(&worker_, std::move(work), Qt::BlockingQueuedConnection);
  }
  QThread* thread() { return &thread_; }

 private:
  QThread thread_;
  QObject worker_;
};

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

TEST(ContextThreadTest, EveryStepRunsOnItsContextsThreadWhateverFinishedItsInput) {
  FinishingThread finisher;
  QObject context;
  auto input = std::make_shared<QPromise<int>>();
  input->start();
  auto inner = std::make_shared<QPromise<int>>();
  inner->start();

  QThread* firstRanOn = nullptr;
  QThread* secondRanOn = nullptr;
  QThread* lastRanOn = nullptr;
  std::optional<int> last;
  // Step one returns a future another thread finishes; step two continues
  // the outcome; a plain continuation of the result must run here too.
  QFuture<int> first = then<int>(input->future(), &context, [&](QFuture<int> done) {
    firstRanOn = QThread::currentThread();
    EXPECT_EQ(done.result(), 1);
    return inner->future();
  });
  QFuture<int> second = then<int>(first, &context, [&](QFuture<int> done) {
    secondRanOn = QThread::currentThread();
    return done.result() + 1;
  });
  second.then([&](QFuture<int> done) {
    lastRanOn = QThread::currentThread();
    last = done.result();
  });

  finisher.run([input] {
    input->addResult(1);
    input->finish();
  });
  ASSERT_TRUE(waitFor([&] { return firstRanOn != nullptr; }));
  finisher.run([inner] {
    inner->addResult(41);
    inner->finish();
  });
  ASSERT_TRUE(waitFor([&] { return last.has_value(); }));
  EXPECT_EQ(*last, 42);
  EXPECT_EQ(firstRanOn, context.thread());
  EXPECT_EQ(secondRanOn, context.thread());
  EXPECT_EQ(lastRanOn, context.thread()) << "the returned future finishes on the context's thread";
}

TEST(ContextThreadTest, AContextGoneBeforeItsInputFinishedElsewhereRunsNothingAndCancels) {
  FinishingThread finisher;
  auto context = std::make_unique<QObject>();
  auto input = std::make_shared<QPromise<int>>();
  input->start();
  std::atomic<bool> ran{false};
  QFuture<int> next = then<int>(input->future(), context.get(), [&](QFuture<int>) {
    ran = true;
    return 0;
  });
  finisher.run([input] {
    input->addResult(1);
    input->finish();
  });
  // Gone after the input finished, before its queued step ran.
  context.reset();
  ASSERT_TRUE(waitFor([&] { return next.isFinished(); }));
  EXPECT_TRUE(next.isCanceled());
  EXPECT_FALSE(ran);
}

TEST(ContextThreadTest, AFailureFinishedElsewhereReachesTheStepOnItsThread) {
  FinishingThread finisher;
  QObject context;
  auto input = std::make_shared<QPromise<int>>();
  input->start();
  std::string why;
  QThread* ranOn = nullptr;
  QFuture<void> next = then<void>(input->future(), &context, [&](QFuture<int> done) {
    ranOn = QThread::currentThread();
    try {
      done.waitForFinished();
    } catch (const std::exception& e) {
      why = e.what();
    }
  });
  finisher.run([input] {
    input->setException(std::make_exception_ptr(std::runtime_error("no secret service")));
    input->finish();
  });
  ASSERT_TRUE(waitFor([&] { return next.isFinished(); }));
  EXPECT_EQ(why, "no secret service");
  EXPECT_EQ(ranOn, context.thread());
}

TEST(ContextThreadTest, AWaitAskedForFromAWorkerIsToldOnItsContextsThread) {
  FinishingThread finisher;
  QObject context;
  QPromise<int> promise;
  promise.start();
  QFuture<int> future = promise.future();
  QThread* toldOn = nullptr;
  std::optional<int> value;
  // Both the wait and the result come from the other thread.
  finisher.run([&] {
    repos::whenSettled<int>(future, &context, [&](std::exception_ptr, std::optional<int> got) {
      toldOn = QThread::currentThread();
      value = got;
    });
    promise.addResult(5);
    promise.finish();
  });
  ASSERT_TRUE(waitFor([&] { return value.has_value(); }));
  EXPECT_EQ(*value, 5);
  EXPECT_EQ(toldOn, context.thread());
}

class Counter : public providers::Notifier<int> {
 public:
  int build() override { return 0; }
  void bump() { setState(state() + 1); }
};
const providers::NotifierProvider<Counter> counterProvider("counterProvider");

// State the screens read changed from another thread ends the process at
// once, naming the place, instead of corrupting the screens later.
TEST(ContextThreadDeathTest, StateChangedOffTheWindowsThreadStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        providers::ProviderContainer container;
        container.read(counterProvider);
        FinishingThread other;
        other.run([&] { container.notifier(counterProvider).bump(); });
      },
      "Notifier::setState ran on thread \"finisher\"");
}

}  // namespace
}  // namespace tarvano::async
