#pragma once

#include <QString>

#include <memory>

#include "app_export.h"
#include "observability/crash_report_config.h"

namespace tarvano::observability {

class CrashReporter;
class CrashReportSpool;
class CrashReportUploader;

// Starts our crash reporter with the configured options: events (and,
// when they can be sent, structured logs) are spooled to a private local
// folder, AppLogger and Telemetry report through it, and spooled items are
// sent on only when the build configures a project key.
class APP_EXPORT CrashReporting {
 public:
  // Start-up: the version text and build number of the package.
  static void start(const QString& version, const QString& buildNumber);
  // The same with explicit options and spool folder (tests).
  static void start(const CrashReporterOptions& options, const QString& spoolDirectory);
  // Detaches the reporter from the logger and drops the uploader.
  static void stop();

  static std::shared_ptr<CrashReporter> reporter();
  static std::shared_ptr<CrashReportSpool> spool();
  // Null unless a valid project key is configured.
  static CrashReportUploader* uploader();
};

}  // namespace tarvano::observability
