#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>

#include "core/async/box_read_apart.h"
#include "storage/box.h"

namespace tarvano::async {
namespace {

// A program that closes soon after its start drops the pool's queued work,
// a box read among it: the read then ends with no box, which the start-up
// must take as a failed read and not crash on.
TEST(BoxReadApart, AReadDroppedFromThePoolBeforeItRanIsAFailedRead) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  QSemaphore held;
  QSemaphore release;
  pool->start([&] {
    held.release();
    release.acquire();
  });
  held.acquire();  // the pool's one thread is busy: the read waits in its queue

  bool read = false;
  BoxReadApart apart([&read]() -> std::shared_ptr<storage::Box> {
    read = true;
    return nullptr;
  }, [](std::shared_ptr<storage::Box> box) { return box; });
  bool called = false;
  QObject context;
  apart.whenReady(&context, [&called] { called = true; });
  pool->clear();
  release.release();
  pool->waitForDone();
  pool->setMaxThreadCount(threads);

  QElapsedTimer waited;
  waited.start();
  while (!apart.isReady() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(apart.isReady());
  EXPECT_FALSE(read);
  EXPECT_EQ(apart.box(), nullptr);
  EXPECT_TRUE(apart.error());
  EXPECT_TRUE(called) << "who waits for the box hears that it is ready";
}

}  // namespace
}  // namespace tarvano::async
