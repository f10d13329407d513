/*
 * Keeps the process's one set of crash reporter, spool and uploader in a single static and swaps
 * it as a whole. A spool is built first, then a reporter writing into it and, if the DSN parses,
 * an uploader that is woken through the event loop. Only then do AppLogger and Telemetry get the
 * result. Stopping takes the same links apart, starting with the logger.
 */
#include "core/observability/crash_reporting.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/observability/crash_report_spool.h"
#include "core/observability/crash_report_uploader.h"
#include "observability/app_logger.h"
#include "observability/crash_report_envelope.h"
#include "observability/crash_reporter.h"
#include "observability/telemetry.h"
#include "time/clock.h"

namespace tarvano::observability {
namespace {

struct State {
  std::shared_ptr<CrashReporter> reporter;
  std::shared_ptr<CrashReportSpool> spool;
  QPointer<CrashReportUploader> uploader;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void CrashReporting::start(const QString& version, const QString& buildNumber) {
  start(CrashReportConfig::reporterOptions(version.toStdString(), buildNumber.toStdString()),
        CrashReportSpool::defaultDirectory());
}

void CrashReporting::start(const CrashReporterOptions& options, const QString& spoolDirectory) {
  // A repeated start replaces the earlier set instead of leaving two uploaders alive.
  stop();
  auto& s = state();
  const auto clock = std::make_shared<SystemClock>();
  // Without a parsable DSN, reporter and spool still run, but structured logs are not spooled:
  // false && enableLogs is false.
  const bool canSend = parseDsn(options.dsn).has_value();
  s.spool = std::make_shared<CrashReportSpool>(spoolDirectory, options.maxCacheItems, canSend && options.enableLogs);
  s.reporter = std::make_shared<CrashReporter>(options, clock, s.spool);
  if (canSend) {
    s.uploader = new CrashReportUploader(s.spool, options, clock, QCoreApplication::instance());
    // Goes null when the uploader is deleted, so a late spool callback does nothing.
    QPointer<CrashReportUploader> uploader = s.uploader;
    // Items may be spooled on any thread; sending happens on the uploader's.
    s.spool->setOnWritten([uploader](SpoolKind) {
      if (uploader) QMetaObject::invokeMethod(uploader.data(), "sendPending", Qt::QueuedConnection);
    });
    // The callback fires only for new writes, so this first pass is asked for separately.
    QMetaObject::invokeMethod(s.uploader.data(), "sendPending", Qt::QueuedConnection);
  }
  AppLogger::setReporter(s.reporter);
  Telemetry::setClock(clock);
}

void CrashReporting::stop() {
  auto& s = state();
  // A reporter that someone else has installed since is left in place.
  if (s.reporter && AppLogger::reporter() == s.reporter) AppLogger::setReporter(nullptr);
  // Callers of spool() may still hold the spool after this, so its callback is taken off before
  // the uploader goes.
  if (s.spool) s.spool->setOnWritten({});
  if (s.uploader) delete s.uploader.data();
  s.reporter.reset();
  s.spool.reset();
}

std::shared_ptr<CrashReporter> CrashReporting::reporter() { return state().reporter; }
std::shared_ptr<CrashReportSpool> CrashReporting::spool() { return state().spool; }
CrashReportUploader* CrashReporting::uploader() { return state().uploader.data(); }

}  // namespace tarvano::observability
