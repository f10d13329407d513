#pragma once

// A secret store that behaves as the desktop's keychain does, in thread and
// timing: every operation finishes a little later, on a thread of the
// store's own, never on the caller's. Code that continues its futures must
// go back to its own thread; a test double that answered at once on the
// caller's thread would hide the fault.

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/secrets/secret_store.h"

namespace tarvano::test {

class KeychainLikeSecretStore final : public secrets::SecretStore {
 public:
  explicit KeychainLikeSecretStore(int delayMs = 3) : delayMs_(delayMs) {
    thread_.setObjectName(QStringLiteral("test keychain"));
    worker_.moveToThread(&thread_);
    thread_.start();
  }
  ~KeychainLikeSecretStore() override {
    thread_.quit();
    thread_.wait();
  }

  QFuture<std::optional<QString>> read(const QString& key) override {
    return later<std::optional<QString>>([this, key](QPromise<std::optional<QString>>& promise) {
      const QMutexLocker lock(&mutex_);
      if (failing_) return fail(promise);
      const auto it = items_.find(key);
      promise.addResult(it == items_.end() ? std::optional<QString>() : std::optional<QString>(it->second));
    });
  }
  QFuture<void> write(const QString& key, const QString& value) override {
    return later<void>([this, key, value](QPromise<void>& promise) {
      const QMutexLocker lock(&mutex_);
      if (failing_) return fail(promise);
      items_[key] = value;
    });
  }
  QFuture<void> remove(const QString& key) override {
    return later<void>([this, key](QPromise<void>& promise) {
      const QMutexLocker lock(&mutex_);
      if (failing_) return fail(promise);
      items_.erase(key);
    });
  }

  // What is held once every operation asked for so far has finished (the
  // window's events go on meanwhile, as they do while a keychain works).
  std::map<QString, QString> items() const {
    // A keychain that never finishes shows in what the caller finds held.
    static_cast<void>(QTest::qWaitFor([this] { return pending_.load() == 0; }, 10000));
    const QMutexLocker lock(&mutex_);
    return items_;
  }
  // Every later operation fails, as with no secret service.
  void setFailing(bool failing) {
    const QMutexLocker lock(&mutex_);
    failing_ = failing;
  }

 private:
  template <class T>
  static void fail(QPromise<T>& promise) {
    promise.setException(std::make_exception_ptr(secrets::SecretStoreError("no secret service")));
  }

  template <class T>
  QFuture<T> later(std::function<void(QPromise<T>&)> work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    ++pending_;
    QMetaObject::invokeMethod(
        &worker_,
        [this, promise, work = std::move(work)] {
          QTimer::singleShot(delayMs_, &worker_, [this, promise, work] {
            work(*promise);
            promise->finish();
            --pending_;
          });
        },
        Qt::QueuedConnection);
    return future;
  }

  const int delayMs_;
  mutable QMutex mutex_;
  std::map<QString, QString> items_;
  bool failing_ = false;
  std::atomic<int> pending_{0};
  QThread thread_;
  QObject worker_;
};

}  // namespace tarvano::test
