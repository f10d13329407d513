// An App for the host's lifetime tests: it starts the kinds of work that
// used to keep the program running after its window closed, and draws
// nothing else. By default a pooled worker that never ends and a stray
// top-level widget; with TARVANO_BUSY_TEARDOWN set, instead, an object of
// the application whose teardown never ends (as a renderer's or a holder's
// did for seconds).

#include <QCoreApplication>
#include <QMainWindow>
#include <QObject>
#include <QThreadPool>
#include <QWidget>

#include <unistd.h>

namespace {

class EndlessTeardown final : public QObject {
 public:
  using QObject::QObject;
  ~EndlessTeardown() override {
    for (;;) ::pause();
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarvano_app_main(QMainWindow* window, void* /*messenger*/) {
  if (!window) return 1;
  if (qEnvironmentVariableIsSet("TARVANO_BUSY_TEARDOWN")) {
    new EndlessTeardown(QCoreApplication::instance());
    return 0;
  }
  QThreadPool::globalInstance()->start([] {
    for (;;) ::pause();
  });
  auto* stray = new QWidget();
  stray->resize(10, 10);
  stray->show();
  return 0;
}
