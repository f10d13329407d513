#pragma once

#include <QMainWindow>

#include <memory>

#include "app_loader.h"
#include "host_messenger.h"
#include "plugin_registry.h"

namespace veltrana {

class IncomingLinks;
class UpdaterBridge;

// The program's one window. App draws everything inside it; the host adds
// the application menu with the update item.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(IncomingLinks* links = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's set-up, in order: the application menu, the platform
  // plug-ins, the updater bridge (its channel, controller and menu item),
  // then App from `appLibraryPath` into the window. The bridge is the shared
  // one unless a test passes its own.
  AppLoadResult setUp(const QString& appLibraryPath, UpdaterBridge* bridge = nullptr);

  HostMessenger& messenger() { return messenger_; }
  PluginRegistry& registry() { return *registry_; }

 protected:
  // Closing this window ends the program, whatever other window is left.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildApplicationMenu();

  HostMessenger messenger_;
  std::unique_ptr<PluginRegistry> registry_;
  IncomingLinks* links_ = nullptr;
};

}  // namespace veltrana
