#include <QMainWindow>
#include <QWidget>

#include "app_export.h"
#include "channel/binary_messenger.h"

// App's entry point, resolved by the host after it loads this library. The
// host keeps ownership of the window and the messenger.
extern "C" APP_EXPORT int tarvano_app_main(QMainWindow* window, tarvano::channel::BinaryMessenger* messenger) {
  (void)messenger;
  if (!window) return 1;
  window->setWindowTitle(QStringLiteral("Tarvano Astrology"));
  window->setMinimumSize(1000, 600);
  window->setCentralWidget(new QWidget(window));
  return 0;
}
