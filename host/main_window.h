#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

#include "app_loader.h"
#include "host_messenger.h"
#include "plugin_registry.h"
#include "updater_bridge.h"

namespace veltrana {

class IncomingLinks;

// The program's one window. App draws everything inside it; the host adds
// the application menu with the update item.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(IncomingLinks* links = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's set-up, in order: the platform plug-ins, the updater
  // bridge (its channel and controller), then App from `appLibraryPath`
  // into the window. The application menu with the bridge's item follows
  // the window's first frame: building the bar loads the image plug-ins
  // for its icon, which the first frame does not show. The bridge is the
  // shared one unless a test passes its own.
  AppLoadResult setUp(const QString& appLibraryPath, UpdaterBridge* bridge = nullptr);

  // Runs `load` once the window's first frame is on the screen (a window
  // that is never exposed gets it after a short while): loading App and its
  // first steps take longer than the frame, which until then is the brand's
  // plain ground. App's own screens follow.
  void loadAfterFirstFrame(std::function<void()> load);

  // Whether the application menu stands.
  bool hasApplicationMenu() const { return menuBuilt_; }

  HostMessenger& messenger() { return messenger_; }
  PluginRegistry& registry() { return *registry_; }

 protected:
  // Closing this window ends the program, whatever other window is left.
  void closeEvent(QCloseEvent* event) override;
  // Keeps the state the window had before it was minimised: some window
  // managers report a minimised window as minimised alone.
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildApplicationMenu();
  void runPendingLoad();

  HostMessenger messenger_;
  std::unique_ptr<PluginRegistry> registry_;
  IncomingLinks* links_ = nullptr;
  QPointer<UpdaterBridge> bridge_;
  bool menuPending_ = false;
  bool menuBuilt_ = false;
  bool framePlaced_ = false;
  std::function<void()> pendingLoad_;
  // The brand's ground is painted until App has been started.
  bool appStarted_ = false;
};

}  // namespace veltrana
