#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "app_export.h"

namespace tarvano::secrets {

// Where the app keeps secrets (access tokens, the backend session): the
// desktop's secret service in the app, memory in tests. Every operation is
// asynchronous; a failed operation finishes its future with a SecretStoreError.
class APP_EXPORT SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored text, or none when nothing is stored under the key.
  virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
  virtual QFuture<void> write(const QString& key, const QString& value) = 0;
  // Removing a key that holds nothing succeeds.
  virtual QFuture<void> remove(const QString& key) = 0;
};

class APP_EXPORT SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Secrets for this run only.
class APP_EXPORT MemorySecretStore final : public SecretStore {
 public:
  QFuture<std::optional<QString>> read(const QString& key) override;
  QFuture<void> write(const QString& key, const QString& value) override;
  QFuture<void> remove(const QString& key) override;

  // Tests: what is held now.
  const std::map<QString, QString>& items() const { return items_; }

 private:
  std::map<QString, QString> items_;
};

// The desktop's secret service (Secret Service or KWallet through
// QtKeychain), items under the given service name.
class APP_EXPORT KeychainSecretStore final : public SecretStore {
 public:
  explicit KeychainSecretStore(QString service);
  QFuture<std::optional<QString>> read(const QString& key) override;
  QFuture<void> write(const QString& key, const QString& value) override;
  QFuture<void> remove(const QString& key) override;

 private:
  QString service_;
};

// The store the accounts code uses: the primary store while it answers;
// from its first failure on, memory for the rest of the run, so a sign-in
// still works but is not remembered. A failed read counts as nothing stored.
class APP_EXPORT SessionSecretStore final : public QObject, public SecretStore {
  Q_OBJECT

 public:
  explicit SessionSecretStore(std::shared_ptr<SecretStore> primary, QObject* parent = nullptr);

  QFuture<std::optional<QString>> read(const QString& key) override;
  QFuture<void> write(const QString& key, const QString& value) override;
  QFuture<void> remove(const QString& key) override;

  // False once the primary store failed: secrets then live in memory only.
  bool remembersSecrets() const { return !fellBack_; }

 Q_SIGNALS:
  // The primary store failed; told once.
  void fellBackToMemory();
  // A secret was kept in memory only (it will be gone at the next start);
  // told once per run.
  void secretNotRemembered();

 private:
  void fallBack();
  // The change's future, finished without a failure: a failure only moves
  // the store to memory.
  QFuture<void> fallBackOnFailure(QFuture<void> change, bool isWrite);
  void tellNotRemembered();

  std::shared_ptr<SecretStore> primary_;
  MemorySecretStore memory_;
  bool fellBack_ = false;
  bool toldNotRemembered_ = false;
};

}  // namespace tarvano::secrets
