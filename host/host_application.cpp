#include "host_application.h"

#include <QStandardPaths>

#include <atomic>
#include <cstdio>

namespace veltrana {
namespace {

std::atomic<EventErrorHandler> handler{nullptr};

void logOnly(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Uncaught error in an event handler: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Uncaught error in an event handler\n");
  }
}

}  // namespace

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QLatin1String(kApplicationName));
  // Without an organisation the settings file would be
  // "~/.config/Unknown Organization/Veltrana.conf"; with the application's
  // own name it lives in a folder named for the app, as the data folder is.
  setOrganizationName(QLatin1String(kApplicationName));
  setOrganizationDomain(QLatin1String(kOrganizationDomain));
}

QString HostApplication::dataFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return base.isEmpty() ? QString() : base + QLatin1Char('/') + applicationName();
}

bool HostApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportEventError(std::current_exception());
    // The event counts as handled: nothing else should act on it after its
    // handler failed halfway.
    return true;
  }
}

void HostApplication::setEventErrorHandler(EventErrorHandler h) { handler.store(h); }

EventErrorHandler HostApplication::eventErrorHandler() { return handler.load(); }

void HostApplication::reportEventError(const std::exception_ptr& error) noexcept {
  if (!error) return;
  if (EventErrorHandler h = handler.load()) {
    h(&error);
    return;
  }
  logOnly(error);
}

}  // namespace veltrana
