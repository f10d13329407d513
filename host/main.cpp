#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

#include "app_loader.h"
#include "host_messenger.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Veltrana"));
  application.setQuitOnLastWindowClosed(true);

  QMainWindow window;
  window.resize(1280, 800);
  veltrana::HostMessenger messenger;

  const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("App"));
  const veltrana::AppLoadResult loaded = veltrana::loadAndStartApp(libraryPath, &window, &messenger);
  if (!loaded.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Veltrana"), loaded.error);
    return 1;
  }
  window.show();
  return application.exec();
}
