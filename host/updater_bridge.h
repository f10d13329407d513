#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <memory>

#include "channel/binary_messenger.h"

class QMainWindow;

namespace veltrana {

class UpdaterController;

// The host side of the updater channel "com.orvelle.veltrana/updater" and
// the "Check for Updates…" item of the application menu. UI thread.
class UpdaterBridge : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kChannel = "com.orvelle.veltrana/updater";

  UpdaterBridge();
  ~UpdaterBridge() override;

  // The process-wide bridge, created on first use and never released.
  static UpdaterBridge& shared();

  // Installs the channel's handler on the messenger, starts the update
  // controller and adds the menu item to the window's application menu.
  // Call once, before App runs. The messenger must outlive the bridge's use.
  void registerWith(tarvano::channel::BinaryMessenger& messenger, QMainWindow* window);

  // Created (and started) on first use.
  UpdaterController& updaterController();

  // Inserts the item after the first entry of the first menu of the
  // window's menu bar, then a separator; without that menu nothing happens.
  void installMenuItem(QMainWindow* window);
  // The menu item's check: its finding in a message over the window.
  void handleMenuCheckForUpdates();
  // The message of the last check from the menu while it is open, else null.
  QMessageBox* findingBox() const { return findingBox_; }

  // The reply of one encoded method call (the channel's handler).
  static tarvano::channel::Bytes handleCall(const QPointer<UpdaterBridge>& bridge,
                                            const tarvano::channel::Bytes& message);

 private:
  std::unique_ptr<UpdaterController> controller_;
  tarvano::channel::BinaryMessenger* messenger_ = nullptr;
  QPointer<QMainWindow> window_;
  QPointer<QMessageBox> findingBox_;
};

}  // namespace veltrana
