/*
 * Reads table rows from the hosted backend over its REST interface and posts JSON to its tables
 * and functions. Reads build their own GET request and report failure as an exception; both kinds
 * of POST go through post() to sendJson, where no answer is a result with status 0. All of them
 * share the cleaned address, the anonymous key and an HTTP client that is held by a guarded
 * pointer, as it is owned elsewhere. The process-wide instance lives here too, and initialize has
 * to run before instance() gives anything but null.
 */
#include "core/network/backend_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "core/network/build_settings.h"

namespace tarvano::network {
namespace {

// The holder is a function-local static, so it exists on first use whatever the order in which
// other statics are set up. The reference lets initialize fill it and resetForTesting empty it.
std::unique_ptr<BackendClient>& processClient() {
  static std::unique_ptr<BackendClient> client;
  return client;
}

// The backend's error text ("message" of a JSON answer), else the status.
std::string errorText(const QByteArray& body, int status) {
  // With exceptions off, a body that is not JSON gives a discarded value, which is no object, so
  // an HTML error page ends in the plain status text. Status 404 with {"message":"no table"} gives
  // "Backend error 404: no table".
  const auto json = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (json.is_object() && json.contains("message") && json["message"].is_string()) {
    return "Backend error " + std::to_string(status) + ": " + json["message"].get<std::string>();
  }
  return "Backend error " + std::to_string(status);
}

}  // namespace

BackendSettings BackendSettings::fromBuild() {
  const BuildSettings& build = BuildSettings::compiled();
  return BackendSettings{build.backendUrl, build.backendAnonKey};
}

BackendClient& BackendClient::initialize(const BackendSettings& settings, QNetworkAccessManager* http) {
  // Replacing the client would destroy the old one and leave references handed out earlier
  // dangling.
  if (processClient()) throw std::logic_error("The backend client is already initialised");
  processClient() = std::make_unique<BackendClient>(settings, http);
  return *processClient();
}

BackendClient* BackendClient::instance() { return processClient().get(); }

void BackendClient::resetForTesting() { processClient().reset(); }

QNetworkAccessManager* BackendClient::http() const { return http_; }

BackendClient::BackendClient(BackendSettings settings, QNetworkAccessManager* http, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), http_(http) {
  // Request paths bring their own leading slash, so an address ending in "//" loses both. Trimming
  // comes first, since a trailing blank would hide the slashes from the loop.
  settings_.url = settings_.url.trimmed();
  while (settings_.url.endsWith(QLatin1Char('/'))) settings_.url.chop(1);
  // Built after the clean-up, so it is given the same address as the requests here.
  auth_ = new BackendAuth(settings_.url, settings_.anonKey, http, this);
}

QFuture<nlohmann::ordered_json> BackendClient::selectRows(const QString& table, const QString& columns, int limit,
                                                         int timeoutMs) {
  // QPromise cannot be copied, but std::function needs copyable callables, so the two callbacks
  // share one promise.
  auto promise = std::make_shared<QPromise<nlohmann::ordered_json>>();
  promise->start();
  selectRows(
      table, columns, limit, timeoutMs,
      [promise](const nlohmann::ordered_json& rows) {
        promise->addResult(rows);
        promise->finish();
      },
      [promise](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
      });
  return promise->future();
}

void BackendClient::selectRows(const QString& table, const QString& columns, int limit, int timeoutMs,
                               std::function<void(const nlohmann::ordered_json& rows)> onRows,
                               std::function<void(std::exception_ptr error)> onError) {
  using Rows = nlohmann::ordered_json;
  const auto failLater = [this, onError](const std::string& message) {
    // A zero timer runs onError from the event loop, so these early failures also come after the
    // call has returned.
    QTimer::singleShot(0, this, [onError, message] { onError(std::make_exception_ptr(BackendError(message))); });
  };
  if (!isConfigured()) return failLater("The backend is not configured");
  // The guarded pointer also turns null when the manager is destroyed after initialize.
  if (!http_) return failLater("The backend has no HTTP client");

  // The table is one path segment and the columns one query value, both
  // percent-encoded, so neither can reach another resource.
  QUrl url(settings_.url + QStringLiteral("/rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(table)));
  // The comma is left as it is because it separates the columns: "id,name" stays whole, while "&"
  // becomes %26 and cannot start another parameter.
  url.setQuery(QStringLiteral("select=") + QString::fromLatin1(QUrl::toPercentEncoding(columns, ",")) +
                   QStringLiteral("&limit=") + QString::number(limit),
               QUrl::StrictMode);
  // A bare host name has no scheme and ends here too.
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    return failLater("The backend address is not a web address");
  }

  QNetworkRequest request(url);
  request.setRawHeader("apikey", settings_.anonKey.toUtf8());
  // The anonymous key is also the bearer token, so rows are read without any signed-in user's
  // rights.
  request.setRawHeader("Authorization", "Bearer " + settings_.anonKey.toUtf8());
  request.setRawHeader("Accept", "application/json");

  QNetworkReply* reply = http_->get(request);
  // Shared by the two handlers below. An abort looks like any other cancel in reply->error(), so
  // this flag is what marks the time-out.
  auto timedOut = std::make_shared<bool>(false);
  // As a child of the reply the timer goes with it and cannot fire afterwards. It is not restarted
  // by arriving bytes, so with 15000 ms a slow but steady answer is still cut off after 15 s.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  deadline->setTimerType(Qt::PreciseTimer);
  connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    // abort() emits finished before it returns, so the flag has to be set by now.
    reply->abort();
  });
  deadline->start(timeoutMs);

