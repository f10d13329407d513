#include "core/async/box_read_apart.h"

#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <stdexcept>
#include <utility>

#include "storage/box.h"

namespace tarvano::async {

struct BoxReadApart::Waiter {
  QPointer<QObject> context;
  std::function<void()> then;
};

BoxReadApart::BoxReadApart(Reader read, Adopt adopt, QObject* parent) : QObject(parent), adopt_(std::move(adopt)) {
  auto promise = std::make_shared<QPromise<std::shared_ptr<storage::Box>>>();
  promise->start();
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { finish(); });
  watcher_.setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, read = std::move(read)] {
    try {
      promise->addResult(read());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
}

BoxReadApart::~BoxReadApart() {
  watcher_.disconnect(this);
  try {
    watcher_.waitForFinished();
  } catch (...) {
  }
  // A box read but never adopted closes here, with its lock.
  if (!ready_ && watcher_.future().isFinished() && watcher_.future().resultCount() > 0) {
    try {
      if (std::shared_ptr<storage::Box> unused = watcher_.future().result()) unused->close();
    } catch (...) {
    }
  }
}

void BoxReadApart::finish() {
  if (ready_) return;
  try {
    QFuture<std::shared_ptr<storage::Box>> future = watcher_.future();
    future.waitForFinished();  // the read's own error, when it failed
    // A read dropped from the pool before it ran (the program is leaving)
    // ends with no result, and asking for one would crash.
    if (future.resultCount() == 0) throw std::runtime_error("The box was not read: its read was dropped.");
    box_ = adopt_(future.result());
  } catch (...) {
    error_ = std::current_exception();
    box_.reset();
  }
  ready_ = true;
  std::vector<std::unique_ptr<Waiter>> waiting = std::move(waiters_);
  for (const auto& waiter : waiting) {
    if (waiter->context && waiter->then) waiter->then();
  }
}

void BoxReadApart::whenReady(QObject* context, std::function<void()> then) {
  if (ready_) {
    if (then) then();
    return;
  }
  waiters_.push_back(std::make_unique<Waiter>(Waiter{context, std::move(then)}));
}

void BoxReadApart::waitForReady() {
  if (ready_) return;
  try {
    watcher_.waitForFinished();
  } catch (...) {
  }
  finish();
}

}  // namespace tarvano::async
