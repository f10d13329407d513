#include "core/startup/platform_warm_up.h"

#include <QDBusConnection>
#include <QDir>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QThreadPool>

#include <mutex>

namespace tarvano::startup {
namespace {

// Loaded and relocated here, so the main thread's plug-in lookup finds the
// libraries mapped. They stay loaded, as Qt keeps them once used.
void loadNetworkInformationPlugins() {
  const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/networkinformation"));
  for (const QString& name : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
    QPluginLoader loader(folder.filePath(name));
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    (void)loader.load();
  }
}

}  // namespace

void PlatformWarmUp::start() {
  static std::once_flag once;
  std::call_once(once, [] {
    QThreadPool* pool = QThreadPool::globalInstance();
    // The bus connects on Qt's own D-Bus thread; this call only waits for it
    // there instead of on the window's thread.
    pool->start([] { (void)QDBusConnection::sessionBus().isConnected(); });
    pool->start(loadNetworkInformationPlugins);
  });
}

}  // namespace tarvano::startup
