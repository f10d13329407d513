#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include "incoming_links.h"
#include "platform_plugins.h"
#include "updater_bridge.h"
#include "window_placement.h"

namespace veltrana {
namespace {

// The colour App's start-up screen opens on: the window shows it from its
// first frame, before App is loaded.
constexpr QRgb kBrandGround = 0xFF101D2C;
// A window that is never exposed (started minimised) loads App after this.
constexpr int kUnexposedLoadMs = 200;

}  // namespace

MainWindow::MainWindow(IncomingLinks* links, QWidget* parent)
    : QMainWindow(parent), registry_(std::make_unique<PluginRegistry>(messenger_)), links_(links) {
  // Sized to the screen it opens on: a small screen sees all of it.
  placeOnScreen(this);
  if (links_) {
    // A second launch hands over only while this window is shown.
    links_->setWindow(this);
    connect(links_, &IncomingLinks::handedOver, this, [this] { bringWindowBack(this); });
  }
}

MainWindow::~MainWindow() {
  // The channels go before the messenger they live on.
  if (links_) links_->detach();
  registry_.reset();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized())
    setProperty(kStateBeforeMinimisedProperty, int(windowState() & ~Qt::WindowActive));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // The last-window rule alone would let a stray top-level widget (visible
  // to Qt, perhaps not to anyone) keep the program running.
  if (event->isAccepted()) QCoreApplication::quit();
}

bool MainWindow::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  if (!framePlaced_ && isVisible() && !frameOf(this).isNull()) {
    // The frame is known only once the window manager put it on: the
    // window is placed again, once, so that the frame fits too. A window
    // the user or App sized since keeps its size where it fits.
    framePlaced_ = true;
    if (const QScreen* shown = screen(); shown && !shown->availableGeometry().contains(frameGeometry()))
      placeOnScreen(this, size());
  }
  if (pendingLoad_ && event->type() == QEvent::Paint) {
    // Posted, so App loads after the frame this event paints.
    QMetaObject::invokeMethod(this, [this] { runPendingLoad(); }, Qt::QueuedConnection);
  }
  if (menuPending_ && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
    menuPending_ = false;
    // Posted, so the menu follows the frame this event paints.
    QMetaObject::invokeMethod(this, [this] { buildApplicationMenu(); }, Qt::QueuedConnection);
  }
  return handled;
}

void MainWindow::paintEvent(QPaintEvent* event) {
  if (appStarted_) return QMainWindow::paintEvent(event);
  QPainter(this).fillRect(event->rect(), QColor(kBrandGround));
}

void MainWindow::loadAfterFirstFrame(std::function<void()> load) {
  pendingLoad_ = std::move(load);
  QTimer::singleShot(kUnexposedLoadMs, this, [this] { runPendingLoad(); });
}

void MainWindow::runPendingLoad() {
  if (!pendingLoad_) return;
  const std::function<void()> load = std::move(pendingLoad_);
  pendingLoad_ = nullptr;
  load();
}

void MainWindow::buildApplicationMenu() {
  if (menuBuilt_) return;
  menuBuilt_ = true;
  QMenu* applicationMenu = menuBar()->addMenu(QStringLiteral("Veltrana"));
  QAction* about = applicationMenu->addAction(QStringLiteral("About Veltrana"));
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, QStringLiteral("About Veltrana"), QStringLiteral("Tarvano Astrology"));
  });
  QAction* quit = applicationMenu->addAction(QStringLiteral("Quit Veltrana"));
  quit->setMenuRole(QAction::QuitRole);
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  if (bridge_) bridge_->installMenuItem(this);
}

AppLoadResult MainWindow::setUp(const QString& appLibraryPath, UpdaterBridge* bridge) {
  // The plug-ins and the updater channel exist before App runs; the menu
  // comes after the first frame.
  RegisterGeneratedPlugins(*registry_, PlatformContext{this, links_});
  bridge_ = bridge ? bridge : &UpdaterBridge::shared();
  bridge_->registerWith(messenger_, nullptr);
  menuPending_ = true;
  // fontconfig reads its configuration and font caches on a worker while
  // App starts, so the first text drawn waits for less. The worker starts
  // only now: while the loader maps and relocates App, every page it
  // writes in a process with another running thread costs a flush on that
  // thread's processor too, which made the load a fifth slower.
  QThreadPool::globalInstance()->start([] { FcInit(); });
  // App's start-up may change the window's size; the frame set here stays
  // unless it does. App paints the window from now on.
  appStarted_ = true;
  update();
  return loadAndStartApp(appLibraryPath, this, &messenger_);
}

}  // namespace veltrana
