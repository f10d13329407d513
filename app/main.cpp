#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>

#include <exception>

#include "app_export.h"
#include "channel/binary_messenger.h"
#include "shell/app_startup.h"
#include "root_application.h"

namespace {
// The host's window, for the notice of an error that escaped an event handler.
QPointer<QMainWindow> hostWindow;
}  // namespace

// App's entry point, resolved by the host after it loads this library. The
// host keeps ownership of the window and the messenger.
extern "C" APP_EXPORT int tarvano_app_main(QMainWindow* window, tarvano::channel::BinaryMessenger* messenger) {
  if (!window) return 1;
  hostWindow = window;
  auto environment = tarvano::startup::StartupEnvironment::platform(window, messenger);
  environment.home = [](tarvano::startup::AstrologyApp& app) {
    tarvano::showRootApplication(app.window(), app.container(), &app.localization());
  };
  // The start-up lives as long as the application. A start-up that stopped
  // has logged why and leaves the window empty; the host runs on.
  auto* startup = new tarvano::startup::AppStartup(std::move(environment), QCoreApplication::instance());
  startup->main();
  return 0;
}

// Resolved by the host beside the entry point: its application object hands
// every exception that escaped an event handler here, and the app runs on.
extern "C" APP_EXPORT void tarvano_app_event_error(const std::exception_ptr* error) {
  if (error) tarvano::reportEventError(hostWindow.data(), *error);
}
