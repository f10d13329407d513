#pragma once

// What the home content's fetches share: the hosted backend's address and
// key with an HTTP client of their own, the preferences store their caches
// live in, and one JSON request with a time-out, a size cap and the answer
// parsed off the UI thread.

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "core/network/json_http.h"
#include "core/state/provider.h"

class QNetworkAccessManager;

namespace tarvano::prefs {
class PrefsStore;
}

namespace tarvano::home {

struct APP_EXPORT HomeBackend {
  QString url;  // without a trailing "/"; empty when the build names no backend
  QString anonKey;
  std::shared_ptr<QNetworkAccessManager> http;
  // When set, every request's time-out (tests of slow servers).
  int timeoutMs = 0;

  bool isConfigured() const { return !url.isEmpty() && http; }
};

// The process-wide backend client's address and key, with a client of the
// app's HTTP factory. Tests override it with a fake backend.
extern APP_EXPORT const providers::Provider<HomeBackend> homeBackendProvider;
// The platform preferences store; in memory until start-up hands over the
// app's own.
extern APP_EXPORT const providers::Provider<std::shared_ptr<prefs::PrefsStore>> homePrefsProvider;

// Answers larger than this are refused: every home answer is a few
// kilobytes of text.
inline constexpr qint64 kHomeAnswerCap = 256 * 1024;

// A fetch that brought no usable answer. what() is a sentence for a person:
// the backend's own "msg" when it sent one, else one of ours.
class APP_EXPORT HomeFetchError : public std::runtime_error {
 public:
  HomeFetchError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};



// Sends the request (time-out and cap as set on it) and gives the answer's
// JSON, parsed on a worker. Fails with HomeFetchError: no answer (its
// sentence), a status outside 2xx (the body's "msg", else `fallback`), or a
// body that is not JSON.
APP_EXPORT QFuture<nlohmann::ordered_json> requestJson(const HomeBackend& backend, network::JsonRequest request,
                                                       QObject* context, const std::string& fallback);

// A failed fetch as the app's failed-load state (providers/load_recovery.h):
// no answer (no connection or no server answering) or the server's error;
// a backend that is not set up, and other failures, stay as they are.
APP_EXPORT std::exception_ptr asLoadFailure(const std::exception_ptr& error, const HomeBackend& backend, bool online);

// The text a failure shows as: HomeFetchError's sentence, else a general one.
APP_EXPORT QString homeErrorText(const std::exception_ptr& error);

// A line of the developer log under a name ("Unsplash", "rotation", ...).
APP_EXPORT void homeLog(const char* name, const std::string& line);

// The function address "<backend>/functions/v1/<path>".
APP_EXPORT QString functionAddress(const HomeBackend& backend, const QString& path);

}  // namespace tarvano::home
