/*
 * Owns the one start-up recorder of the process and connects it to Qt: a log category for its
 * lines, a timer for its stall ticks and a file for its text. Marks and errors go straight to the
 * recorder, which is created on first use. The stall timer holds a bare pointer to that recorder,
 * so the timer must be gone before the recorder is replaced.
 */
#include "core/observability/startup_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

#include "extensions/app_folders.h"
#include "time/clock.h"

namespace tarvano::observability {
namespace {

Q_LOGGING_CATEGORY(lcStartup, "startup")

void developerLog(const std::string& line) { qCInfo(lcStartup).noquote() << QString::fromStdString(line); }

struct TraceState {
  std::unique_ptr<StartupTraceRecorder> recorder;
  QPointer<QTimer> stallTimer;
};

// The way to the recorder for all code here; it builds one when none exists, so callers may use
// the pointer without a check.
TraceState& state() {
  static TraceState s;
  if (!s.recorder) {
    s.recorder = std::make_unique<StartupTraceRecorder>(std::make_shared<SystemClock>());
    s.recorder->setDeveloperLog(developerLog);
  }
  return s;
}

// A private folder of this user: never a shared temporary directory, where
// another account could plant a file or link under the same name.
QString traceDirectory() {
  // Without this variable Qt falls back to a folder under the temporary directory, so the variable
  // is tested before Qt is asked.
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;
  }
  return AppFolders::cache();
}

}  // namespace

StartupTraceRecorder& StartupTrace::recorder() { return *state().recorder; }

void StartupTrace::mark(std::string_view text) { recorder().mark(text); }

void StartupTrace::markError(std::string_view errorText) { recorder().markError(errorText); }

void StartupTrace::watchForStalls() {
  auto& s = state();
  // The timer needs the application as its parent, so a call made before that exists leaves the
  // watch off and a later call can still start it.
  if (s.recorder->stallWatchRunning() || !QCoreApplication::instance()) return;
#ifdef NDEBUG
  // Release: only the blocks a user would call a freeze.
  s.recorder->setStallWatch(StartupTraceRecorder::stallTickMs, StartupTraceRecorder::stallReportMs);
#else
  // The developer's tree (scripts/run, scripts/test): every block over 50 ms.
  s.recorder->setStallWatch(StartupTraceRecorder::fineStallTickMs, StartupTraceRecorder::fineStallReportMs);
#endif
  s.recorder->startStallWatch();
  auto* timer = new QTimer(QCoreApplication::instance());
  // Read after setStallWatch, so the interval matches the limits just chosen.
  timer->setInterval(static_cast<int>(s.recorder->tickMs()));
  // Qt's default coarse timer may be 5% off, about 12 ms on a 250 ms tick.
  timer->setTimerType(Qt::PreciseTimer);
  StartupTraceRecorder* recorder = s.recorder.get();
  QObject::connect(timer, &QTimer::timeout, timer, [recorder] { recorder->stallTick(); });
  timer->start();
  s.stallTimer = timer;
}

QString StartupTrace::traceFilePath() {
  return traceDirectory() + QLatin1Char('/') + QLatin1String(StartupTraceRecorder::traceFileName);
}

std::optional<QString> StartupTrace::flush() {
  try {
    const QString dir = traceDirectory();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
      qCWarning(lcStartup).noquote() << "could not write trace: no private folder for" << dir;
      return std::nullopt;
    }
    const QString path = traceFilePath();
    const std::string text = recorder().traceText(recorder().now().toLocal(), QSysInfo::kernelType().toStdString(),
                                                  QSysInfo::kernelVersion().toStdString());
    // The text goes to a temporary file that replaces the old trace on commit, so a failure before
    // that leaves the earlier trace whole.
    QSaveFile file(path);
    // The three steps run in order and stop at the first failure; a short write counts as one, so
    // a cut-off trace is never committed.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
      qCWarning(lcStartup).noquote() << "could not write trace:" << file.errorString();
      return std::nullopt;
    }
    qCInfo(lcStartup).noquote() << "trace written to" << path;
    return path;
  } catch (const std::exception& e) {
    qCWarning(lcStartup).noquote() << "could not write trace:" << e.what();
  } catch (...) {
    qCWarning(lcStartup).noquote() << "could not write trace: unknown error";
  }
  // Reached only after an exception was caught above.
  return std::nullopt;
}

void StartupTrace::resetForTesting(std::shared_ptr<const Clock> clock) {
  auto& s = state();
  // The timer's handler points at the old recorder, so the timer is deleted before that recorder
  // is freed.
  if (s.stallTimer) delete s.stallTimer.data();
  s.recorder = std::make_unique<StartupTraceRecorder>(std::move(clock));
  s.recorder->setDeveloperLog(developerLog);
}

}  // namespace tarvano::observability
