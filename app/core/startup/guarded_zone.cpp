#include "core/startup/guarded_zone.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/observability/startup_trace.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"

namespace tarvano::startup {
namespace {

using observability::AppLogger;
using observability::LoggedError;
using observability::StartupTrace;

struct Hooks {
  bool installed = false;
  QtMessageHandler previousMessageHandler = nullptr;
  std::terminate_handler previousTerminate = nullptr;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

// A hook that logs may itself make Qt warn; that one goes to the previous
// handler instead of looping.
thread_local bool inToolkitHook = false;

bool onUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (QtMessageHandler previous = hooks().previousMessageHandler) {
    previous(type, context, message);
    return;
  }
  const QString line = qFormatLogMessage(type, context, message) + QLatin1Char('\n');
  std::fputs(line.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

// Qt says this each time text of a script is measured in a face without
// that script's shaping tables, before it goes on to the next face of the
// font's list: every such face says it once per size, and the text comes
// out right. Reported as an error, each would be an event written to the
// crash spool on the window's thread, a few milliseconds apiece and
// hundreds of them in a language switch. It is said once, as a plain line.
bool isFontFallbackNotice(const QString& message) {
  return QStringView(message).trimmed().startsWith(QLatin1String("OpenType support missing for"));
}
std::atomic<bool> fontFallbackNoticeSaid{false};

const char* messageTypeName(QtMsgType type) {
  switch (type) {
    case QtWarningMsg:
      return "QtWarning";
    case QtCriticalMsg:
      return "QtCritical";
    case QtFatalMsg:
      return "QtFatal";
    default:
      return "QtMessage";
  }
}

void terminateHook() {
  if (std::exception_ptr error = std::current_exception()) GuardedZone::platformError(error);
  if (std::terminate_handler previous = hooks().previousTerminate) previous();
  std::abort();
}

}  // namespace

std::string GuardedZone::errorText(const std::exception_ptr& error) { return LoggedError::fromException(error).text; }

void GuardedZone::handleError(const std::exception_ptr& error) noexcept {
  try {
    const LoggedError logged = LoggedError::fromException(error);
    AppLogger::exception(logged, "", std::string(kZonePrefix) + logged.text, kZoneTag, true);
  } catch (...) {
    // The handler of last resort has nowhere to report its own failure.
  }
}

bool GuardedZone::run(const std::function<void()>& work) noexcept {
  try {
    work();
    return true;
  } catch (...) {
    handleError(std::current_exception());
    return false;
  }
}

bool GuardedZone::isToolkitError(QtMsgType type, const char* category) {
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return false;
  if (!category) return true;
  return std::strcmp(category, "default") == 0 || std::strncmp(category, "qt.", 3) == 0;
}

void GuardedZone::toolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isFontFallbackNotice(message)) {
    if (!fontFallbackNoticeSaid.exchange(true)) passOn(QtInfoMsg, context, message);
    return;
  }
  if (inToolkitHook || !isToolkitError(type, context.category)) {
    passOn(type, context, message);
    return;
  }
  inToolkitHook = true;
  try {
    const std::string library =
        !context.category || std::strcmp(context.category, "default") == 0 ? "Qt" : context.category;
    const std::string text = message.toStdString();
    // The trace belongs to the UI thread; messages of other threads are
    // only logged.
    if (onUiThread()) StartupTrace::markError(text);
    AppLogger::exception(LoggedError(messageTypeName(type), text), "", "Qt error in " + library + ": " + text,
                         kToolkitTag, false);
  } catch (...) {
  }
  inToolkitHook = false;
}

void GuardedZone::platformError(const std::exception_ptr& error) noexcept {
  try {
    const LoggedError logged = LoggedError::fromException(error);
    if (onUiThread()) StartupTrace::markError(logged.text);
    AppLogger::exception(logged, "", std::string(kPlatformPrefix) + logged.text, kPlatformTag, true);
  } catch (...) {
  }
}

void GuardedZone::installErrorHooks() {
  Hooks& h = hooks();
  if (h.installed) return;
  h.previousMessageHandler = qInstallMessageHandler(&GuardedZone::toolkitMessage);
  h.previousTerminate = std::set_terminate(&terminateHook);
  h.installed = true;
}

bool GuardedZone::errorHooksInstalled() { return hooks().installed; }

void GuardedZone::uninstallErrorHooks() {
  Hooks& h = hooks();
  if (!h.installed) return;
  qInstallMessageHandler(h.previousMessageHandler);
  std::set_terminate(h.previousTerminate);
  h = Hooks{};
}

}  // namespace tarvano::startup
