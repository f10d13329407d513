/*
 * Turns one backend request into parsed JSON or a typed error, and holds the settings the home
 * fetches share. requestJson refuses an unconfigured backend, tightens the request's limits, sends
 * it, checks the answer and only then has a worker parse the body. The failures it raises itself
 * are HomeFetchErrors: asLoadFailure uses their status to build the app's failed-load state, and
 * homeErrorText shows their text.
 */
#include "features/home/home_backend.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPromise>
#include <QUrl>

#include "core/async/future_steps.h"
#include "features/home/home_hooks.h"
#include "core/network/backend_client.h"
#include "core/network/resilient_http.h"
#include "providers/load_recovery.h"
#include "prefs/prefs_store.h"
#include "repos/background_work.h"

namespace tarvano::home {

using Json = nlohmann::ordered_json;

// Without a client instance the url stays empty, so isConfigured() is false and requestJson fails
// before anything is sent.
const providers::Provider<HomeBackend> homeBackendProvider("homeBackendProvider", [](providers::Ref&) {
  HomeBackend backend;
  if (const network::BackendClient* client = network::BackendClient::instance()) {
    backend.url = client->settings().url;
    backend.anonKey = client->settings().anonKey;
  }
  backend.http = std::shared_ptr<QNetworkAccessManager>(network::ResilientHttp::createHttpClient());
  return backend;
});

const providers::Provider<std::shared_ptr<prefs::PrefsStore>> homePrefsProvider(
    "homePrefsProvider",
    [](providers::Ref&) -> std::shared_ptr<prefs::PrefsStore> { return std::make_shared<prefs::MemoryPrefsStore>(); });

const providers::Provider<HomeCardBuilders> homeCardBuildersProvider("homeCardBuildersProvider",
                                                                     [](providers::Ref&) { return HomeCardBuilders(); });

namespace {

// With exceptions off, a body that is not JSON parses to a discarded value, which is no object and
// so ends at the fallback. {"msg": 42} gives the text 42 through dump(), while an empty msg string
// gives the fallback.
std::string messageOf(const QByteArray& body, const std::string& fallback) {
  const Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (json.is_object() && json.contains("msg")) {
    const Json& msg = json["msg"];
    const std::string text = msg.is_string() ? msg.get<std::string>() : msg.dump();
    if (!text.empty()) return text;
  }
  return fallback;
}

}  // namespace

QFuture<Json> requestJson(const HomeBackend& backend, network::JsonRequest request, QObject* context,
                          const std::string& fallback) {
  if (!backend.isConfigured()) {
    return async::failed<Json>(std::make_exception_ptr(HomeFetchError(network::kServerNotSetUpText, 0)));
  }
  if (backend.timeoutMs > 0) request.timeoutMs = backend.timeoutMs;
  // A caller can only tighten the cap: 1000 stays 1000, while 0, a negative size or 1 MiB become
  // 256 KiB.
  if (request.maxBodyBytes <= 0 || request.maxBodyBytes > kHomeAnswerCap) request.maxBodyBytes = kHomeAnswerCap;
  // The context may be destroyed while the request is out; the guard then gives null instead of a
  // dangling pointer when the parsing step starts.
  QPointer<QObject> guard(context);
  return async::then<Json>(
      network::sendJson(backend.http.get(), request), context, [fallback, guard](QFuture<network::HttpAnswer> done) {
        const network::HttpAnswer answer = done.result();
        if (!answer.hasResponse()) throw HomeFetchError(answer.noAnswerText().toStdString(), 0);
        if (!answer.isSuccess()) throw HomeFetchError(messageOf(answer.body, fallback), answer.status);
        const QByteArray body = answer.body;
        const int status = answer.status;
        // Parsed on a worker; the answer is handed back on the UI thread,
        // where every later step of the caller runs.
        auto promise = std::make_shared<QPromise<Json>>();
        // The callback shares ownership of the promise, which has to live on after this lambda
        // returns, and finishes it on both outcomes so that the caller's future ends.
        promise->start();
        repos::whenSettled<Json>(
            repos::runInBackground<Json>([body, status] {
              Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
              if (json.is_discarded()) throw HomeFetchError(network::kServerUnreadableText, status);
              return json;
            }),
            guard.data(), [promise](std::exception_ptr error, std::optional<Json> json) {
              if (error) {
                promise->setException(error);
              } else {
                promise->addResult(std::move(*json));
              }
              promise->finish();
            });
        return promise->future();
      });
}

// Only a HomeFetchError from a configured backend is converted; a null error or another type comes
// back as the same pointer. The unconfigured failure also carries status 0, so without the first
// check it would be converted like a request that got no answer.
std::exception_ptr asLoadFailure(const std::exception_ptr& error, const HomeBackend& backend, bool online) {
  if (!error || !backend.isConfigured()) return error;
  try {
    std::rethrow_exception(error);
  } catch (const HomeFetchError& e) {
    return std::make_exception_ptr(
        providers::LoadFailedError(providers::LoadFailure::of(e.status(), QUrl(backend.url), online)));
  } catch (...) {
  }
  return error;
}

QString homeErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HomeFetchError& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
  }
  return QStringLiteral("Something went wrong. Please try again later.");
}

void homeLog(const char* name, const std::string& line) {
  qDebug().noquote() << QStringLiteral("[%1]").arg(QLatin1String(name)) << QString::fromStdString(line);
}

QString functionAddress(const HomeBackend& backend, const QString& path) {
  return backend.url + QStringLiteral("/functions/v1/") + path;
}

}  // namespace tarvano::home
