// The start-up benchmark's yardstick: an empty 1280x800 main window, and
// nothing more than Qt Widgets linked.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("Veltrana"));
  QMainWindow window;
  window.resize(1280, 800);
  window.show();
  return application.exec();
}
