#pragma once

#include <QObject>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app_export.h"
#include "observability/crash_report_config.h"
#include "observability/crash_report_envelope.h"
#include "observability/crash_reporter.h"

class QNetworkAccessManager;

namespace tarvano {
class Clock;
}

namespace tarvano::observability {

class CrashReportSpool;

// Sends spooled items to the crash-reporting service, one envelope each,
// and drops what the service accepted (or refused for good). Without a
// valid project key it is disabled: it makes no network object and sends
// nothing. UI thread.
class APP_EXPORT CrashReportUploader : public QObject {
  Q_OBJECT

 public:
  CrashReportUploader(std::shared_ptr<CrashReportSpool> spool, const CrashReporterOptions& options,
                      std::shared_ptr<const Clock> clock, QObject* parent = nullptr);

  bool enabled() const { return dsn_.has_value(); }

 public slots:
  // Starts a round over everything pending (or queues one after the round
  // in flight).
  void sendPending();

 signals:
  // A round ended: everything was handed over, or the service could not be
  // reached (the rest stays for the next round).
  void roundFinished();

 private:
  void sendNext();

  std::shared_ptr<CrashReportSpool> spool_;
  std::optional<CrashReportDsn> dsn_;
  int timeoutMs_;
  std::shared_ptr<const Clock> clock_;
  QNetworkAccessManager* network_ = nullptr;
  std::deque<std::pair<SpoolKind, std::string>> queue_;
  bool busy_ = false;
  bool again_ = false;
};

}  // namespace tarvano::observability