  connect(reply, &QNetworkReply::finished, reply, [reply, timedOut, timeoutMs, onRows, onError] {
    // Deletion is deferred because the reply is still emitting the signal being handled.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed, and there is nothing to read from a closed device.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    Rows rows;
    try {
      // The order of the checks decides the message. A time-out may follow headers with status
      // 200, so it comes first. Qt sets an error for statuses of 400 and up as well, so the status
      // is checked before reply->error(), or the backend's own text would be lost.
      if (*timedOut) throw BackendError("The backend did not answer within " + std::to_string(timeoutMs) + " ms");
      if (status >= 400) throw BackendError(errorText(body, status), status);
      if (reply->error() != QNetworkReply::NoError) throw BackendError(reply->errorString().toStdString(), status);
      rows = Rows::parse(body.constData(), body.constData() + body.size(), nullptr, false);
      // A body that is not JSON was parsed to a discarded value and fails here as well; an empty
      // list passes.
      if (!rows.is_array()) throw BackendError("The backend's answer is not a list of rows", status);
    } catch (...) {
      onError(std::current_exception());
      return;
    }
    // Outside the try, so an exception thrown by onRows does not run onError as well.
    onRows(rows);
  });
}

QFuture<HttpAnswer> BackendClient::postFunction(const QString& name, const nlohmann::ordered_json& body,
                                                const QString& bearer, int timeoutMs) {
  return post(QStringLiteral("/functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(name)), body, bearer,
              timeoutMs, false);
}

QFuture<HttpAnswer> BackendClient::insertRow(const QString& table, const nlohmann::ordered_json& row,
                                             const QString& bearer, int timeoutMs) {
  return post(QStringLiteral("/rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(table)), row, bearer,
              timeoutMs, true);
}

QFuture<HttpAnswer> BackendClient::post(const QString& path, const nlohmann::ordered_json& body, const QString& bearer,
                                        int timeoutMs, bool minimalReturn) {
  JsonRequest request;
  request.verb = "POST";
  // Not configured: an empty address, which sendJson answers as such.
  if (isConfigured()) request.url = QUrl(settings_.url + path);
  // This header holds the anonymous key whoever the bearer is; only Authorization changes with the
  // user.
  request.headers.append(qMakePair(QByteArray("apikey"), settings_.anonKey.toUtf8()));
  request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + (bearer.isEmpty() ? settings_.anonKey : bearer).toUtf8()));
  // Asks the backend to leave the stored row out of its answer.
  if (minimalReturn) request.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=minimal")));
  request.body = body;
  request.timeoutMs = timeoutMs;
  // A null http_ needs no check here, as sendJson answers it with status 0.
  return sendJson(http_, request);
}

}  // namespace tarvano::network
