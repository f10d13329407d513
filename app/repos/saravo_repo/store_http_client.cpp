/*
 * Sends the store's requests and turns their answers into typed results or a StoreHttpError.
 * Requests pass through sendJson; the status is checked on the client's thread, and the body is
 * parsed on a worker whose result comes back to that thread. Function calls and forms share the
 * decoding step, while the product query has its own, which reads rows inside the same worker job.
 */
#include "repos/saravo_repo/store_http_client.h"

#include <QPromise>
#include <QNetworkAccessManager>
#include <QUrl>

#include "core/async/future_steps.h"
#include "core/network/json_http.h"
#include "repos/background_work.h"
#include "repos/saravo_repo/product_rows.h"

namespace tarvano::store {

namespace {

using Json = nlohmann::ordered_json;
using Kind = StoreHttpError::Kind;

// The answer as an error when it is not a 2xx one.
void throwUnlessSuccess(const network::HttpAnswer& answer) {
  // Tested before the status, so an oversized answer counts as unreadable even if it came with a
  // 200.
  if (answer.tooLarge) throw StoreHttpError(Kind::unreadable, 0, "The answer was too large");
  if (!answer.hasResponse()) {
    throw StoreHttpError(answer.timedOut ? Kind::receiveTimeout : Kind::connectionError, 0,
                         answer.transportError.toStdString());
  }
  if (!answer.isSuccess()) {
    throw StoreHttpError(Kind::badResponse, answer.status, "HTTP " + std::to_string(answer.status), answer.body);
  }
}

Json parseBody(const QByteArray& body, int status) {
  // A blank body becomes JSON null and not an error, so a 2xx answer without content succeeds.
  // Other text that does not parse throws, with the body kept in the error.
  if (body.trimmed().isEmpty()) return nullptr;
  Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (json.is_discarded()) throw StoreHttpError(Kind::unreadable, status, "The answer is not JSON", body);
  return json;
}

// Runs job on a worker; the future finishes on context's thread, so the
// steps after it run there too.
template <class T>
QFuture<T> onWorker(std::function<T()> job, QObject* context) {
  // QPromise can be moved but not copied; the shared pointer keeps it alive in the callback after
  // this function has returned its future.
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  repos::whenSettled<T>(repos::runInBackground<T>(std::move(job)), context,
                        [promise](std::exception_ptr error, std::optional<T> value) {
                          if (error) {
                            promise->setException(error);
                          } else {
                            promise->addResult(std::move(*value));
                          }
                          promise->finish();
                        });
  return promise->future();
}

// The answer's body decoded on a worker.
QFuture<StoreAnswer> decoded(QFuture<network::HttpAnswer> sent, QObject* context) {
  return async::then<StoreAnswer>(sent, context, [context](QFuture<network::HttpAnswer> done) {
    const network::HttpAnswer answer = done.result();
    throwUnlessSuccess(answer);
    // The job captures copies of the body and status, since the answer is a local that is gone
    // when this step returns.
    const QByteArray body = answer.body;
    const int status = answer.status;
    return onWorker<StoreAnswer>([body, status] { return StoreAnswer{status, parseBody(body, status)}; }, context);
  });
}

}  // namespace

// Trailing slashes are cut because the paths appended later begin with one: "host//" becomes
// "host", then "host/functions/v1/cart".
StoreHttpClient::StoreHttpClient(QNetworkAccessManager* http, QString backendUrl, QString anonKey, TokenLookup token,
                                 QObject* parent)
    : QObject(parent), http_(http), backendUrl_(std::move(backendUrl)), anonKey_(std::move(anonKey)),
      token_(std::move(token)) {
  while (backendUrl_.endsWith(QLatin1Char('/'))) backendUrl_.chop(1);
}

QFuture<StoreAnswer> StoreHttpClient::call(const QByteArray& verb, const QString& functionPath,
                                           std::optional<Json> body, Headers headers) {
  network::JsonRequest request;
  request.verb = verb;
  request.url = QUrl(backendUrl_ + QStringLiteral("/functions/v1/") + functionPath);
  request.body = std::move(body);
  request.timeoutMs = timeoutMs_;
  request.maxBodyBytes = kMaxAnswerBytes;
  // The token is looked up anew for each call, so a changed session applies to the next request.
  // An empty token counts as none and leaves the given headers as they are.
  if (const auto token = token_ ? token_() : std::nullopt; token && !token->isEmpty()) {
    // Header names ignore case, so a given "authorization" must go too, or the request would carry
    // two.
    headers.removeIf([](const auto& h) { return h.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
    headers.append({"Authorization", "Bearer " + token->toUtf8()});
  }
  request.headers = std::move(headers);
  return decoded(network::sendJson(http_, request), this);
}

QFuture<StoreAnswer> StoreHttpClient::postForm(const QString& functionPath,
                                               const QList<QPair<QString, QString>>& fields) {
  QUrlQuery form;
  // Encoded by hand because QUrlQuery leaves "+" as it is, which a form reader takes for a space:
  // "a+b&c" is sent as "a%2Bb%26c".
  for (const auto& [name, value] : fields) {
    form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                      QString::fromLatin1(QUrl::toPercentEncoding(value)));
  }
  network::JsonRequest request;
  request.verb = "POST";
  request.url = QUrl(backendUrl_ + QStringLiteral("/functions/v1/") + functionPath);
  request.rawContentType = "application/x-www-form-urlencoded";
  request.rawBody = form.query(QUrl::FullyEncoded).toUtf8();
  request.timeoutMs = timeoutMs_;
  request.maxBodyBytes = kMaxAnswerBytes;
  return decoded(network::sendJson(http_, request), this);
}

ProductRows readProductRows(const QByteArray& body, int status) {
  // An empty body gives null here, which is not an array, so it fails instead of passing for an
  // empty catalogue.
  const Json rows = parseBody(body, status);
  if (!rows.is_array()) throw StoreHttpError(Kind::unreadable, status, "The answer is not a list of rows");
  return readProductRows(rows);
}

QFuture<ProductRows> StoreHttpClient::selectProducts(const QUrlQuery& query) {
  network::JsonRequest request;
  QUrl url(backendUrl_ + QStringLiteral("/rest/v1/products"));
  url.setQuery(query);
  request.url = url;
  // The table is read with the anon key in both headers; token_ is not consulted.
  request.headers = {{"apikey", anonKey_.toUtf8()}, {"Authorization", "Bearer " + anonKey_.toUtf8()}};
  request.timeoutMs = timeoutMs_;
  request.maxBodyBytes = kMaxTableBytes;
  return async::then<ProductRows>(network::sendJson(http_, request), this, [this](QFuture<network::HttpAnswer> done) {
    const network::HttpAnswer answer = done.result();
    throwUnlessSuccess(answer);
    const QByteArray body = answer.body;
    const int status = answer.status;
    return onWorker<ProductRows>([body, status] { return readProductRows(body, status); }, this);
  });
}

}  // namespace tarvano::store
