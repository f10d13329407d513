/*
 * Leads two routes to one UpdaterController: encoded calls on the channel, answered by handleCall,
 * and the menu item, answered by handleMenuCheckForUpdates. The channel route replies with true
 * and leaves the wording to the app, while the menu route shows the controller's finding in a
 * message box. registerWith sets up both, and the destructor takes the channel handler off again.
 */
#include "updater_bridge.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "channel/standard_codec.h"
#include "updater_controller.h"

namespace veltrana {

using tarvano::channel::Bytes;
using tarvano::channel::MethodResult;
namespace StandardCodec = tarvano::channel::StandardCodec;

UpdaterBridge::UpdaterBridge() = default;

UpdaterBridge::~UpdaterBridge() {
  // Null when registerWith never ran; then there is no handler to remove.
  if (messenger_) messenger_->setMessageHandler(kChannel, {});
}

UpdaterBridge& UpdaterBridge::shared() {
  // Function-local statics are initialised once, thread-safely.
  static UpdaterBridge* bridge = new UpdaterBridge();
  return *bridge;
}

void UpdaterBridge::registerWith(tarvano::channel::BinaryMessenger& messenger, QMainWindow* window) {
  // The handler holds the bridge weakly: once it is gone every call is
  // answered "not implemented".
  QPointer<UpdaterBridge> self(this);
  messenger.setMessageHandler(kChannel, [self](const Bytes& message, const tarvano::channel::BinaryMessenger::Reply& reply) {
    reply(handleCall(self, message));
  });
  messenger_ = &messenger;
  // Called for its side effect: the controller is created and started during registration, not at
  // the first check.
  updaterController();
  installMenuItem(window);
}

UpdaterController& UpdaterBridge::updaterController() {
  if (!controller_) {
    controller_ = std::make_unique<UpdaterController>();
    controller_->startUpdater();
  }
  return *controller_;
}

Bytes UpdaterBridge::handleCall(const QPointer<UpdaterBridge>& bridge, const Bytes& message) {
  if (!bridge) return StandardCodec::encodeResult(MethodResult::notImplemented());
  tarvano::channel::MethodCall call;
  try {
    call = StandardCodec::decodeMethodCall(message);
  } catch (const tarvano::channel::CodecError& e) {
    // Undecodable bytes get their own error code, so the caller can tell them from an unknown
    // method, which is answered "not implemented" below.
    return StandardCodec::encodeErrorEnvelope("bad_call", std::string(e.what()));
  }
  if (call.method == "isSupported") return StandardCodec::encodeSuccessEnvelope(true);
  if (call.method == "checkForUpdates") {
    // Answered at once: the app tells its user what the check found, in
    // the app's own language.
    bridge->updaterController().checkForUpdates();
    // True says that the check ran; the finding's text is dropped here.
    return StandardCodec::encodeSuccessEnvelope(true);
  }
  return StandardCodec::encodeResult(MethodResult::notImplemented());
}

void UpdaterBridge::installMenuItem(QMainWindow* window) {
  // Stored before the early returns, so the message box has its parent even when no menu item
  // could be added.
  window_ = window;
  if (!window) return;
  // menuBar() would create an empty bar; only an existing one counts.
  auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
  if (!bar) return;
  const QList<QAction*> entries = bar->actions();
  // The first entry may be a plain action without a menu, which leaves nowhere to insert.
  if (entries.isEmpty() || !entries.first()->menu()) return;
  QMenu* applicationMenu = entries.first()->menu();

  auto* item = new QAction(QStringLiteral("Check for Updates\u2026"), applicationMenu);
  item->setShortcut(QKeySequence());
  item->setMenuRole(QAction::ApplicationSpecificRole);
  connect(item, &QAction::triggered, this, [this] { handleMenuCheckForUpdates(); });

  const QList<QAction*> items = applicationMenu->actions();
  // With entries A and B, `before` is B and the menu becomes A, item, separator, B. With one entry
  // or none it is null, and insertAction and insertSeparator then append at the end.
  QAction* before = items.size() > 1 ? items.at(1) : nullptr;
  applicationMenu->insertAction(before, item);
  applicationMenu->insertSeparator(before);
}

void UpdaterBridge::handleMenuCheckForUpdates() {
  // Runs even while a message is open, so each click counts as a check, but the open box keeps the
  // text it was created with.
  const QString finding = updaterController().checkForUpdates();
  // One message at a time; a second check brings it to the front.
  if (!findingBox_) {
    findingBox_ = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"), finding,
                                  QMessageBox::Ok, window_);
    findingBox_->setObjectName(QStringLiteral("updateCheckFinding"));
    // Closing deletes the box, which resets the QPointer findingBox_ to null, so the next check
    // builds a new one.
    findingBox_->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the event loop is not nested and the lines below
    // run while the box is showing.
    findingBox_->open();
  }
  findingBox_->raise();
  findingBox_->activateWindow();
}

}  // namespace veltrana
