#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app_loader.h"
#include "host_messenger.h"
#include "updater_bridge.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Veltrana"));
  application.setQuitOnLastWindowClosed(true);

  QMainWindow window;
  window.resize(1280, 800);
  veltrana::HostMessenger messenger;

  // The application menu; the updater bridge adds its item after the first
  // entry.
  QMenu* applicationMenu = window.menuBar()->addMenu(QStringLiteral("Veltrana"));
  QAction* about = applicationMenu->addAction(QStringLiteral("About Veltrana"));
  about->setMenuRole(QAction::AboutRole);
  QObject::connect(about, &QAction::triggered, &window, [&window] {
    QMessageBox::about(&window, QStringLiteral("About Veltrana"), QStringLiteral("Tarvano Astrology"));
  });
  QAction* quit = applicationMenu->addAction(QStringLiteral("Quit Veltrana"));
  quit->setMenuRole(QAction::QuitRole);
  quit->setShortcut(QKeySequence::Quit);
  QObject::connect(quit, &QAction::triggered, &application, &QApplication::quit);

  // The updater channel exists before App runs.
  veltrana::UpdaterBridge::shared().registerWith(messenger, &window);

  const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("App"));
  const veltrana::AppLoadResult loaded = veltrana::loadAndStartApp(libraryPath, &window, &messenger);
  if (!loaded.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Veltrana"), loaded.error);
    return 1;
  }
  window.show();
  return application.exec();
}
