/*
 * Stores secrets behind futures, in memory, in the desktop keychain, or in a keychain-like primary
 * store backed by memory. Keychain calls are posted to one long-lived thread, and each completes a
 * shared promise from its job's finished signal. The session store sends its calls to the primary
 * until one fails, then sets a flag that is never cleared and uses memory from there on. It
 * absorbs the primary's errors, so its callers see finished futures and learn of the loss through
 * two signals.
 */
#include "core/secrets/secret_store.h"

#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <functional>

#include "core/async/future_steps.h"

#include <qt6keychain/keychain.h>

namespace tarvano::secrets {

namespace {

// Ends the promise with an error that is thrown when the future's result is asked for. The promise
// must have been started, as the keychain methods do before posting their work.
template <class T>
void fail(QPromise<T>& promise, const QString& message) {
  promise.setException(std::make_exception_ptr(SecretStoreError(message.toStdString())));
  promise.finish();
}

// The keychain's jobs run on a thread of their own, one after the other in
// the order asked. Finding the desktop's keyring (the libraries it tries, the
// questions to the session bus) held the window's thread for 30 to 55 ms on
// the first read, during the start. The thread lives as long as the process.
void onKeychainThread(std::function<void()> work) {
  // Built once, on the first call from whichever thread comes first. The object exists only to
  // live on the new thread, so that calls posted to it run there.
  static QObject* const context = [] {
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("keychain"));
    thread->start();
    auto* object = new QObject;
    object->moveToThread(thread);
    return object;
  }();
  // Calls posted to one object run in the order posted, so a write asked for before a read is
  // started first.
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace

QFuture<std::optional<QString>> MemorySecretStore::read(const QString& key) {
  const auto it = items_.find(key);
  return async::ready(it == items_.end() ? std::optional<QString>() : std::optional<QString>(it->second));
}

QFuture<void> MemorySecretStore::write(const QString& key, const QString& value) {
  items_[key] = value;
  return async::done();
}

QFuture<void> MemorySecretStore::remove(const QString& key) {
  items_.erase(key);
  return async::done();
}

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

QFuture<std::optional<QString>> KeychainSecretStore::read(const QString& key) {
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  // Started before the work is posted, so the caller receives a future that is already running.
  promise->start();
  // Everything is captured by value, as the store may be destroyed before the work runs.
  onKeychainThread([promise, service = service_, key] {
    auto* job = new QKeychain::ReadPasswordJob(service);
    // The job deletes itself after its finished signal, so the handler must take what it needs and
    // not keep the pointer.
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
      auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
      if (read->error() == QKeychain::NoError) {
        promise->addResult(std::optional<QString>(read->textData()));
        promise->finish();
      } else if (read->error() == QKeychain::EntryNotFound) {
        promise->addResult(std::optional<QString>());
        promise->finish();
      } else {
        fail(*promise, read->errorString());
      }
    });
    job->start();
  });
  return promise->future();
}

QFuture<void> KeychainSecretStore::write(const QString& key, const QString& value) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  onKeychainThread([promise, service = service_, key, value] {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
      if (finished->error() == QKeychain::NoError) {
        promise->finish();
      } else {
        fail(*promise, finished->errorString());
      }
    });
    job->start();
  });
  return promise->future();
}

QFuture<void> KeychainSecretStore::remove(const QString& key) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  onKeychainThread([promise, service = service_, key] {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
      // A missing entry counts as removed, as SecretStore::remove promises.
      if (finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound) {
        promise->finish();
      } else {
        fail(*promise, finished->errorString());
      }
    });
    job->start();
  });
  return promise->future();
}

SessionSecretStore::SessionSecretStore(std::shared_ptr<SecretStore> primary, QObject* parent)
    : QObject(parent), primary_(std::move(primary)) {
  // With no primary the store begins in memory mode. fallBack() then returns early, so
  // fellBackToMemory is not emitted; the first write still emits secretNotRemembered.
  if (!primary_) fellBack_ = true;
}

QFuture<void> SessionSecretStore::fallBackOnFailure(QFuture<void> change, bool isWrite) {
  return async::then<void>(change, this, [this, isWrite](QFuture<void> done) {
    try {
      // Rethrows the primary's error, which ends here, so the returned future finishes normally.
      // Only a failed write loses something the user wanted kept, hence the flag.
      done.waitForFinished();
    } catch (...) {
      fallBack();
      if (isWrite) tellNotRemembered();
    }
  });
}

void SessionSecretStore::tellNotRemembered() {
  if (toldNotRemembered_) return;
  // Set before the signal, so a slot that writes another secret does not cause a second one.
  toldNotRemembered_ = true;
  emit secretNotRemembered();
}

void SessionSecretStore::fallBack() {
  if (fellBack_) return;
  // Set before the signal, so a slot that calls the store already gets memory.
  fellBack_ = true;
  emit fellBackToMemory();
}

QFuture<std::optional<QString>> SessionSecretStore::read(const QString& key) {
  if (fellBack_) return memory_.read(key);
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  async::then<void>(primary_->read(key), this, [this, promise, key](QFuture<std::optional<QString>> done) {
    std::optional<QString> value;
    try {
      value = done.result();
    } catch (...) {
      // Listeners hear of the fall-back before the reader gets its value. Memory knows only this
      // run's writes: a key written since the start is still found, one from an earlier run reads
      // as none.
      fallBack();
      value = memory_.read(key).result();
    }
    promise->addResult(value);
    promise->finish();
  });
  return promise->future();
}

QFuture<void> SessionSecretStore::write(const QString& key, const QString& value) {
  // Memory always holds the latest value, so a later fall-back loses nothing.
  memory_.write(key, value);
  if (fellBack_) {
    tellNotRemembered();
    return async::done();
  }
  return fallBackOnFailure(primary_->write(key, value), true);
}

QFuture<void> SessionSecretStore::remove(const QString& key) {
  // Memory is cleared as well, or a removed secret would reappear after a later fall-back.
  memory_.remove(key);
  if (fellBack_) return async::done();
  return fallBackOnFailure(primary_->remove(key), false);
}

}  // namespace tarvano::secrets
