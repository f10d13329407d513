#pragma once

// The store's client of the backend: its functions ("/functions/v1/cart",
// "orders", ...) with the user's bearer token, the "products" table, and
// the plain form request of the payment verification. Every request has a
// time-out and a size cap; answers are decoded off the window's thread.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "features/store/store_logic.h"
#include "models/store_records.h"

class QNetworkAccessManager;

namespace tarvano::store {

// A request that did not end in a 2xx answer.
class APP_EXPORT StoreHttpError : public std::runtime_error {
 public:
  enum class Kind {
    connectionError,  // no answer: refused, unreachable, not configured
    receiveTimeout,   // no whole answer in time
    badResponse,      // an answer outside 200..299
    unreadable,       // an answer too large or not JSON
  };
  StoreHttpError(Kind kind, int status, std::string message, QByteArray body = {})
      : std::runtime_error(std::move(message)), kind_(kind), status_(status), body_(std::move(body)) {}
  Kind kind() const { return kind_; }
  int status() const { return status_; }  // 0 without an answer
  const QByteArray& body() const { return body_; }
  // Errors a retry may mend: no connection, or no answer in time.
  bool isNetworkTrouble() const { return kind_ == Kind::connectionError || kind_ == Kind::receiveTimeout; }

 private:
  Kind kind_;
  int status_;
  QByteArray body_;
};

struct APP_EXPORT StoreAnswer {
  int status = 0;
  nlohmann::ordered_json body;  // null for an empty answer
};

class APP_EXPORT StoreHttpClient : public QObject {
  Q_OBJECT

 public:
  using TokenLookup = std::function<std::optional<QString>()>;
  using Headers = QList<QPair<QByteArray, QByteArray>>;

  static constexpr int kTimeoutMs = 20000;
  static constexpr qint64 kMaxAnswerBytes = 4 << 20;
  // The whole catalogue comes in one answer.
  static constexpr qint64 kMaxTableBytes = 16 << 20;

  // `backendUrl` without a trailing slash; `anonKey` for the table
  // interface. The client does not own `http`.
  StoreHttpClient(QNetworkAccessManager* http, QString backendUrl, QString anonKey, TokenLookup token,
                  QObject* parent = nullptr);

  // A backend function, e.g. ("PUT", "cart/p1", {"action":"inc"}). The
  // session's token, when there is one, replaces any "Authorization" given
  // in `headers`. Fails with StoreHttpError outside 2xx.
  QFuture<StoreAnswer> call(const QByteArray& verb, const QString& functionPath,
                            std::optional<nlohmann::ordered_json> body = std::nullopt, Headers headers = {});
  // A form POST to a function without the token (the payment verification).
  QFuture<StoreAnswer> postForm(const QString& functionPath, const QList<QPair<QString, QString>>& fields);
  // Rows of the "products" table read as products, in the table's order,
  // with the rows skipped for a value out of range; `query` holds the
  // select, order and filters. Decoding and reading run on a worker. Fails
  // with StoreHttpError, or with the reader's error.
  QFuture<ProductRows> selectProducts(const QUrlQuery& query);

  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  const QString& backendUrl() const { return backendUrl_; }

 private:
  QPointer<QNetworkAccessManager> http_;
  QString backendUrl_;
  QString anonKey_;
  TokenLookup token_;
  int timeoutMs_ = kTimeoutMs;
};

}  // namespace tarvano::store
