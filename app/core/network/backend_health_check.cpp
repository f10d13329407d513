/*
 * Asks the backend for a single row and records how that went, keeping failures away from the
 * caller. run() sends the query through BackendClient::selectRows and returns a future which the
 * callbacks finish later. Both outcomes are recorded with the elapsed milliseconds, a failure by
 * way of recordFailure. The stopwatch and the promise are shared pointers because the callbacks
 * run after run() has returned.
 */
#include "core/network/backend_health_check.h"

#include <QElapsedTimer>
#include <QPromise>

#include <exception>
#include <memory>

#include "core/network/backend_client.h"
#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/log_level.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"

namespace tarvano::network {
namespace {

using observability::AppLogger;
using observability::ServiceLevel;
using observability::Telemetry;

constexpr const char* kCategory = "backend.health";
constexpr const char* kPlatform = "linux";

// A future that is already done, for the path that sends nothing. The promise is finished before
// it goes out of scope, since destroying an unfinished one cancels its future.
QFuture<void> finished() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

void recordFailure(const std::exception_ptr& error, qint64 ms, const QString& backendUrl) {
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();
  extra["platform"] = kPlatform;
  extra["is_desktop"] = true;
  extra["probe_table"] = BackendHealthCheck::kProbeTable;
  extra["duration_ms"] = ms;
  extra["backend_url"] = observability::CrashReportConfig::scrubUrl(backendUrl.toStdString());
  // An exception leaving this function would keep run() from finishing its promise, so a telemetry
  // failure ends as a log line.
  try {
    Telemetry::captureException(observability::LoggedError::fromException(error), "",
                                "Backend start-up connectivity probe failed", extra, ServiceLevel::error);
  } catch (const std::exception& e) {
    AppLogger::w(std::string("Backend probe failure could not be recorded: ") + e.what(), kCategory);
  } catch (...) {
    AppLogger::w("Backend probe failure could not be recorded", kCategory);
  }
}

}  // namespace

QFuture<void> BackendHealthCheck::run() { return run(BackendClient::instance()); }

QFuture<void> BackendHealthCheck::run(BackendClient* client, int timeoutMs) {
  if (!client || !client->isConfigured()) {
    AppLogger::i("Backend health probe: not configured", kCategory, {{"status", "not configured"}});
    return finished();
  }
  auto stopwatch = std::make_shared<QElapsedTimer>();
  stopwatch->start();
  // Copied, so the error callback does not have to reach for the client later.
  const QString url = client->settings().url;
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  try {
    client->selectRows(
        QString::fromLatin1(kProbeTable), QString::fromLatin1(kProbeColumn), 1, timeoutMs,
        [stopwatch, promise](const nlohmann::ordered_json&) {
          nlohmann::ordered_json data = nlohmann::ordered_json::object();
          data["platform"] = kPlatform;
          data["duration_ms"] = stopwatch->elapsed();
          // A failed breadcrumb is dropped so that finish() below is still reached.
          try {
            Telemetry::addBreadcrumb("Backend reachable at start-up", kCategory, data, ServiceLevel::info);
          } catch (...) {
          }
          promise->finish();
        },
        [stopwatch, promise, url](std::exception_ptr error) {
          recordFailure(error, stopwatch->elapsed(), url);
          promise->finish();
        });
  } catch (...) {
    // Reached when selectRows itself throws before it returns.
    recordFailure(std::current_exception(), stopwatch->elapsed(), url);
    promise->finish();
  }
  return promise->future();
}

}  // namespace tarvano::network
