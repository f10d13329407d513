#include "app_loader.h"

#include <QLibrary>

#include "host_application.h"

namespace veltrana {

AppLoadResult loadAndStartApp(const QString& libraryPath, QMainWindow* window,
                              tarvano::channel::BinaryMessenger* messenger) {
  AppLoadResult result;
  // App stays loaded for the life of the process: the library object is
  // never unloaded.
  auto* library = new QLibrary(libraryPath);
  if (!library->load()) {
    result.error = QStringLiteral("Cannot load %1: %2").arg(libraryPath, library->errorString());
    delete library;
    return result;
  }
  auto entry = reinterpret_cast<AppEntryFunction>(library->resolve(kAppEntryPoint));
  if (!entry) {
    result.error = QStringLiteral("%1 has no entry point %2: %3")
                       .arg(libraryPath, QString::fromLatin1(kAppEntryPoint), library->errorString());
    return result;
  }
  // Errors escaping event handlers go to App from its first event on; an
  // App without the handler leaves them to the host's own log.
  HostApplication::setEventErrorHandler(
      reinterpret_cast<EventErrorHandler>(library->resolve(kAppEventErrorHandler)));
  result.code = entry(window, messenger);
  result.ok = result.code == 0;
  if (!result.ok) result.error = QStringLiteral("App start-up failed with code %1").arg(result.code);
  return result;
}

}  // namespace veltrana
