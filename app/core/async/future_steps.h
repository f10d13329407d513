#pragma once

// Small steps over QFuture for code that waits on one call after another on
// the window's thread: map a finished future (its result or its exception)
// into the next one, and futures that are finished already.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/async/context_thread.h"

namespace tarvano::async {

template <class T>
QFuture<T> failed(std::exception_ptr error) {
  QPromise<T> promise;
  promise.start();
  promise.setException(std::move(error));
  promise.finish();
  return promise.future();
}

template <class T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

inline QFuture<void> done() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

// True for a future that was cancelled without a failure (its promise went
// away unfinished): there is no result to read.
template <class T>
bool cancelledWithoutFailure(QFuture<T>& finished) {
  if (!finished.isCanceled()) return false;
  try {
    finished.waitForFinished();
  } catch (...) {
    return false;
  }
  return true;
}

// Runs step(finished input) once `input` finished (also when it failed:
// reading its result rethrows), always on context's thread: at once when the
// input finished there already, otherwise queued to that thread (the
// keychain and the workers finish their futures on threads of their own).
// The returned future holds what step returns, or what it throws, and
// finishes on context's thread too, so whatever continues it runs there. A
// step whose result is a future is followed to that future's end. When
// `context` has gone by then, or the input was cancelled, the step does not
// run and the returned future is cancelled.
template <class T, class In, class Step>
QFuture<T> then(QFuture<In> input, QObject* context, Step step) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QPointer<QObject> guard(context);
  QThread* home = context ? context->thread() : nullptr;
  auto run = [promise, guard, home, step = std::move(step)](QFuture<In> finished) mutable {
    if (!guard || cancelledWithoutFailure(finished)) {
      promise->future().cancel();
      promise->finish();
      return;
    }
    try {
      using R = std::invoke_result_t<Step&, QFuture<In>>;
      if constexpr (std::is_same_v<R, QFuture<T>>) {
        QFuture<T> next = step(finished);
        next.then([promise, guard, home](QFuture<T> last) {
          onThread(home, guard, [promise, last]() mutable {
            if (cancelledWithoutFailure(last)) {
              promise->future().cancel();
              promise->finish();
              return;
            }
            try {
              if constexpr (std::is_void_v<T>) {
                last.waitForFinished();
              } else {
                promise->addResult(last.result());
              }
            } catch (...) {
              promise->setException(std::current_exception());
            }
            promise->finish();
          });
        });
        return;
      } else if constexpr (std::is_void_v<T>) {
        step(finished);
      } else {
        promise->addResult(step(finished));
      }
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  };
  input.then([home, guard, run = std::move(run)](QFuture<In> finished) mutable {
    onThread(home, guard, [run, finished]() mutable { run(finished); });
  });
  return promise->future();
}

// Rethrows the failure of a finished future; nothing for a success.
template <class T>
void rethrowIfFailed(QFuture<T>& finished) {
  finished.waitForFinished();
}

}  // namespace tarvano::async
