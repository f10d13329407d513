/*
 * Sends the device's push token with the Moon sign and the opt-in to the backend's register_push
 * function, unless the same registration was the last one accepted in this run. The signature of
 * that registration is shared by the whole process: success stores it, failure clears it so that
 * the next call sends again. Nothing is retried here. The outcome goes to the log, while the
 * returned future only tells that the attempt is over.
 */
#include "services/push_service.h"

#include <QFutureWatcher>
#include <QPromise>

#include <memory>

#include "core/network/backend_client.h"
#include "core/network/json_http.h"
#include "features/notifications/push_registration.h"

namespace tarvano::notifications {
namespace {

// Lives in memory only, so the first complete registration of each run is sent. It has no lock:
// calls and the reply handler belong on one thread.
std::string& lastSignature() {
  static std::string signature;
  return signature;
}

QFuture<void> finished() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

}  // namespace

void PushService::resetForTesting() { lastSignature().clear(); }

QFuture<void> PushService::syncRegistration(const PushRegistrationInputs& inputs, network::BackendClient* backend,
                                            const DevLog& log) {
  try {
    // A missing or empty token is a normal state, not a failure, so the stored signature stays.
    if (!inputs.deviceToken || inputs.deviceToken->isEmpty()) {
      log("FCM returned no token — nothing to register");
      return finished();
    }
    if (!inputs.accessToken || inputs.accessToken->isEmpty()) {
      log("have an FCM token but no session yet — deferring registration");
      return finished();
    }
    const std::string token = inputs.deviceToken->toStdString();
    const nlohmann::ordered_json payload = buildRegistrationPayload(token, inputs.moonSign, inputs.horoscopeOptIn);
    const std::string signature = registrationSignature(inputs.accessToken->toStdString(), payload);
    if (signature == lastSignature()) return finished();
    if (!backend) throw std::runtime_error("the backend client is not started");
    // Shared with the reply handler, which keeps the promise alive after this method returns; a
    // promise destroyed unfinished would cancel the future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<network::HttpAnswer> answer =
        backend->postFunction(QStringLiteral("register_push"), payload, *inputs.accessToken, kTimeoutMs);
    auto* watcher = new QFutureWatcher<network::HttpAnswer>();
    QObject::connect(watcher, &QFutureWatcher<network::HttpAnswer>::finished, watcher,
                     [watcher, promise, log, signature, token, inputs] {
                       // Deferred, because the watcher is still emitting this signal and is read
                       // on the next line.
                       watcher->deleteLater();
                       const network::HttpAnswer reply = watcher->result();
                       if (!reply.isSuccess()) {
                         lastSignature().clear();
                         if (reply.hasResponse()) {
                           log("register_push rejected: HTTP " + std::to_string(reply.status) + " " +
                               reply.body.toStdString());
                         } else {
                           log("PushService.syncRegistration failed: " + reply.transportError.toStdString());
                         }
                       } else {
                         lastSignature() = signature;
                         // Only the redacted token is logged. A sign outside 1 to 12, such as 13,
                         // appears as "-".
                         log("registered token " + redactToken(token) + " sign=" +
                             (inputs.moonSign && *inputs.moonSign >= 1 && *inputs.moonSign <= 12
                                  ? std::to_string(*inputs.moonSign)
                                  : std::string("-")) +
                             " optIn=" + (inputs.horoscopeOptIn ? "true" : "false"));
                       }
                       // Reached after a rejection too, so whoever waits is released either way.
                       promise->finish();
                     });
    // Set after the connect, so an answer that is already there cannot finish unnoticed.
    watcher->setFuture(answer);
    return promise->future();
  } catch (const std::exception& e) {
    lastSignature().clear();
    log(std::string("PushService.syncRegistration failed: ") + e.what());
  }
  return finished();
}

QFuture<void> PushService::registerAfterLogin(const PushRegistrationInputs& inputs, network::BackendClient* backend,
                                              const DevLog& log) {
  lastSignature().clear();
  return syncRegistration(inputs, backend, log);
}

PushDiagnostics PushService::diagnose(const std::optional<QString>& deviceToken) {
  PushDiagnostics d;
  d.supported = true;
  if (deviceToken && !deviceToken->isEmpty()) d.fcmToken = deviceToken->toStdString();
  d.detail = d.hasFcmToken() ? "ok" : "this device has no push token, so nothing is registered";
  return d;
}

}  // namespace tarvano::notifications
