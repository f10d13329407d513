#pragma once

// Futures for work that runs off the UI thread, and for reading a future's
// outcome back on it.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/async/context_thread.h"

namespace tarvano::repos {

// Runs job once on a pooled worker thread. The job shares nothing with the
// caller but what it captures (pass byte buffers by value: QByteArray is
// shared, not copied); its exception becomes the future's failure.
template <class T>
QFuture<T> runInBackground(std::function<T()> job) {
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, job = std::move(job)]() {
    try {
      promise->addResult(job());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}

// Calls onDone(error, value) on context's thread once the future has ended,
// by the same rule as async::then: error is null on success. Nothing is
// called when context is destroyed first. Any number of callers may wait on
// one future this way (a QFuture keeps only one continuation, so then()
// cannot be used for shared loads).
template <class T>
void whenSettled(const QFuture<T>& future, QObject* context,
                 std::function<void(std::exception_ptr, std::optional<T>)> onDone) {
  const QPointer<QObject> guard(context);
  // The watcher belongs to context, so it is made on context's thread.
  async::onThread(context ? context->thread() : nullptr, guard, [future, guard, onDone = std::move(onDone)]() {
    if (!guard) return;
    auto* watcher = new QFutureWatcher<T>(guard.data());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, onDone]() {
      QFuture<T> done = watcher->future();
      // The callback may hold the last reference to context: once it has
      // run, the watcher must not be a child that context's end deletes
      // again while the watcher's own end is letting go of that callback.
      watcher->setParent(nullptr);
      watcher->deleteLater();
      std::optional<T> value;
      std::exception_ptr error;
      try {
        done.waitForFinished();  // rethrows the work's exception
        if (done.resultCount() == 0) throw std::runtime_error("the work was cancelled");
        value.emplace(done.result());
      } catch (...) {
        error = std::current_exception();
      }
      onDone(error, std::move(value));
    });
    watcher->setFuture(future);
  });
}

// The what() of an exception, for log lines.
inline std::string describeError(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
  return {};
}

}  // namespace tarvano::repos
