/*
 * Sends one row to the backend under the current session's token and reduces the HTTP answer to a
 * bool. insertUserRow gives its caller a future at once and settles it from a watcher's finished
 * handler; the failure paths share one lambda that reports the reason before it answers false.
 */
#include "core/network/user_row_insert.h"

#include <QFutureWatcher>
#include <QPromise>

#include <memory>

#include "core/network/backend_auth.h"
#include "core/network/backend_client.h"
#include "core/network/json_http.h"

namespace tarvano::network {

nlohmann::ordered_json signedInUserId(BackendClient& backend) {
  const std::optional<BackendSession>& session = backend.auth().currentSession();
  if (!session || session->userId.isEmpty()) return nullptr;
  return session->userId.toStdString();
}

QFuture<bool> insertUserRow(BackendClient* backend, const QString& table, const nlohmann::ordered_json& row,
                            int timeoutMs, std::function<void(const std::string& why)> failed) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  const auto fail = [promise, failed](const std::string& why) {
    if (failed) failed(why);
    promise->addResult(false);
    promise->finish();
  };
  if (!backend) {
    fail("the backend client is not started");
    return future;
  }
  const std::optional<BackendSession>& session = backend->auth().currentSession();
  // Without a session the bearer is empty. The token is read once here, so a later sign-in does
  // not change this request.
  const QString bearer = session ? session->accessToken : QString();
  auto* watcher = new QFutureWatcher<HttpAnswer>();
  QObject::connect(watcher, &QFutureWatcher<HttpAnswer>::finished, watcher, [watcher, promise, fail] {
    watcher->deleteLater();
    // A client that went away meanwhile leaves the request without any answer.
    if (watcher->future().resultCount() == 0) {
      fail("the request was dropped");
      return;
    }
    // Reading the result is valid only past the count check above, since a cancelled future can
    // finish with none.
    const HttpAnswer answer = watcher->result();
    if (!answer.isSuccess()) {
      fail(answer.hasResponse() ? "HTTP " + std::to_string(answer.status) + " " + answer.body.toStdString()
                                : (answer.transportError.isEmpty() ? answer.noAnswerText() : answer.transportError)
                                      .toStdString());
      return;
    }
    promise->addResult(true);
    promise->finish();
  });
  // Attached after the connect, so that a future that has already finished still reaches the
  // handler.
  watcher->setFuture(backend->insertRow(table, row, bearer, timeoutMs));
  return future;
}

}  // namespace tarvano::network
