// An App for the host's lifetime tests: it starts the kinds of work that
// used to keep the program running after its window closed, a pooled worker
// that never ends and a stray top-level widget, and draws nothing else.

#include <QMainWindow>
#include <QThreadPool>
#include <QWidget>

#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int tarvano_app_main(QMainWindow* window, void* /*messenger*/) {
  if (!window) return 1;
  QThreadPool::globalInstance()->start([] {
    for (;;) ::pause();
  });
  auto* stray = new QWidget();
  stray->resize(10, 10);
  stray->show();
  return 0;
}
